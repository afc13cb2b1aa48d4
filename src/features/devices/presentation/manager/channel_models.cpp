/*
 * View models for a device's channels: the channel list, single rows, previews, counts and the
 * expanded state. In the RowViewModel classes bindRow() watches providers whose callbacks feed the
 * setters, and clearRow() puts back the values of an unbound row. The setters signal only real
 * changes. User actions go the other way, to the notifiers of the shared state, and the shown
 * flags follow through the watches instead of being set by the action.
 */
#include "channel_models.h"

#include "features/devices/application/device_selection.h"
#include "features/live/application/device_channels.h"
#include "features/live/application/live_channel_selection.h"
#include "features/mosaic/application/mosaic_config.h"

namespace tolvex::devices {

// Gives each row a key that stays unique when a device lists a channel number twice: ids 3, 3, 5
// become "3#0", "3#1", "5#0". The number after # counts earlier rows with the same id, so
// inserting other channels does not change a key.
void ChannelRowListModel::setChannels(const QList<DeviceChannel> &channels)
{
    QList<ChannelRow> rows;
    rows.reserve(channels.size());
    QHash<qint64, int> occurrences;
    for (const DeviceChannel &channel : channels) {
        const int occurrence = occurrences[channel.id]++;
        rows.append({QString::number(channel.id) + QLatin1Char('#') + QString::number(occurrence), channel.id,
            channel.name});
    }
    setRows(std::move(rows), [](const ChannelRow &row) { return row.key; });
}

QHash<int, QByteArray> ChannelRowListModel::roleNames() const
{
    return {{KeyRole, "key"}, {ChannelIdRole, "channelId"}, {NameRole, "name"}};
}

QVariant ChannelRowListModel::roleData(const ChannelRow &row, int role) const
{
    switch (role) {
    case KeyRole:
        return row.key;
    case ChannelIdRole:
        // QML's int: channel numbers are small.
        return int(row.channelId);
    case NameRole:
        return row.name;
    }
    return {};
}

ChannelListModel::ChannelListModel(QObject *parent) : RowViewModel(Inputs::Device, parent), m_channels(this) { }

void ChannelListModel::bindRow()
{
    // While a first load runs there is neither value nor error, so no branch touches the rows. An
    // error empties them even if an earlier value is still held.
    watchRow(live::deviceChannelInfoProvider(imei()),
        [this](const state::AsyncValue<QList<DeviceChannel>> &channels) {
            // A list computed again keeps its rows until the new one is there.
            if (channels.hasValue() && !channels.isError())
                m_channels.setChannels(channels.value());
            else if (channels.isError())
                m_channels.setChannels({});
            // Must come after setChannels(), because setState() reads the new row count. Loading
            // is reported only while there is no value to show, so a reload does not bring the
            // loading state back.
            setState(!channels.hasValue() && channels.isLoading(), channels.isError());
        });
}

void ChannelListModel::clearRow()
{
    m_channels.setChannels({});
    // An unbound list counts as loading, not as empty or failed.
    setState(true, false);
}

void ChannelListModel::setState(bool loading, bool failed)
{
    const int count = m_channels.rowCount();
    // The count takes part in the comparison, so a list that grows from 2 to 3 channels signals
    // even with both flags unchanged. A mere rename does not; it shows only in the rows.
    if (m_loading == loading && m_failed == failed && m_count == count)
        return;
    m_loading = loading;
    m_failed = failed;
    m_count = count;
    emit stateChanged();
}

ChannelRowModel::ChannelRowModel(QObject *parent) : RowViewModel(Inputs::Channel, parent) { }

void ChannelRowModel::setChannelName(const QString &name)
{
    if (m_channelName == name)
        return;
    m_channelName = name;
    emit channelNameChanged();
}

void ChannelRowModel::bindRow()
{
    // channelId() is dereferenced unchecked here, so binding requires a channel number; the
    // actions below test isBound() first for the same reason.
    const LiveKey key {*channelId(), imei()};
    watchRow(live::isDeviceChannelSelectedProvider(key), [this](bool live) { setLive(live); });
    watchRow(isGlobalChannelSelectedProvider(key), [this](bool selected) { setSelected(selected); });
    // The mosaic configuration belongs to the whole device, so the callback picks out this row's
    // channel by the id captured at binding. While the configuration is loading or failed, the row
    // shows as unmasked.
    watchRow(mosaic::mosaicConfigProvider(imei()), [this, id = *channelId()](const auto &config) {
        setMasked(config.isData() && config.value().channelHasMosaic(int(id)));
    });
}

void ChannelRowModel::clearRow()
{
    setLive(false);
    setSelected(false);
    setMasked(false);
}

void ChannelRowModel::select()
{
    if (isBound())
        notifier(globalDeviceSelectedControllerProvider).select(*channelId(), imei());
}

// Adds the channel to the live selection or takes it out, and returns whether it was added; an
// unbound row changes nothing and returns false. The channel also becomes the global selection in
// both directions, even when it is being removed.
bool ChannelRowModel::toggleLive()
{
    if (!isBound())
        return false;
    // The answer the row shows decides, not one that changed since.
    const bool wasLive = m_live;
    select();
    auto &selection = notifier(live::deviceChannelSelectedControllerProvider);
    // Carries the name last given to setChannelName(), so that name has to be set before toggling
    // for the selection to receive it.
    const DeviceChannel channel {*channelId(), m_channelName};
    if (wasLive)
        selection.remove(imei(), channel);
    else
        selection.add(imei(), channel);
    return !wasLive;
}

void ChannelRowModel::setLive(bool live)
{
    if (m_live == live)
        return;
    m_live = live;
    emit liveChanged();
}

void ChannelRowModel::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    emit selectedChanged();
}

