#include "core/media/video_frames.h"

namespace tolvex::media {

void VideoFrames::publish(QImage image)
{
    std::lock_guard lock(m_mutex);
    m_frame.image = std::move(image);
    ++m_frame.serial;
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
    std::lock_guard lock(m_mutex);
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
