#pragma once

#include "testhub/replay_clock.h"
#include "testhub/replay_media.h"
#include "testhub/test_authority.h"
#include "testhub/test_hub.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace tolvex::testing {

/// The replay recording and the test authority, made by ffmpeg and openssl once per test program.
struct ReplayFixture
{
    std::optional<testhub::ReplayMedia> media;
    std::optional<testhub::TestAuthority> authority;

    static const ReplayFixture &get()
    {
        static const QTemporaryDir folder;
        static const ReplayFixture fixture = [] {
            ReplayFixture made;
            const QString mediaFolder = folder.filePath(QStringLiteral("media"));
            const QString authorityFolder = folder.filePath(QStringLiteral("authority"));
            if (QDir().mkpath(mediaFolder) && testhub::makeReplayMedia(mediaFolder).isEmpty())
                made.media = testhub::ReplayMedia::load(mediaFolder);
            if (QDir().mkpath(authorityFolder))
                made.authority = testhub::TestAuthority::make(authorityFolder);
            return made;
        }();
        return fixture;
    }

    /// The hub program's 10-minute clock recording, made once per machine (see
    /// cachedClockRecording); nothing when ffmpeg could not make it.
    static const std::optional<testhub::ReplayMedia> &clock()
    {
        static const std::optional<testhub::ReplayMedia> recording = testhub::cachedClockRecording();
        return recording;
    }
};

/// A local hub that serves the replay recording on a plain and a TLS listener; nothing when the
/// fixture could not be made or the hub cannot listen.
inline std::unique_ptr<testhub::TestHub> replayHub()
{
    const ReplayFixture &fixture = ReplayFixture::get();
    if (!fixture.media || !fixture.authority)
        return nullptr;
    auto hub = std::make_unique<testhub::TestHub>();
    hub->setReplayMedia(*fixture.media);
    if (!hub->listen(0) || !hub->listenTls(fixture.authority->certificate, fixture.authority->key))
        return nullptr;
    return hub;
}

} // namespace tolvex::testing
