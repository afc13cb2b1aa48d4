/*
 * Assembles one device's scope from two row watches, publishing after every step that changes it.
 */
#include "device_scope_model.h"

#include "features/devices/application/device_filters.h"

namespace tolvex::devices {

DeviceScopeModel::DeviceScopeModel(QObject *parent) : RowViewModel(Inputs::CustomerDevice, parent) { }

void DeviceScopeModel::clearRow()
{
    publish(DeviceScope {customerId(), imei().isEmpty() ? std::nullopt : std::optional<QString>(imei())});
}

void DeviceScopeModel::bindRow()
{
    DeviceScope fresh {customerId(), imei()};
    fresh.valid = true;
    // Published before the watches start: it drops the former device's record and shadow, which
    // the callbacks, copying m_scope, would otherwise carry over.
    publish(fresh);
    const CustomerDeviceKey key {customerId(), imei()};
    watchRow(deviceInfoFilteredByImeiProvider(key), [this](const state::AsyncValue<hub::ApiDeviceInfoVo> &device) {
        // Only the record is replaced, so record and shadow may arrive in either order.
        DeviceScope next = m_scope;
        next.device = device;
        publish(next);
    });
    watchRow(deviceShadowFilteredByImeiProvider(key),
        [this](const state::AsyncValue<std::optional<hub::ApiDeviceShadowVo>> &shadow) {
            DeviceScope next = m_scope;
            next.shadow = shadow;
            publish(next);
        });
}

void DeviceScopeModel::publish(DeviceScope scope)
{
    if (scope == m_scope)
        return;
    m_scope = std::move(scope);
    emit scopeChanged();
}

} // namespace tolvex::devices
