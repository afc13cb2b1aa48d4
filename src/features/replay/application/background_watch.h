#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

namespace tolvex::replay {

/// Tells when the application goes to the background: its window is minimised or hidden, or the
/// whole application is hidden or suspended. A mere loss of focus (another window in front) is
/// not the background.
class BackgroundWatch : public QObject
{
    Q_OBJECT

public:
    explicit BackgroundWatch(QObject *parent = nullptr);

    /// The window whose state counts; null watches only the application's state.
    void setWindow(QWindow *window);

signals:
    void wentToBackground();

private:
    QPointer<QWindow> m_window;
    QMetaObject::Connection m_visibility;
    bool m_hidden = false;
};

} // namespace tolvex::replay
