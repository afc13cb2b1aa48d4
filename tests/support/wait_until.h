#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <functional>

namespace tolvex::testing {

/// Runs the event loop until `done` holds or `waitMs` passed; false on time-out. The loop sleeps
/// between events (a 10 ms tick rechecks `done`), so waiting leaves the processor to the work
/// waited for instead of spinning.
inline bool waitUntil(const std::function<bool()> &done, int waitMs = 10'000)
{
    const QDeadlineTimer deadline(waitMs);
    QTimer tick;
    tick.start(10);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace tolvex::testing
