#pragma once

#include "core/state/provider.h"

#include <memory>

namespace tolvex::devices {

/// The time of day as milliseconds since the Unix epoch. The state holders' clock measures
/// elapsed time only; what is stamped with or compared against calendar time reads this one.
class WallClock
{
public:
    virtual ~WallClock() = default;
    virtual qint64 epochMilliseconds() const = 0;
};

/// The system's time.
class SystemWallClock final : public WallClock
{
public:
    qint64 epochMilliseconds() const override;
};

/// The wall clock of the run; tests override it with a clock of their own.
extern const state::Provider<std::shared_ptr<const WallClock>> wallClockProvider;

} // namespace tolvex::devices
