#pragma once

// The replay benchmarks' test hub: the clock recording served on a free port.
#include "testhub/replay_clock.h"
#include "testhub/test_hub.h"

#include <QUrl>

#include <cstdio>

namespace tolvex::bench {

/// Serves the clock recording from hub and answers the address of one segment's playlist, or an
/// empty address (the reason printed) when the recording cannot be made or the hub cannot listen.
inline QUrl serveClockRecording(testhub::TestHub &hub)
{
    QString failure;
    auto recording = testhub::cachedClockRecording(&failure);
    if (!recording) {
        std::fprintf(stderr, "clock recording: %s\n", qPrintable(failure));
        return {};
    }
    hub.setReplayMedia(std::move(*recording));
    if (!hub.listen(0))
        return {};
    QUrl playlist = hub.origin();
    playlist.setPath(QStringLiteral("/replay/ist-replay-1/862030000041024_1_20250307080000.m3u8"));
    return playlist;
}

} // namespace tolvex::bench
