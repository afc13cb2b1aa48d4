/*
 * Adapts the service's replay addresses to the schemes they are opened with and decides whether a
 * keep-alive connection applies.
 */
#include "features/replay/domain/replay_key.h"

namespace tolvex::replay {

namespace {

// Returns the text unchanged when from does not occur.
QString replaceFirst(QString text, QLatin1StringView from, QLatin1StringView to)
{
    const qsizetype at = text.indexOf(from);
    return at < 0 ? text : text.replace(at, from.size(), to);
}

} // namespace

ReplayAddresses rewrittenForPlayback(ReplayAddresses addresses)
{
    addresses.playlist = replaceFirst(replaceFirst(std::move(addresses.playlist), QLatin1StringView("ws://"),
                                                   QLatin1StringView("http://")),
                                      QLatin1StringView("wss://"), QLatin1StringView("https://"));
    if (addresses.keepAlive) {
        addresses.keepAlive = replaceFirst(replaceFirst(std::move(*addresses.keepAlive), QLatin1StringView("http://"),
                                                        QLatin1StringView("wss://")),
                                           QLatin1StringView("https://"), QLatin1StringView("wss://"));
    }
    return addresses;
}

bool usesKeepAlive(const ReplayAddresses &addresses)
{
    // The comparison is case-sensitive, and a query after ".m3u8" makes it false.
    return addresses.keepAlive && addresses.playlist.endsWith(QLatin1String(".m3u8"));
}

} // namespace tolvex::replay
