#include "core/media/video_source.h"

#include <algorithm>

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

void VideoSource::setViewSize(const QObject *view, QSize pixels, bool shown)
{
    if (pixels.isEmpty())
        m_viewSizes.remove(view);
    else
        m_viewSizes.insert(view, {pixels, shown});
    const bool anyShown = std::any_of(m_viewSizes.cbegin(), m_viewSizes.cend(), [](const ViewSize &size) { return size.shown; });
    // Each side's largest: the video fitted into that covers its fit into every view counted.
    QSize bound;
    for (const ViewSize &size : std::as_const(m_viewSizes)) {
        if (size.shown || !anyShown)
            bound = bound.expandedTo(size.pixels);
    }
    m_frames->setSizeBound(bound);
}

} // namespace tolvex::media
