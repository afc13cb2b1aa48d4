#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QSize>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace tolvex {

/// An image decoded once at a fixed size and painted clipped to a rounded rectangle. The image is
/// decoded when the item is complete, with every property its creator set, and again on each
/// later change of source or size.
class RoundedImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QSize decodeSize READ decodeSize WRITE setDecodeSize NOTIFY sourceChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY sourceChanged)

public:
    explicit RoundedImage(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    QSize decodeSize() const { return m_decodeSize; }
    void setDecodeSize(const QSize &size);
    double radius() const { return m_radius; }
    void setRadius(double radius);
    bool loaded() const { return !m_image.isNull(); }

signals:
    void sourceChanged();
    void radiusChanged();

protected:
    void componentComplete() override;

private:
    void decode();

    QUrl m_source;
    QSize m_decodeSize;
    QImage m_image;
    double m_radius = 0.0;
};

} // namespace tolvex
