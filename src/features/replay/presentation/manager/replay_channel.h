#pragma once

#include "features/replay/application/replay_segments.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tolvex::replay {

/// The channel whose segments a view lists, handed over as one value: a new device and its
/// channel arrive together, so no view sees the new device with the old channel.
struct ReplayChannel
{
    Q_GADGET
    QML_VALUE_TYPE(replayChannel)

public:
    /// None while no channel is selected.
    std::optional<ReplayListKey> key;

    bool operator==(const ReplayChannel &) const = default;
};

} // namespace tolvex::replay
