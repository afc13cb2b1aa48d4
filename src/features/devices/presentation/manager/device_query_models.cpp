/*
 * Links a status menu and a search text to the shared filter providers. Each model watches its
 * provider and emits its signal only on a real change. A menu choice goes to the provider and
 * comes back through the watch, whereas typed text is stored and signalled first.
 */
#include "device_query_models.h"

#include "features/devices/application/device_filters.h"

#include <QDebug>

namespace tolvex::devices {

namespace {

constexpr DeviceStatus kChoices[]
    = {DeviceStatus::all, DeviceStatus::offline, DeviceStatus::online, DeviceStatus::inactivated};

} // namespace

QStringList DeviceStatusFilterModel::names() const
{
    QStringList names;
    for (DeviceStatus status : kChoices)
        names.append(deviceStatusName(status));
    return names;
}

void DeviceStatusFilterModel::choose(int index)
{
    if (index < 0 || index >= int(std::size(kChoices)))
        return;
    // m_current is left alone here: the watch in setUp updates it. Index 2 sets online.
    notifier(deviceStatusFilterProvider).set(kChoices[index]);
}

void DeviceStatusFilterModel::setUp()
{
    watch(deviceStatusFilterProvider, [this](DeviceStatus status) {
        const int index
            = int(std::find(std::begin(kChoices), std::end(kChoices), status) - std::begin(kChoices));
        if (m_current == index)
            return;
        m_current = index;
        emit currentChanged();
    });
}

void DeviceQueryModel::setUp()
{
    watch(deviceQueryProvider, [this](const QString &query) {
        if (m_query == query)
            return;
        m_query = query;
        emit queryChanged();
    });
}

void DeviceQueryModel::setQuery(const QString &query)
{
    if (m_query == query)
        return;
    // Stored before the provider is set, so that the watch in setUp finds equal text and does not
    // signal twice.
    m_query = query;
    emit queryChanged();
    qDebug().noquote() << "text:" << query;
    if (container())
        notifier(deviceQueryProvider).set(query);
}

} // namespace tolvex::devices
