/*
 * Moves one current position, a device and channel pair, through the device tree by keyboard. Key
 * presses become steps, and those that move the position end in setCurrent, which bounds the pair
 * and signals a change. Opening and closing a device go to the shared list of open devices
 * instead; its watch, like the row signals of the list, calls clamp, which puts the position
 * through the same bounds again.
 */
#include "device_tree_cursor.h"

#include "core/widgets/list_cursor.h"
#include "features/devices/application/device_selection.h"
#include "features/live/application/device_channels.h"

#include <algorithm>

namespace tolvex::devices {

DeviceTreeCursor::DeviceTreeCursor(QObject *parent) : ViewModel(parent) { }

void DeviceTreeCursor::setList(DeviceListModel *list)
{
    if (m_list == list)
        return;
    // The former list's rows must stop calling clamp, which now bounds the position by the new
    // list.
    if (m_list)
        m_list->devices()->disconnect(this);
    m_list = list;
    if (m_list) {
        DeviceRowListModel *rows = m_list->devices();
        connect(rows, &QAbstractItemModel::rowsInserted, this, &DeviceTreeCursor::clamp);
        connect(rows, &QAbstractItemModel::rowsRemoved, this, &DeviceTreeCursor::clamp);
        connect(rows, &QAbstractItemModel::modelReset, this, &DeviceTreeCursor::clamp);
    }
    emit listChanged();
    clamp();
}

void DeviceTreeCursor::setUp()
{
    watch(live::deviceChannelExpandedControllerProvider, [this](const QStringList &open) {
        m_open = open;
        clamp();
    });
}

bool DeviceTreeCursor::press(int key, int modifiers)
{
    switch (listKeyOf(key, Qt::KeyboardModifiers(modifiers))) {
    case ListKey::Next:
        next();
        return true;
    case ListKey::Previous:
        previous();
        return true;
    case ListKey::First:
        setCurrent(0, -1);
        return true;
    case ListKey::Last:
        setCurrent(m_list ? m_list->count() - 1 : -1, -1);
        return true;
    case ListKey::Open:
        open();
        return true;
    case ListKey::Close:
        close();
        return true;
    case ListKey::Activate:
        activate();
        return true;
    case ListKey::Menu:
    case ListKey::None:
        break;
    }
    return false;
}

void DeviceTreeCursor::setCurrent(int device, int channel)
{
    const int devices = m_list ? m_list->count() : 0;
    // The device is bounded first, as the channel's limit depends on it. With 4 devices, row 9
    // becomes 3; with none, the result is -1 whatever was asked.
    device = devices == 0 ? -1 : std::clamp(device, 0, devices - 1);
    // A closed device counts 0 channels, so both limits are -1 and its own row becomes current;
    // with 3 channels, channel 5 becomes 2.
    channel = std::clamp(channel, -1, channelCount(device) - 1);
    if (m_device == device && m_channel == channel)
        return;
    m_device = device;
    m_channel = channel;
    emit currentChanged();
}

QString DeviceTreeCursor::imeiAt(int device) const
{
    const DeviceRow *row = m_list ? m_list->devices()->rowAt(device) : nullptr;
    return row && row->content->scope.imei ? *row->content->scope.imei : QString();
}

bool DeviceTreeCursor::expandable(int device) const
{
    const DeviceRow *row = m_list ? m_list->devices()->rowAt(device) : nullptr;
    return row && row->content->expandable;
}

bool DeviceTreeCursor::expanded(int device) const
{
    return expandable(device) && m_open.contains(imeiAt(device));
}

int DeviceTreeCursor::channelCount(int device) const
{
    if (!expanded(device) || !container())
        return 0;
    // Read at the moment of the call, not watched. An error counts as no channels even if a value
    // is still held.
    const auto channels = container()->read(live::deviceChannelInfoProvider(imeiAt(device)));
    return channels.hasValue() && !channels.isError() ? int(channels.value().size()) : 0;
}

void DeviceTreeCursor::next()
{
    if (m_device < 0)
        return setCurrent(0, -1);
    // On a device with 3 channels this goes from the device row (-1) to 0, 1 and 2; after that the
    // next device follows.
    if (m_channel + 1 < channelCount(m_device))
        return setCurrent(m_device, m_channel + 1);
    if (m_list && m_device + 1 < m_list->count())
        setCurrent(m_device + 1, -1);
}

void DeviceTreeCursor::previous()
{
    if (m_channel >= 0)
        return setCurrent(m_device, m_channel - 1);
    // Going up enters the device above at its last channel: 3 channels give 2, a closed device
    // gives -1, its own row.
    if (m_device > 0)
        setCurrent(m_device - 1, channelCount(m_device - 1) - 1);
}

void DeviceTreeCursor::open()
{
    if (m_channel >= 0 || !expandable(m_device))
        return;
    // The first press only opens; a later one, once the device is in m_open, goes to channel 0,
    // which setCurrent turns back into -1 while there are no channels.
    if (!expanded(m_device))
        notifier(live::deviceChannelExpandedControllerProvider).add(imeiAt(m_device));
    else
        setCurrent(m_device, 0);
}

void DeviceTreeCursor::close()
{
    if (m_channel >= 0)
        setCurrent(m_device, -1);
    else if (expanded(m_device))
        notifier(live::deviceChannelExpandedControllerProvider).remove(imeiAt(m_device));
}

void DeviceTreeCursor::activate()
{
    const QString imei = imeiAt(m_device);
    if (imei.isEmpty())
        return;
    if (m_channel < 0) {
        if (expandable(m_device) && !expanded(m_device))
            notifier(live::deviceChannelExpandedControllerProvider).add(imei);
        m_list->select(m_device);
        return;
    }
    const auto channels = read(live::deviceChannelInfoProvider(imei));
    // The channel was bounded when it was set; there may be fewer channels now, so the index is
    // checked again.
    if (channels.hasValue() && m_channel < channels.value().size())
        notifier(globalDeviceSelectedControllerProvider).select(channels.value().at(m_channel).id, imei);
}

void DeviceTreeCursor::clamp()
{
    setCurrent(m_device < 0 ? 0 : m_device, m_channel);
}

} // namespace tolvex::devices
