#pragma once

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace tolvex {

/// Where a hover popover stands against its anchor view.
namespace ModalAnchor {
Q_NAMESPACE
QML_ELEMENT

enum Value {
    /// Beside the anchor's end edge, tops aligned.
    End,
    /// Over the anchor's bottom edge, centred across it.
    BottomCross,
};
Q_ENUM_NS(Value)
} // namespace ModalAnchor

/// Whether a hover popover is shown and whether its placement exists.
///
/// The popover is shown while it is meant to be open or hovered. Its placement stays for the
/// close delay after it stops being shown, so that its fade-out can run; a popover placed anew
/// starts fully opaque when its owner opened it and transparent when a hover opened it.
class ModalPresence : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool visible READ visible WRITE setVisible NOTIFY changed)
    Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    /// The popover's placement exists (shown, or fading out).
    Q_PROPERTY(bool placed READ placed NOTIFY placedChanged)
    /// The opacity a popover starts with when it is placed anew.
    Q_PROPERTY(double startOpacity READ startOpacity NOTIFY placedChanged)
    Q_PROPERTY(int closeDelay READ closeDelay CONSTANT)

public:
    explicit ModalPresence(QObject *parent = nullptr);

    bool visible() const { return m_visible; }
    void setVisible(bool visible);
    bool hovered() const { return m_hovered; }
    void setHovered(bool hovered);
    bool shown() const { return m_visible || m_hovered; }
    bool placed() const { return m_placed; }
    double startOpacity() const { return m_startOpacity; }
    static int closeDelay() { return 200; }

    /// Top-left corner of a popover of popoverSize against anchor, both in the scope's
    /// coordinates, kept inside the scope where it fits.
    Q_INVOKABLE static QPointF position(const QRectF &anchor, const QSizeF &popoverSize,
                                        const QSizeF &scopeSize, ModalAnchor::Value rule);

signals:
    void changed();
    void placedChanged();

private:
    void update();

    bool m_visible = false;
    bool m_hovered = false;
    bool m_placed = false;
    double m_startOpacity = 0.0;
    QTimer m_closeTimer;
};

} // namespace tolvex
