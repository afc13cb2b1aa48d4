#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace tolvex::map {

/// The compass drawing: a shadowed round face, a hub and the north and south needles. The face's
/// radius is half the item's shorter side less a margin of 8 for the shadow's blur.
class CompassPainter : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QColor faceColor MEMBER m_face WRITE setFaceColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor northColor MEMBER m_north WRITE setNorthColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor southColor MEMBER m_south WRITE setSouthColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor hubColor MEMBER m_hub WRITE setHubColor NOTIFY colorsChanged)
    QML_ELEMENT

public:
    explicit CompassPainter(QQuickItem *parent = nullptr);

    void setFaceColor(const QColor &color) { setColor(m_face, color); }
    void setNorthColor(const QColor &color) { setColor(m_north, color); }
    void setSouthColor(const QColor &color) { setColor(m_south, color); }
    void setHubColor(const QColor &color) { setColor(m_hub, color); }

    void paint(QPainter *painter) override;

signals:
    void colorsChanged();

private:
    void setColor(QColor &member, const QColor &color);

    QColor m_face;
    QColor m_north;
    QColor m_south;
    QColor m_hub;
};

} // namespace tolvex::map
