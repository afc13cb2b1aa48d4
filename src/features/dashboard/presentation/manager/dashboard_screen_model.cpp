/*
 * Follows the selected customer and the selected device, and looks up the device's name once both
 * are known. A change of either goes through rebind, which replaces the device subscription. Both
 * subscriptions pause while the view model is inactive.
 */
#include "features/dashboard/presentation/manager/dashboard_screen_model.h"

#include "core/state/container.h"
#include "features/dashboard/application/selected_customer_id.h"
#include "features/devices/application/device_records.h"
#include "features/devices/application/device_selection.h"

namespace tolvex::dashboard {

DashboardScreenModel::DashboardScreenModel(QObject *parent) : state::ViewModel(parent)
{
    connect(this, &ViewModel::activeChanged, this, [this] {
        m_customerWatch.setPaused(!active());
        m_deviceWatch.setPaused(!active());
    });
}

DashboardScreenModel::~DashboardScreenModel() = default;

void DashboardScreenModel::setUp()
{
    m_customerWatch = listenCustomerId(requireContainer(), [this](const QString &customerId) {
        if (customerId == m_customerId)
            return;
        m_customerId = customerId;
        rebind();
    });
    // The model may already be inactive when this subscription is made, and activeChanged reports
    // only later changes.
    m_customerWatch.setPaused(!active());
    watch(devices::globalDeviceSelectedControllerProvider,
        [this](const devices::DeviceSelectedState &selection) {
            const QString imei = selection.imei.value_or(QString());
            if (imei == m_imei)
                return;
            m_imei = imei;
            rebind();
        });
}

void DashboardScreenModel::rebind()
{
    // The old subscription and name go first, so the previous device's name does not stand beside
    // the new IMEI while its record loads.
    m_deviceWatch.reset();
    m_deviceName.clear();
    if (m_imei.isEmpty() || m_customerId.isEmpty()) {
        emit changed();
        return;
    }
    m_deviceWatch = subscribe(devices::deviceInfoByImeiProvider({m_customerId, m_imei}),
        [this](const state::AsyncValue<hub::ApiDeviceInfoVo> &device) {
            const std::optional<QString> name = device.isData() ? device.value().deviceName : std::nullopt;
            setDeviceName(name.value_or(QString()));
        });
    // The IMEI or customer has changed even if the name is still empty, so the signal is sent
    // regardless of setDeviceName.
    emit changed();
}

void DashboardScreenModel::setDeviceName(const QString &name)
{
    if (m_deviceName == name)
        return;
    m_deviceName = name;
    emit changed();
}

} // namespace tolvex::dashboard
