#pragma once

#include "testhub/live_streams.h"
#include "testhub/test_hub.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

namespace tolvex::live::testing {

/// The live stream fixture, made by ffmpeg once per test program.
inline const QString &liveMediaPath()
{
    static const QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("live.flv"));
        const QString failure = testhub::makeLiveMedia(file);
        return failure.isEmpty() ? file : QString();
    }();
    return path;
}

/// A local hub that serves the live fixture.
inline std::unique_ptr<testhub::TestHub> liveHub()
{
    auto hub = std::make_unique<testhub::TestHub>();
    if (liveMediaPath().isEmpty() || !hub->setLiveMedia(liveMediaPath()) || !hub->listen(0))
        return nullptr;
    return hub;
}

/// A stream address on hub, as the hub's live operation hands it out but over HTTP.
inline QUrl streamUrl(const testhub::TestHub &hub, int channel = 1)
{
    QUrl url = hub.origin();
    url.setPath(QStringLiteral("/live/default/862030000041024_%1_1.flv").arg(channel));
    return url;
}

} // namespace tolvex::live::testing
