/*
 * Stands in for a window system in tests: requests append a line to calls, and those that change a
 * state or the frame also update the public fields that the getters read back. Tests may set those
 * fields directly to arrange a starting situation, which leaves no line. Callbacks given to
 * waitUntilReadyToShow are held until becomeReady() runs them, so the test decides what happens
 * before readiness.
 */
#pragma once

#include <tolvex/window_manager.h>

#include <QPointer>
#include <QStringList>

/// A window manager that records every call as one line and keeps a window's states and
/// frame; readiness is reported when the test calls becomeReady().
class FakeWindowManager final : public QObject, public tolvex::WindowManager
{
    Q_OBJECT
    Q_INTERFACES(tolvex::WindowManager)

public:
    QStringList calls;
    bool fullScreen = false;
    bool maximized = false;
    bool minimized = false;
    QRectF frame {0, 0, 1280, 720};
    tolvex::Display primary {QSizeF(1920, 1080), QPointF(0, 0), QSizeF(1920, 1040)};
    // Copies primary as it stands here, so primary has to be declared first, and changing primary
    // later does not change this list.
    QList<tolvex::Display> screens {primary};
    QPointF cursor {100, 100};

    void becomeReady()
    {
        // Taking the list out first lets each callback run only once, and one that waits again is
        // appended to the emptied member instead of the vector being walked.
        auto pending = std::move(m_pending);
        for (auto &[context, ready] : pending) {
            // The QPointer turns null when its context is destroyed, and the callback is then
            // dropped.
            if (context)
                ready();
        }
    }

    void waitUntilReadyToShow(QObject *context, std::function<void()> ready) override
    {
        calls << QStringLiteral("waitUntilReadyToShow");
        m_pending.push_back({context, std::move(ready)});
    }
    void setTitleBarStyle(tolvex::TitleBarStyle style) override
    {
        calls << (style == tolvex::TitleBarStyle::Hidden ? QStringLiteral("titleBar hidden")
                                                         : QStringLiteral("titleBar normal"));
    }
    bool isFullScreen() const override { return fullScreen; }
    void setFullScreen(bool on) override
    {
        calls << QStringLiteral("setFullScreen %1").arg(on);
        fullScreen = on;
    }
    bool isMaximized() const override { return maximized; }
    void maximize() override { record("maximize", maximized, true); }
    void unmaximize() override { record("unmaximize", maximized, false); }
    bool isMinimized() const override { return minimized; }
    void minimize() override { record("minimize", minimized, true); }
    void restore() override { record("restore", minimized, false); }
    void setSize(QSizeF size) override
    {
        calls << QStringLiteral("setSize %1x%2").arg(size.width()).arg(size.height());
        // Keeps the top left corner, while moveTopLeft in setPosition keeps the size, so the two
        // can come in either order.
        frame.setSize(size);
    }
    void setMinimumSize(QSizeF size) override
    {
        calls << QStringLiteral("setMinimumSize %1x%2").arg(size.width()).arg(size.height());
    }
    void setPosition(QPointF topLeft) override
    {
        calls << QStringLiteral("setPosition %1,%2").arg(topLeft.x()).arg(topLeft.y());
        frame.moveTopLeft(topLeft);
    }
    QRectF bounds() const override { return frame; }
    void setBackgroundColor(QColor color) override
    {
        calls << QStringLiteral("setBackgroundColor %1").arg(color.name(QColor::HexArgb));
    }
    void setSkipTaskbar(bool skip) override { calls << QStringLiteral("setSkipTaskbar %1").arg(skip); }
    void show() override { calls << QStringLiteral("show"); }
    void focus() override { calls << QStringLiteral("focus"); }
    void startMove() override { calls << QStringLiteral("startMove"); }
    void startResize(Qt::Edges edges) override { calls << QStringLiteral("startResize %1").arg(edges.toInt()); }
    void close() override { calls << QStringLiteral("close"); }
    tolvex::Display primaryDisplay() const override { return primary; }
    QList<tolvex::Display> displays() const override { return screens; }
    QPointF cursorScreenPoint() const override { return cursor; }

private:
    // Adds the line even when state already holds value, so a redundant request stays visible to
    // the test.
    void record(const char *name, bool &state, bool value)
    {
        calls << QString::fromLatin1(name);
        state = value;
    }

    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> m_pending;
};
