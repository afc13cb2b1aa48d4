#include "core/media/video_view.h"

#include <QQuickWindow>
#include <QSGImageNode>

namespace tolvex::media {

VideoView::VideoView(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

void VideoView::setSource(VideoSource *source)
{
    if (m_source == source)
        return;
    disconnect(m_connection);
    m_source = source;
    if (source) {
        m_frames = source->frames();
        m_shownSerial = 0;
        m_connection = connect(source, &VideoSource::frameArrived, this, &VideoView::onFrameArrived);
        if (m_frames->latest().serial != 0)
            onFrameArrived();
    } else {
        m_frames.reset();
    }
    update();
    emit sourceChanged();
}

void VideoView::onFrameArrived()
{
    if (!m_hasFrame) {
        m_hasFrame = true;
        emit hasFrameChanged();
    }
    update();
}

QSGNode *VideoView::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    // The scene graph's thread, while the UI thread is blocked: members may be read here.
    auto *node = static_cast<QSGImageNode *>(oldNode);
    const VideoFrames::Frame frame = m_frames ? m_frames->latest() : VideoFrames::Frame{};
    if (frame.image.isNull() || width() <= 0 || height() <= 0) {
        delete node;
        m_shownSerial = 0;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        m_shownSerial = 0;
    }
    if (frame.serial != m_shownSerial) {
        node->setTexture(window()->createTextureFromImage(frame.image));
        m_shownSerial = frame.serial;
    }
    const QSizeF picture = QSizeF(frame.image.size()).scaled(size(), Qt::KeepAspectRatio);
    node->setRect(QRectF(QPointF((width() - picture.width()) / 2, (height() - picture.height()) / 2), picture));
    return node;
}

} // namespace tolvex::media