void ChannelRowModel::setMasked(bool masked)
{
    if (m_masked == masked)
        return;
    m_masked = masked;
    emit maskedChanged();
}

ChannelPreviewModel::ChannelPreviewModel(QObject *parent) : RowViewModel(Inputs::Channel, parent) { }

void ChannelPreviewModel::bindRow()
{
    const LiveKey key {*channelId(), imei()};
    watchRow(live::deviceChannelByIdProvider(key),
        [this](const state::AsyncValue<std::optional<DeviceChannel>> &channel) {
            // The error test comes first because a failed reload may still hold an earlier value.
            // A value that is present but empty means the lookup finished without such a channel,
            // which gives Absent rather than Loading.
            if (channel.isError())
                setChannel(Stage::Failed, std::nullopt);
            else if (!channel.hasValue())
                setChannel(Stage::Loading, std::nullopt);
            else
                setChannel(channel.value() ? Stage::Found : Stage::Absent, channel.value());
        });
    watchRow(live::isDeviceChannelSelectedProvider(key), [this](bool live) { setLive(live); });
}

void ChannelPreviewModel::clearRow()
{
    setChannel(Stage::Loading, std::nullopt);
    setLive(false);
}

void ChannelPreviewModel::select()
{
    if (isBound())
        notifier(globalDeviceSelectedControllerProvider).select(*channelId(), imei());
}

// Adds the previewed channel to the live selection and makes it current. Unlike toggleLive() it
// never removes, and it does nothing until the lookup has found the channel.
void ChannelPreviewModel::watch()
{
    if (!isBound() || !m_channel)
        return;
    select();
    notifier(live::deviceChannelSelectedControllerProvider).add(imei(), *m_channel);
}

void ChannelPreviewModel::setChannel(Stage stage, std::optional<DeviceChannel> channel)
{
    // The stage is compared too, since Loading, Absent and Failed all come with no channel and
    // would otherwise look the same.
    if (m_stage == stage && m_channel == channel)
        return;
    m_stage = stage;
    m_channel = std::move(channel);
    emit channelChanged();
}

void ChannelPreviewModel::setLive(bool live)
{
    if (m_live == live)
        return;
    m_live = live;
    emit liveChanged();
}

LiveChannelCountModel::LiveChannelCountModel(QObject *parent) : RowViewModel(Inputs::Device, parent) { }

void LiveChannelCountModel::bindRow()
{
    watchRow(live::deviceChannelSelectedProvider(imei()),
        [this](const QList<qint64> &channels) { setLiveCount(int(channels.size())); });
}

void LiveChannelCountModel::clearRow()
{
    setLiveCount(0);
}

void LiveChannelCountModel::setLiveCount(int count)
{
    if (m_liveCount == count)
        return;
    m_liveCount = count;
    emit liveCountChanged();
}

ChannelCountModel::ChannelCountModel(QObject *parent) : RowViewModel(Inputs::Device, parent) { }

// The live count is handed in from outside while bindRow() watches only the total, so clearRow()
// leaves this count alone.
void ChannelCountModel::setLiveCount(int count)
{
    if (m_liveCount == count)
        return;
    m_liveCount = count;
    emit countsChanged();
}

QString ChannelCountModel::liveText() const
{
    // Depends on both counts, which is why either setter emits countsChanged(): a total going from
    // 9 to 10 turns "3" into "03".
    return paddedCount(m_liveCount, m_total);
}

void ChannelCountModel::bindRow()
{
    watchRow(live::deviceChannelCountProvider(imei()), [this](qsizetype total) { setTotal(total); });
}

void ChannelCountModel::clearRow()
{
    setTotal(0);
}

void ChannelCountModel::setTotal(qsizetype total)
{
    if (m_total == total)
        return;
    m_total = total;
    emit countsChanged();
}

DeviceExpansionModel::DeviceExpansionModel(QObject *parent) : RowViewModel(Inputs::Device, parent) { }

void DeviceExpansionModel::bindRow()
{
    // The provider holds the IMEIs of all expanded devices; each change is reduced to whether this
    // row's device is among them.
    watchRow(live::deviceChannelExpandedControllerProvider,
        [this](const QStringList &open) { setExpanded(open.contains(imei())); });
}

void DeviceExpansionModel::clearRow()
{
    setExpanded(false);
}

void DeviceExpansionModel::expand()
{
    if (isBound())
        notifier(live::deviceChannelExpandedControllerProvider).add(imei());
}

// Only changes the shared list; m_expanded follows when the watch from bindRow() reports the new
// list.
void DeviceExpansionModel::setOpen(bool open)
{
    if (!isBound())
        return;
    if (open)
        expand();
    else
        notifier(live::deviceChannelExpandedControllerProvider).remove(imei());
}

void DeviceExpansionModel::setExpanded(bool expanded)
{
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    emit expandedChanged();
}

QString paddedCount(qsizetype count, qsizetype total)
{
    // Pads to the digits of total: 3 of 12 gives "03". A count with more digits than total is not
    // cut, so 12 of 9 stays "12".
    return QString::number(count).rightJustified(QString::number(total).size(), QLatin1Char('0'));
}

} // namespace tolvex::devices
