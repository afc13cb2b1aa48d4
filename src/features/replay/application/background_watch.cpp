/*
 * Joins two sources into one signal: the application's state, followed from construction on, and
 * the visibility of one replaceable window. The m_hidden flag belongs to the window's source
 * alone.
 */
#include "features/replay/application/background_watch.h"

#include <QGuiApplication>

namespace tolvex::replay {

BackgroundWatch::BackgroundWatch(QObject *parent)
    : QObject(parent)
{
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended)
            emit wentToBackground();
    });
}

void BackgroundWatch::setWindow(QWindow *window)
{
    if (window == m_window)
        return;
    // The old window is let go first, so that it can no longer report.
    disconnect(m_visibility);
    m_window = window;
    if (!window)
        return;
    // A new window starts as not hidden, so its first change to Minimized or Hidden emits the
    // signal.
    m_hidden = false;
    m_visibility = connect(window, &QWindow::visibilityChanged, this, [this](QWindow::Visibility visibility) {
        // A window may pass through several hidden states (minimised, then hidden): it went to
        // the background once.
        const bool hidden = visibility == QWindow::Minimized || visibility == QWindow::Hidden;
        if (hidden && !m_hidden)
            emit wentToBackground();
        m_hidden = hidden;
    });
}

} // namespace tolvex::replay
