#pragma once

#include "core/state/notifier.h"
#include "features/mosaic/domain/device_mosaic_config.h"

#include <variant>

namespace tolvex::mosaic {

/// Saves a device's mosaics and has the service copy them to the devices of the same model.
/// Its value is loading while an operation runs, the failure after a failed one (a
/// ServerException whose details say why), data otherwise. An answer that comes after the
/// holder is gone still refreshes the expand information it concerns.
class MosaicSettingsScreenController : public state::Notifier<state::AsyncValue<std::monostate>>
{
public:
    state::AsyncValue<std::monostate> build(state::Ref &) override;

    /// Sends every channel of config; on success the device's expand information is fetched again.
    void save(DeviceMosaicConfig config);
    /// On success every existing expand information holder is invalidated: devices of the same
    /// model may be anywhere on screen, in overlays or burn-ins, not only in open channel lists.
    void duplicateToSameModel(QString imei);

private:
    void finish(std::exception_ptr failure);
};

/// Discarded when nothing watches it.
extern const state::NotifierProvider<MosaicSettingsScreenController> mosaicSettingsScreenControllerProvider;

/// The details text of a failed save or duplicate (or of another failure its text form).
QString storeFailureDetails(std::exception_ptr failure);

} // namespace tolvex::mosaic
