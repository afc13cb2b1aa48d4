#pragma once

#include "core/state/provider.h"
#include "features/mosaic/domain/device_mosaic_config.h"

namespace tolvex::mosaic {

/// A device's mosaics (by IMEI), read from its expand information and computed again whenever
/// that is. A stored text that is not Base64 is an error; no text means no grids.
extern const state::Family<state::AsyncProvider<DeviceMosaicConfig>, QString> mosaicConfigProvider;

} // namespace tolvex::mosaic
