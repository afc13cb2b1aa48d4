#include "live_fullscreen_model.h"

#include "core/constant/localization/generated/l10n.h"
#include "features/customers/application/selected_customer.h"
#include "features/devices/application/device_records.h"
#include "features/devices/application/device_selection.h"
#include "features/live/application/device_channels.h"
#include "features/live/application/live_player_controller.h"
#include "features/live/application/live_player_timer_controller.h"

#include <QDebug>
#include <QTimer>

namespace tolvex::live {

LiveFullscreenModel::LiveFullscreenModel(QObject *parent)
    : ViewModel(parent)
{
}

LiveFullscreenModel::~LiveFullscreenModel()
{
    // The grid plays muted: once the page is gone, the shared player is muted again.
    QPointer<LivePlayer> player = m_player;
    if (!player)
        return;
    QTimer::singleShot(0, player, [player] {
        if (player && !player->released())
            player->changeVolume(0);
    });
}

void LiveFullscreenModel::setUp()
{
    const devices::DeviceSelectedState selection = read(devices::globalDeviceSelectedControllerProvider);
    if (!selection.imei || !selection.channelId)
        return;
    m_imei = *selection.imei;
    m_channelId = selection.channelId;
    m_channelName = S::current()->commonUnknownChannel();
    emit channelChanged();
    watch(deviceChannelByIdProvider(key()), [this](const state::AsyncValue<std::optional<DeviceChannel>> &channel) {
        const bool found = channel.hasValue() && channel.value();
        m_channelName = found ? channel.value()->name : S::current()->commonUnknownChannel();
        emit namesChanged();
    });
    const QString customerId = read(customers::selectedCustomerProvider).customerId;
    watch(devices::deviceInfoByImeiProvider({customerId, m_imei}),
          [this](const state::AsyncValue<hub::ApiDeviceInfoVo> &record) {
              m_deviceName = record.isData() ? record.value().deviceName.value_or(QString()) : QString();
              emit namesChanged();
          });
    watch(livePlayerTimerControllerProvider(key()), [this](const LivePlayerTimerState &timer) {
        if (timer.isExpired && !m_expired)
            qDebug().noquote() << "Pausing video controller for" << key().channelId;
        m_expired = timer.isExpired;
        m_timerText = timer.isUnlimited() ? QString() : watchingTimeText(timer.remaining);
        emit timerChanged();
    });
    watch(livePlayerScreenControllerProvider(key()), [](const auto &) {});
}

void LiveFullscreenModel::setPlayer(LivePlayer *player)
{
    // A null player (being replaced) keeps the one to mute at the end.
    if (!player || player == m_player)
        return;
    m_player = player;
    emit playerChanged();
}

void LiveFullscreenModel::repeat()
{
    if (!hasChannel())
        return;
    notifier(livePlayerTimerControllerProvider(key())).reset();
    notifier(livePlayerScreenControllerProvider(key())).refreshVideoPlayer();
}

void LiveFullscreenModel::unlimit()
{
    if (!hasChannel())
        return;
    notifier(livePlayerTimerControllerProvider(key())).cancel();
    notifier(livePlayerScreenControllerProvider(key())).refreshVideoPlayer();
}

void LiveFullscreenModel::setVolume(double volume)
{
    if (m_player && !m_player->released())
        m_player->changeVolume(volume);
}

} // namespace tolvex::live
