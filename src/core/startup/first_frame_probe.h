#pragma once

#include <QLoggingCategory>
#include <QObject>

#include <atomic>

class QQuickWindow;

namespace tolvex::startup {

/// Start-up diagnostics; debug records are off unless the logging rules switch them on
/// (QT_LOGGING_RULES="tolvex.startup.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcStartup)

/// Every first-frame line begins with this text; start-up measurements wait for it.
inline constexpr char kFirstFrameMessage[] = "first frame shown:";

/// Tells once, by shown(), when the window has swapped to the screen the first frame whose scene
/// was synchronised after arm(): the first frame that can show what was put on top before the
/// call. Frames already being rendered when arm() is called do not count.
class FirstFrameProbe : public QObject
{
    Q_OBJECT

public:
    explicit FirstFrameProbe(QQuickWindow &window, QObject *parent = nullptr);

    /// Starts waiting for the next synchronised frame; later calls change nothing.
    void arm();

signals:
    /// From the thread that swapped the frame: the render thread under the threaded render loop.
    void shown();

private:
    enum Stage { Idle, Armed, Synchronised, Reported };

    void onSynchronised();
    void onSwapped();

    /// Written by the UI thread and by the render thread.
    std::atomic<Stage> m_stage = Idle;
};

} // namespace tolvex::startup
