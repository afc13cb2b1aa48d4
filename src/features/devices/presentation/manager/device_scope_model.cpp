#include "device_scope_model.h"

#include "features/devices/application/device_filters.h"

namespace tolvex::devices {

DeviceScopeModel::DeviceScopeModel(QObject *parent)
    : state::ViewModel(parent)
{
    connect(this, &ViewModel::activeChanged, this, [this] {
        for (state::Subscription &watch : m_watches)
            watch.setPaused(!active());
    });
}

DeviceScopeModel::~DeviceScopeModel() = default;

void DeviceScopeModel::setCustomerId(const QString &customerId)
{
    if (m_scope.customerId == customerId)
        return;
    m_scope.customerId = customerId;
    emit inputsChanged();
    rebind();
}

void DeviceScopeModel::setImei(const QString &imei)
{
    if (m_scope.imeiText() == imei && m_scope.imei.has_value() == !imei.isEmpty())
        return;
    m_scope.imei = imei.isEmpty() ? std::nullopt : std::optional<QString>(imei);
    emit inputsChanged();
    rebind();
}

void DeviceScopeModel::setUp()
{
    m_setUp = true;
    rebind();
}

void DeviceScopeModel::rebind()
{
    if (!m_setUp)
        return;
    m_watches.clear();
    DeviceScope fresh{m_scope.customerId, m_scope.imei};
    fresh.valid = !fresh.customerId.isEmpty() && fresh.imei.has_value();
    publish(fresh);
    if (!fresh.valid)
        return;
    const CustomerDeviceKey key{fresh.customerId, *fresh.imei};
    auto keep = [this](auto subscription) {
        subscription.setPaused(!active());
        m_watches.push_back(std::move(subscription));
    };
    keep(requireContainer().listen(
        deviceInfoFilteredByImeiProvider(key),
        std::function<void(const state::AsyncValue<hub::ApiDeviceInfoVo> &)>(
            [this](const state::AsyncValue<hub::ApiDeviceInfoVo> &device) {
                DeviceScope next = m_scope;
                next.device = device;
                publish(next);
            }),
        true));
    keep(requireContainer().listen(
        deviceShadowFilteredByImeiProvider(key),
        std::function<void(const state::AsyncValue<std::optional<hub::ApiDeviceShadowVo>> &)>(
            [this](const state::AsyncValue<std::optional<hub::ApiDeviceShadowVo>> &shadow) {
                DeviceScope next = m_scope;
                next.shadow = shadow;
                publish(next);
            }),
        true));
}

void DeviceScopeModel::publish(DeviceScope scope)
{
    if (scope == m_scope)
        return;
    m_scope = std::move(scope);
    emit scopeChanged();
}

} // namespace tolvex::devices
