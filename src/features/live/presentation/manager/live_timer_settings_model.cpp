/*
 * Fills the dialog from the channel selected when setUp() runs and writes the choice back to that
 * channel's timer. setUp() stores the channel and IMEI, setMinutes() changes the local value
 * alone, and confirm() builds the same key again to reach the timer. Without a selection,
 * confirm() does nothing.
 */
#include "live_timer_settings_model.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/constant/localization/intl.h"
#include "core/utils/format.h"
#include "features/devices/application/device_selection.h"
#include "features/live/application/live_player_timer_controller.h"

#include <algorithm>
#include <cmath>

namespace tolvex::live {

LiveTimerSettingsModel::LiveTimerSettingsModel(QObject *parent)
    : ViewModel(parent)
{
}

void LiveTimerSettingsModel::setUp()
{
    const devices::DeviceSelectedState selection = read(devices::globalDeviceSelectedControllerProvider);
    if (!selection.imei || !selection.channelId)
        return;
    m_imei = *selection.imei;
    m_channelId = selection.channelId;
    const devices::LiveKey key{*m_channelId, m_imei};
    // Watched, so that the timer lives while the dialog is open.
    watch(livePlayerTimerControllerProvider(key), [](const LivePlayerTimerState &) {});
    const auto duration = read(livePlayerTimerControllerProvider(key)).duration;
    m_minutes = int(std::chrono::duration_cast<std::chrono::minutes>(duration).count());
    // Emitted even when the value is still 10, since hasChannel() shares this signal and has just
    // become true.
    emit minutesChanged();
}

void LiveTimerSettingsModel::setMinutes(int minutes)
{
    // Rounds to the nearest step before clamping: 13 / 5 = 2.6 becomes 3 and gives 15, while 70 is
    // cut to 60.
    const int snapped = std::clamp(int(std::lround(double(minutes) / kStep)) * kStep, 0, kMaxMinutes);
    if (snapped == m_minutes)
        return;
    m_minutes = snapped;
    emit minutesChanged();
}

QString LiveTimerSettingsModel::durationText() const
{
    if (m_minutes == 0)
        return S::current()->commonNoLimit();
    return Format::durationLowerThanDay(intl::defaultLocale(), std::chrono::minutes(m_minutes));
}

void LiveTimerSettingsModel::confirm()
{
    if (!m_channelId)
        return;
    notifier(livePlayerTimerControllerProvider(devices::LiveKey{*m_channelId, m_imei}))
        .setDuration(std::chrono::minutes(m_minutes));
}

} // namespace tolvex::live
