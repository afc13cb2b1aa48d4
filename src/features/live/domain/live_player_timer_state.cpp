/*
 * Turns watching times into text: a signed duration with hours for the state's own description,
 * and minutes with seconds for the timer chip.
 */
#include "features/live/domain/live_player_timer_state.h"

#include <algorithm>

namespace tolvex::live {

namespace {

// Hours, then zero-padded minutes and seconds, then microseconds: the usual text of a duration.
QString durationText(LivePlayerTimerState::Seconds duration)
{
    const qint64 total = duration.count();
    // The sign is split off first, because division and remainder of a negative count would put a
    // minus into several parts; -65 s becomes -0:01:05.000000.
    const qint64 magnitude = total < 0 ? -total : total;
    return QStringLiteral("%1%2:%3:%4.000000")
        .arg(total < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 3600)
        .arg(magnitude / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QString LivePlayerTimerState::toString() const
{
    return QStringLiteral("LivePlayerTimerState(duration: %1, remaining: %2, isExpired: %3)")
        .arg(durationText(duration), durationText(remaining), isExpired ? QStringLiteral("true") : QStringLiteral("false"));
}

QString watchingTimeText(LivePlayerTimerState::Seconds remaining)
{
    // A negative rest is shown as 00:00; 599 s gives 09:59.
    const qint64 seconds = std::max<qint64>(remaining.count(), 0);
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace tolvex::live
