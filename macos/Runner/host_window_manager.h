/*
 * Lets the App library control the host's window through an interface, without touching the
 * QQuickWindow itself. Calls go straight to that window, and the full-screen, maximized and
 * minimized changes share one helper that alters a single state flag. Sizes and positions arrive
 * as real numbers and are rounded to whole device-independent pixels.
 */
#pragma once

#include <tolvex/window_manager.h>

#include <QObject>
#include <QPointer>

class QQuickWindow;

/// The host's window manager plug-in over the application's single Qt Quick window and the
/// screens Qt knows.
class HostWindowManager final : public QObject, public tolvex::WindowManager
{
    Q_OBJECT
    Q_INTERFACES(tolvex::WindowManager)

public:
    // The window is not owned and has to be alive whenever a method is called.
    explicit HostWindowManager(QQuickWindow &window, QObject *parent = nullptr);

    // Runs ready from the event loop, not within this call; if context is destroyed first, ready
    // is not run.
    void waitUntilReadyToShow(QObject *context, std::function<void()> ready) override;
    void setTitleBarStyle(tolvex::TitleBarStyle style) override;

    bool isFullScreen() const override;
    void setFullScreen(bool fullScreen) override;
    bool isMaximized() const override;
    void maximize() override;
    void unmaximize() override;
    bool isMinimized() const override;
    void minimize() override;
    // Clears just the minimized flag, so a window that was maximized before stays maximized.
    void restore() override;

    // Rounds to the nearest whole size: a width of 800.5 becomes 801.
    void setSize(QSizeF size) override;
    void setMinimumSize(QSizeF size) override;
    void setPosition(QPointF topLeft) override;
    // Position and size of the content, without the window frame.
    QRectF bounds() const override;
    void setBackgroundColor(QColor color) override;
    // Swaps the window type between Tool and Window and keeps the other flags, such as the
    // frameless hint.
    void setSkipTaskbar(bool skip) override;

    void show() override;
    void focus() override;
    void startMove() override;
    void startResize(Qt::Edges edges) override;
    void close() override;

    tolvex::Display primaryDisplay() const override;
    QList<tolvex::Display> displays() const override;
    QPointF cursorScreenPoint() const override;

private:
    // Reads the current states, changes one flag and writes the set back, so the remaining states
    // survive.
    void setState(Qt::WindowState state, bool on);

    QPointer<QQuickWindow> m_window;
};
