#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace tolvex {

/// A focus scope that keeps Tab and Shift+Tab inside itself while it is active: from its last
/// control Tab goes on to its first one and Shift+Tab from the first to the last, so a page or
/// dialog on top never hands the keyboard to the views it covers. With no control of its own
/// focused, Tab starts at its first control.
class TabFence : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    /// Tab and Shift+Tab stay inside; an inactive fence leaves them to the window.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

public:
    explicit TabFence(QQuickItem *parent = nullptr);

    bool active() const { return m_active; }
    void setActive(bool active);

    /// The control inside that Tab (forward) or Shift+Tab moves to from the window's focused item,
    /// or null when the fence holds none.
    QQuickItem *nextControl(bool forward) const;

signals:
    void activeChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void watchWindow(QQuickWindow *window);

    bool m_active = false;
    QPointer<QQuickWindow> m_window;
};

} // namespace tolvex
