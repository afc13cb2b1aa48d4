#include "core/media/video_source.h"

namespace tolvex::media {

VideoSource::VideoSource(QObject *parent)
    : QObject(parent)
{
    m_frames->setListener([this] {
        if (m_signalPending->exchange(true))
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_signalPending->store(false);
                emit frameArrived();
            },
            Qt::QueuedConnection);
    });
}

VideoSource::~VideoSource()
{
    // After this no render thread can reach this object any more.
    m_frames->setListener({});
}

void VideoSource::setViewSize(const QObject *view, QSize pixels)
{
    if (pixels.isEmpty())
        m_viewSizes.remove(view);
    else
        m_viewSizes.insert(view, pixels);
    // Each side's largest: the video fitted into that covers its fit into every view.
    QSize bound;
    for (const QSize size : std::as_const(m_viewSizes))
        bound = bound.expandedTo(size);
    m_frames->setSizeBound(bound);
}

} // namespace tolvex::media
