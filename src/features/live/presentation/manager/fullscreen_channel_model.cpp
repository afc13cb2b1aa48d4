/*
 * Reads the global selection once at set-up, then follows the names of that channel and its
 * device. The ids are stored first because the watches are keyed by them, and watchChannel comes
 * last so that a subclass can add its own watches. Names are stored as received, and the getters
 * put in the fallback text when they are read.
 */
#include "fullscreen_channel_model.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/constant/localization/language_follow.h"
#include "features/customers/application/selected_customer.h"
#include "features/devices/application/device_records.h"
#include "features/devices/application/device_selection.h"
#include "features/live/application/device_channels.h"

namespace tolvex::live {

FullscreenChannelModel::FullscreenChannelModel(QObject *parent)
    : ViewModel(parent)
{
    // The fallback name is translated at the moment it is read, so a language change must make
    // bindings read it again.
    l10n::followLanguage(this, [this] { emit namesChanged(); });
}

QString FullscreenChannelModel::channelName() const
{
    if (m_channelId && m_channelName.isEmpty())
        return state::requireNonNull(S::current(), "the localization object")->commonUnknownChannel();
    return m_channelName;
}

void FullscreenChannelModel::setUp()
{
    const devices::DeviceSelectedState selection = read(devices::globalDeviceSelectedControllerProvider);
    // Both parts are needed: with either one absent nothing is watched and hasChannel() stays
    // false.
    if (!selection.imei || !selection.channelId)
        return;
    m_imei = *selection.imei;
    // Must be set before key() is called below, which dereferences it.
    m_channelId = selection.channelId;
    m_channelName.clear();
    emit channelChanged();
    watch(deviceChannelByIdProvider(key()), [this](const state::AsyncValue<std::optional<DeviceChannel>> &channel) {
        const bool found = channel.hasValue() && channel.value() && !channel.value()->name.isEmpty();
        m_channelName = found ? channel.value()->name : QString();
        emit namesChanged();
    });
    // Read, not watched: a later change of customer does not move the device watch to another key.
    const QString customerId = read(customers::selectedCustomerProvider).customerId;
    watch(devices::deviceInfoByImeiProvider({customerId, m_imei}),
          [this](const state::AsyncValue<hub::ApiDeviceInfoVo> &record) {
              // Without current data the name is emptied, and deviceName() then falls back to the
              // IMEI.
              m_deviceName = record.isData() ? record.value().deviceName.value_or(QString()) : QString();
              emit namesChanged();
          });
    watchChannel();
}

} // namespace tolvex::live
