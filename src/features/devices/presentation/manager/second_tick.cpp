/*
 * Creates and starts a one-second timer on first use, then hands that same timer to later callers.
 */
#include "second_tick.h"

#include <QCoreApplication>
#include <QTimer>

namespace tolvex::devices {

QTimer &secondTick()
{
    static QTimer *timer = [] {
        auto *t = new QTimer(QCoreApplication::instance());
        t->setInterval(1000);
        t->start();
        return t;
    }();
    return *timer;
}

} // namespace tolvex::devices
