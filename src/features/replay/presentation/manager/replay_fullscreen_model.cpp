/*
 * Fixes the page's device and channel from one read of the selection, then keeps their two names
 * current through two independent watches, so either name may come first or stay unknown.
 */
#include "replay_fullscreen_model.h"

#include "core/constant/localization/generated/l10n.h"
#include "features/customers/application/selected_customer.h"
#include "features/devices/application/device_records.h"
#include "features/devices/application/device_selection.h"
#include "features/live/application/device_channels.h"

namespace tolvex::replay {

ReplayFullscreenModel::ReplayFullscreenModel(QObject *parent)
    : ViewModel(parent)
{
}

void ReplayFullscreenModel::setUp()
{
    const devices::DeviceSelectedState selection = read(devices::globalDeviceSelectedControllerProvider);
    // Without both, no watch starts and hasChannel() stays false.
    if (!selection.imei || !selection.channelId)
        return;
    m_imei = *selection.imei;
    m_channelId = selection.channelId;
    m_channelName = S::current()->commonUnknownChannel();
    emit channelChanged();
    watch(live::deviceChannelByIdProvider(devices::LiveKey{*m_channelId, m_imei}),
          [this](const state::AsyncValue<std::optional<live::DeviceChannel>> &channel) {
              // A channel with an empty name counts as unknown, just like one not found.
              const bool found = channel.hasValue() && channel.value() && !channel.value()->name.isEmpty();
              m_channelName = found ? channel.value()->name : S::current()->commonUnknownChannel();
              emit namesChanged();
          });
    const QString customerId = read(customers::selectedCustomerProvider).customerId;
    watch(devices::deviceInfoByImeiProvider({customerId, m_imei}),
          [this](const state::AsyncValue<hub::ApiDeviceInfoVo> &record) {
              // Any state but loaded data empties the name, and deviceName() then falls back to
              // the IMEI.
              m_deviceName = record.isData() ? record.value().deviceName.value_or(QString()) : QString();
              emit namesChanged();
          });
}

} // namespace tolvex::replay
