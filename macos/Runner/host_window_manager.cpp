#include "host_window_manager.h"

#ifdef Q_OS_MACOS
#include "mac_title_bar.h"
#endif

#include <QCursor>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

namespace {

tolvex::Display displayOf(const QScreen &screen)
{
    const QRect visible = screen.availableGeometry();
    return {screen.geometry().size(), QPointF(visible.topLeft()), QSizeF(visible.size())};
}

} // namespace

HostWindowManager::HostWindowManager(QQuickWindow &window, QObject *parent)
    : QObject(parent), m_window(&window)
{ }

void HostWindowManager::waitUntilReadyToShow(QObject *context, std::function<void()> ready)
{
    // The window and its scene exist from the start; a later turn lets the root view that the
    // entry loads meanwhile build its first frame before the window appears.
    QTimer::singleShot(0, context, std::move(ready));
}

void HostWindowManager::setTitleBarStyle(tolvex::TitleBarStyle style)
{
    const bool hidden = style == tolvex::TitleBarStyle::Hidden;
#ifdef Q_OS_MACOS
    // The system's window buttons stay where a person looks for them, over the content.
    setTitleBarHiddenKeepingButtons(*m_window, hidden);
#else
    // Without a frame the application's header draws the window buttons and its edges resize.
    m_window->setFlag(Qt::FramelessWindowHint, hidden);
#endif
}

bool HostWindowManager::isFullScreen() const
{
    return m_window->windowStates().testFlag(Qt::WindowFullScreen);
}

void HostWindowManager::setFullScreen(bool fullScreen)
{
    setState(Qt::WindowFullScreen, fullScreen);
}

bool HostWindowManager::isMaximized() const
{
    return m_window->windowStates().testFlag(Qt::WindowMaximized);
}

void HostWindowManager::maximize()
{
    setState(Qt::WindowMaximized, true);
}

void HostWindowManager::unmaximize()
{
    setState(Qt::WindowMaximized, false);
}

bool HostWindowManager::isMinimized() const
{
    return m_window->windowStates().testFlag(Qt::WindowMinimized);
}

void HostWindowManager::minimize()
{
    setState(Qt::WindowMinimized, true);
}

void HostWindowManager::restore()
{
    setState(Qt::WindowMinimized, false);
}

void HostWindowManager::setSize(QSizeF size)
{
    m_window->resize(size.toSize());
}

void HostWindowManager::setMinimumSize(QSizeF size)
{
    // Qt sizes are device-independent already: the desktop applies the pixel ratio.
    m_window->setMinimumSize(size.toSize());
}

void HostWindowManager::setPosition(QPointF topLeft)
{
    m_window->setPosition(topLeft.toPoint());
}

QRectF HostWindowManager::bounds() const
{
    return QRectF(m_window->geometry());
}

void HostWindowManager::setBackgroundColor(QColor color)
{
    m_window->setColor(color);
}

void HostWindowManager::setSkipTaskbar(bool skip)
{
    // Qt has no taskbar switch of its own; desktops leave tool windows out of their taskbars.
    m_window->setFlags((m_window->flags() & ~Qt::WindowType_Mask) | (skip ? Qt::Tool : Qt::Window));
}

void HostWindowManager::show()
{
    m_window->show();
}

void HostWindowManager::focus()
{
    m_window->raise();
    m_window->requestActivate();
}

void HostWindowManager::startMove()
{
    m_window->startSystemMove();
}

void HostWindowManager::startResize(Qt::Edges edges)
{
    m_window->startSystemResize(edges);
}

void HostWindowManager::close()
{
    m_window->close();
}

tolvex::Display HostWindowManager::primaryDisplay() const
{
    return displayOf(*QGuiApplication::primaryScreen());
}

QList<tolvex::Display> HostWindowManager::displays() const
{
    QList<tolvex::Display> result;
    for (const QScreen *screen : QGuiApplication::screens())
        result.append(displayOf(*screen));
    return result;
}

QPointF HostWindowManager::cursorScreenPoint() const
{
    return QPointF(QCursor::pos());
}

void HostWindowManager::setState(Qt::WindowState state, bool on)
{
    Qt::WindowStates states = m_window->windowStates();
    states.setFlag(state, on);
    m_window->setWindowStates(states);
}
