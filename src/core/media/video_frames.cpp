#include "core/media/video_frames.h"

namespace tolvex::media {

void VideoFrames::publish(QImage image)
{
    {
        std::lock_guard lock(m_mutex);
        // The replaced picture is let go, and the listener called, outside the frame's lock: the
        // listener wakes the UI thread, whose views read the frame at once, and a player's thread
        // still holding the lock then (preempted by the thread it woke, and on a busy machine
        // slow to get the processor back at its lower priority) held the window with it.
        std::swap(m_frame.image, image);
        ++m_frame.serial;
    }
    std::lock_guard lock(m_listenerMutex);
    if (m_listener)
        m_listener();
}

VideoFrames::Frame VideoFrames::latest() const
{
    std::lock_guard lock(m_mutex);
    return m_frame;
}

void VideoFrames::setListener(std::function<void()> listener)
{
    std::lock_guard lock(m_listenerMutex);
    m_listener = std::move(listener);
}

void VideoFrames::setSizeBound(QSize bound)
{
    std::lock_guard lock(m_mutex);
    m_sizeBound = bound;
}

QSize VideoFrames::sizeBound() const
{
    std::lock_guard lock(m_mutex);
    return m_sizeBound;
}

} // namespace tolvex::media
