#pragma once

#include "core/state/task.h"

#include <QString>

#include <optional>

namespace tolvex::state {
class Container;
}

namespace tolvex::downloader {

/// The channel label of file names and lists ("CH3").
QString channelLabel(qint64 channelId);

/// The device's stored mosaic as Base64 text, none when it has none (or it is not a text);
/// throws when the device's expand information cannot be fetched. Waits outside any state
/// holder's computation: a subscription keeps the expand information's holder until it settles.
state::Task<std::optional<QString>> storedChannelMosaic(state::Container &container, QString deviceId);

} // namespace tolvex::downloader
