/*
 * Keeps one grid cell's state in step with its channel and passes the cell's actions on to shared
 * controllers. Binding starts four watches under the row's key; three of them feed setters that
 * signal only a real change, and clearing the row resets the state through the same setters. The
 * actions write no field here: they call the controllers, and the watches report what changes.
 * Each action does nothing while the row is unbound, since it needs the channel id that key()
 * dereferences.
 */
#include "live_cell_model.h"

#include "features/devices/application/device_selection.h"
#include "features/live/application/device_channels.h"
#include "features/live/application/live_channel_selection.h"
#include "features/live/application/live_player_controller.h"
#include "features/live/application/live_player_timer_controller.h"

namespace tolvex::live {

LiveCellModel::LiveCellModel(QObject *parent)
    : RowViewModel(Inputs::Channel, parent)
{
}

void LiveCellModel::bindRow()
{
    watchRow(deviceChannelByIdProvider(key()), [this](const state::AsyncValue<std::optional<DeviceChannel>> &channel) {
        // While the channel list is computed again (after a mosaic save, say) the cell keeps
        // the channel it had: only a first load, a failure or a missing channel show no channel.
        const bool known = channel.isData() || (channel.isLoading() && channel.hasValue());
        // The value is itself optional, so a loaded list without this channel also ends as
        // nullopt.
        setChannel(known ? channel.value() : std::nullopt);
    });
    watchRow(devices::isGlobalChannelSelectedProvider(key()), [this](bool selected) { setSelected(selected); });
    watchRow(livePlayerTimerControllerProvider(key()), [this](const LivePlayerTimerState &timer) {
        // Only the formatted text is kept: 599 s left is stored as 09:59. An unlimited timer gets
        // a text too, but timerLimited tells the chip not to show.
        setTimer(!timer.isUnlimited(), timer.isExpired, watchingTimeText(timer.remaining));
    });
    // Held so that a refresh started here runs to its end.
    watchRow(livePlayerScreenControllerProvider(key()), [](const auto &) {});
}

void LiveCellModel::clearRow()
{
    // Back to the values of a new model, so that nothing of the previous channel remains in the
    // cell.
    setChannel(std::nullopt);
    setSelected(false);
    setTimer(false, false, {});
}

void LiveCellModel::select()
{
    if (isBound())
        notifier(devices::globalDeviceSelectedControllerProvider).select(*channelId(), imei());
}

void LiveCellModel::refresh()
{
    if (isBound())
        notifier(livePlayerScreenControllerProvider(key())).refreshVideoPlayer();
}

void LiveCellModel::repeat()
{
    if (!isBound())
        return;
    // The countdown is reset before the player is refreshed, so the refresh is not started under
    // the old, possibly expired, time.
    notifier(livePlayerTimerControllerProvider(key())).reset();
    refresh();
}

void LiveCellModel::unlimit()
{
    if (!isBound())
        return;
    notifier(livePlayerTimerControllerProvider(key())).cancel();
    refresh();
}

void LiveCellModel::removeFromLive()
{
    if (!isBound())
        return;
    // Without a channel record, one made of the id and an empty name takes its place, so a cell
    // whose channel was not found can still ask for removal.
    notifier(deviceChannelSelectedControllerProvider)
        .remove(imei(), m_channel.value_or(DeviceChannel{*channelId(), QString()}));
}

void LiveCellModel::setChannel(std::optional<DeviceChannel> channel)
{
    if (m_channel == channel)
        return;
    m_channel = std::move(channel);
    emit channelChanged();
}

void LiveCellModel::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    emit selectedChanged();
}

void LiveCellModel::setTimer(bool limited, bool expired, QString text)
{
    // One signal covers all three values, and they are all written before it, so a binding never
    // reads a mix of old and new.
    if (m_timerLimited == limited && m_expired == expired && m_timerText == text)
        return;
    m_timerLimited = limited;
    m_expired = expired;
    m_timerText = std::move(text);
    emit timerChanged();
}

} // namespace tolvex::live
