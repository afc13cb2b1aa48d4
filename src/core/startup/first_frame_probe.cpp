#include "core/startup/first_frame_probe.h"

#include <QQuickWindow>

namespace tolvex::startup {

Q_LOGGING_CATEGORY(lcStartup, "tolvex.startup", QtInfoMsg)

FirstFrameProbe::FirstFrameProbe(QQuickWindow &window, QObject *parent)
    : QObject(parent)
{
    // Both signals come from the render thread under the threaded render loop. The scene is
    // synchronised while the UI thread waits, so a change made on the UI thread before arm()
    // is in every frame synchronised after it.
    connect(&window, &QQuickWindow::afterSynchronizing, this, &FirstFrameProbe::onSynchronised,
            Qt::DirectConnection);
    connect(&window, &QQuickWindow::frameSwapped, this, &FirstFrameProbe::onSwapped, Qt::DirectConnection);
}

void FirstFrameProbe::arm()
{
    Stage idle = Idle;
    m_stage.compare_exchange_strong(idle, Armed);
}

void FirstFrameProbe::onSynchronised()
{
    Stage armed = Armed;
    m_stage.compare_exchange_strong(armed, Synchronised);
}

void FirstFrameProbe::onSwapped()
{
    Stage synchronised = Synchronised;
    if (m_stage.compare_exchange_strong(synchronised, Reported))
        emit shown();
}

} // namespace tolvex::startup
