#include "core/widgets/rounded_image.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QQmlFile>

namespace tolvex {

RoundedImage::RoundedImage(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void RoundedImage::paint(QPainter *painter)
{
    if (m_image.isNull())
        return;
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(boundingRect(), m_radius, m_radius);
    painter->setClipPath(clip);
    painter->drawImage(boundingRect(), m_image);
}

void RoundedImage::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    decode();
}

void RoundedImage::setSource(const QUrl &source)
{
    if (source == m_source)
        return;
    m_source = source;
    decode();
}

void RoundedImage::setDecodeSize(const QSize &size)
{
    if (size == m_decodeSize)
        return;
    m_decodeSize = size;
    decode();
}

void RoundedImage::setRadius(double radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

void RoundedImage::decode()
{
    // A creator sets the source and each part of the size one after the other; every one of
    // them would decode the whole picture again before the item is even shown.
    if (!isComponentComplete())
        return;
    QImageReader reader(QQmlFile::urlToLocalFileOrQrc(m_source));
    if (m_decodeSize.isValid() && reader.size().isValid())
        reader.setScaledSize(reader.size().scaled(m_decodeSize, Qt::KeepAspectRatio));
    m_image = reader.read();
    emit sourceChanged();
    update();
}

} // namespace tolvex
