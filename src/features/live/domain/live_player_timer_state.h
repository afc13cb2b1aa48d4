#pragma once

#include <QString>

#include <chrono>

namespace tolvex::live {

/// A live channel's watching time: how long, how much is left, and whether it has run out.
struct LivePlayerTimerState
{
    using Seconds = std::chrono::seconds;

    /// Zero means unlimited.
    Seconds duration{0};
    Seconds remaining{0};
    bool isExpired = false;

    bool isUnlimited() const { return duration == Seconds::zero(); }
    bool operator==(const LivePlayerTimerState &) const = default;
    /// "LivePlayerTimerState(duration: 0:10:00.000000, remaining: 0:09:59.000000, isExpired: false)".
    QString toString() const;
};

/// The remaining time of a timer chip, "mm:ss": whole minutes unwrapped with at least two
/// digits (3600 s is 60:00), then the seconds.
QString watchingTimeText(LivePlayerTimerState::Seconds remaining);

} // namespace tolvex::live
