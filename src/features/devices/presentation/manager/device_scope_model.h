#pragma once

#include "core/state/view_model.h"
#include "features/devices/domain/device_scope.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace tolvex::devices {

/// The scope of one device named by customer and IMEI, for views that know only those two (the
/// dashboard's panel): it watches the device's record and shadow as the status filter passes
/// them and hands them on as one DeviceScope, so a device the filter leaves out has a failed
/// record. Without both inputs the scope is not valid, so the card shows nothing.
class DeviceScopeModel : public tolvex::state::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString customerId READ customerId WRITE setCustomerId NOTIFY inputsChanged)
    Q_PROPERTY(QString imei READ imei WRITE setImei NOTIFY inputsChanged)
    Q_PROPERTY(tolvex::devices::DeviceScope scope READ scope NOTIFY scopeChanged)

public:
    explicit DeviceScopeModel(QObject *parent = nullptr);
    ~DeviceScopeModel() override;

    QString customerId() const { return m_scope.customerId; }
    void setCustomerId(const QString &customerId);
    QString imei() const { return m_scope.imeiText(); }
    void setImei(const QString &imei);
    DeviceScope scope() const { return m_scope; }

signals:
    void inputsChanged();
    void scopeChanged();

protected:
    void setUp() override;

private:
    void rebind();
    void publish(DeviceScope scope);

    DeviceScope m_scope;
    std::vector<state::Subscription> m_watches;
    bool m_setUp = false;
};

} // namespace tolvex::devices
