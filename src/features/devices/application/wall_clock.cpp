/*
 * Supplies calendar time through a replaceable provider: readers ask wallClockProvider for a
 * WallClock, and the default one answers from Qt's current UTC-based millisecond count.
 */
#include "features/devices/application/wall_clock.h"

#include "core/state/container.h"

#include <QDateTime>

namespace tolvex::devices {

qint64 SystemWallClock::epochMilliseconds() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

const state::Provider<std::shared_ptr<const WallClock>> wallClockProvider(
    [](state::Ref &) { return std::shared_ptr<const WallClock>(std::make_shared<SystemWallClock>()); },
    state::ProviderOptions{.keepForRun = true});

} // namespace tolvex::devices
