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

} // namespace tolvex::media
