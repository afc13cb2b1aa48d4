#pragma once

#include "core/media/video_frames.h"

#include <QImage>
#include <QSize>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

struct mpv_handle;
struct mpv_render_context;

namespace tolvex::media {

/// Draws one player's frames with mpv's software renderer on a thread of its own, off the UI
/// and scene-graph threads, and publishes each finished picture once to its VideoFrames.
/// Destroying it blocks until the thread ends and frees the render context: do that off the UI
/// thread (ReleaseQueue), before the core it was made for is destroyed.
/// The size a frame of a video of videoSize is drawn at for views that need at most bound: the
/// video fitted into bound, never larger than the video itself (empty bound: the video's size).
QSize frameSize(QSize videoSize, QSize bound);

class FrameRenderer
{
public:
    /// Null when mpv refuses a software render context for handle (initialised, vo=libmpv).
    static std::unique_ptr<FrameRenderer> create(mpv_handle *handle, std::shared_ptr<VideoFrames> frames);
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer &) = delete;
    FrameRenderer &operator=(const FrameRenderer &) = delete;

    /// Any thread: the display size of the video; frames are drawn at it or smaller (the views'
    /// bound in VideoFrames). Until it is known (0 x 0), a frame waits.
    void setVideoSize(QSize size);

private:
    FrameRenderer(mpv_render_context *context, std::shared_ptr<VideoFrames> frames);
    static void onUpdate(void *self);
    void run();
    QImage targetImage(QSize size);

    mpv_render_context *m_context;
    std::shared_ptr<VideoFrames> m_frames;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_updatePending = false;
    bool m_stopping = false;
    QSize m_size;
    // Render thread only: mpv has a frame that is not drawn yet.
    bool m_framePending = false;
    // The picture handed out last time; drawn into again once no view holds it any more.
    QImage m_spare;
    std::thread m_thread;
};

} // namespace tolvex::media
