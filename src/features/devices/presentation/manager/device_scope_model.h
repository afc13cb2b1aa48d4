#pragma once

#include "features/devices/domain/device_scope.h"
#include "features/devices/presentation/manager/row_view_model.h"

#include <QtQml/qqmlregistration.h>

namespace tolvex::devices {

/// The scope of one device named by customer and IMEI, for views that know only those two (the
/// dashboard's panel): it watches the device's record and shadow as the status filter passes
/// them and hands them on as one DeviceScope, so a device the filter leaves out has a failed
/// record. Without both inputs the scope is not valid, so the card shows nothing.
class DeviceScopeModel : public tolvex::devices::RowViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tolvex::devices::DeviceScope scope READ scope NOTIFY scopeChanged)

public:
    explicit DeviceScopeModel(QObject *parent = nullptr);

    DeviceScope scope() const { return m_scope; }

signals:
    void scopeChanged();

protected:
    void bindRow() override;
    void clearRow() override;

private:
    void publish(DeviceScope scope);

    DeviceScope m_scope;
};

} // namespace tolvex::devices
