#pragma once

#include "core/media/video_frames.h"

#include <QList>
#include <QSize>
#include <QString>

#include <memory>
#include <utility>

struct mpv_handle;

namespace tolvex::media {

class FrameRenderer;
class ReleaseQueue;

/// A libmpv player core with the settings no player may go without (no user configuration,
/// scripts or youtube-dl, no hardware decoding, certificates checked against the system store,
/// no window or terminal of its own, FFmpeg limited to network protocols) and, once started, its
/// software frame renderer: the part of a player whose making (about 17 ms) and teardown block.
/// It answers to no thread: it may be made and started on a worker and then handed to the UI
/// thread, used by one thread at a time. Destroying it hands the teardown to its release queue.
class MpvCore
{
public:
    /// A core that draws into frames once started, or null when libmpv cannot create one.
    static std::unique_ptr<MpvCore> create(std::shared_ptr<ReleaseQueue> releaseQueue,
                                           std::shared_ptr<VideoFrames> frames);
    ~MpvCore();
    MpvCore(const MpvCore &) = delete;
    MpvCore &operator=(const MpvCore &) = delete;

    /// An option before start(); false when mpv refuses it.
    bool setOption(const char *name, const QString &value);
    /// A key-value list option (such as "stream-lavf-o") before start(), without any quoting of
    /// its values. The network protocol restriction stays in FFmpeg's option lists.
    bool setOption(const char *name, const QList<std::pair<QString, QString>> &entries);
    /// Initialises the core, with warnings and errors logged as events, and makes its frame
    /// renderer; answers an empty text, else the failure.
    QString start();
    bool started() const { return m_renderer != nullptr; }
    mpv_handle *handle() const { return m_handle; }
    /// The display size of the video, which frames are drawn at (or smaller); ignored before start().
    void setVideoSize(QSize size);

    /// For one of FFmpeg's option lists that carry the network protocol restriction, the list
    /// entry ("key=value") that restricts it; else empty. A list set anew gets it appended.
    static QString protocolRestriction(const char *listName);

private:
    MpvCore(mpv_handle *handle, std::shared_ptr<ReleaseQueue> releaseQueue, std::shared_ptr<VideoFrames> frames);

    mpv_handle *m_handle;
    std::shared_ptr<ReleaseQueue> m_releaseQueue;
    std::shared_ptr<VideoFrames> m_frames;
    std::unique_ptr<FrameRenderer> m_renderer;
};

} // namespace tolvex::media
