#pragma once

#include <QImage>

#include <functional>
#include <mutex>

namespace tolvex::media {

/// The newest picture of one player, handed from the thread that renders it to every view that
/// shows it. A frame is rendered once; each view only uploads the picture it finds here.
class VideoFrames
{
public:
    struct Frame
    {
        QImage image;
        quint64 serial = 0; ///< 0 before the first frame; rises by one per frame
    };

    /// Any thread. Replaces the newest picture and tells the listener.
    void publish(QImage image);
    /// Any thread.
    Frame latest() const;
    /// Called on the publishing thread after each frame, under the lock that setListener takes,
    /// so that once setListener({}) returns no call is running or will come.
    void setListener(std::function<void()> listener);

    /// Any thread: the size the views showing these frames need at most, in pixels (empty: no
    /// view has said, draw at the video's size). The renderer reads it for each frame.
    void setSizeBound(QSize bound);
    QSize sizeBound() const;

private:
    mutable std::mutex m_mutex;
    Frame m_frame;
    QSize m_sizeBound;
    // Apart from the frame's, so that reading the frame never waits for a listener's call.
    std::mutex m_listenerMutex;
    std::function<void()> m_listener;
};

} // namespace tolvex::media
