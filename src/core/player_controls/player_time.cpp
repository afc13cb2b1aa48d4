/*
 * Formats a play time in milliseconds as clock text, dropping fractions of a second.
 */
#include "core/player_controls/player_time.h"

#include <algorithm>

namespace tolvex::controls {

QString playerTimeText(qint64 milliseconds)
{
    const qint64 seconds = std::max<qint64>(milliseconds, 0) / 1000;
    const auto two = [](qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    // 3725000 ms is 3725 s: 62 % 60 gives 02 and 3725 % 60 gives 05, so 01:02:05.
    const QString minutesSeconds = two(seconds / 60 % 60) + QLatin1Char(':') + two(seconds % 60);
    const qint64 hours = seconds / 3600;
    return hours == 0 ? minutesSeconds : two(hours) + QLatin1Char(':') + minutesSeconds;
}

} // namespace tolvex::controls
