#pragma once

#include "core/state/async_value.h"
#include "tolvex/hub/records.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tolvex::devices {

/// The one device a view shows, handed down from the list row (or the dashboard) to every view
/// inside it: its IMEI, its record and its shadow as asynchronous values. A view without a
/// valid scope shows nothing; no view falls back to some other device.
struct DeviceScope
{
    Q_GADGET
    QML_VALUE_TYPE(deviceScope)
    /// The device's IMEI; empty for a record without one.
    Q_PROPERTY(QString imei READ imeiText)
    /// The scope names a device record (loading, failed or present).
    Q_PROPERTY(bool valid READ isValid)
    /// The device's name, or its IMEI while the record or its name is absent.
    Q_PROPERTY(QString nameOrImei READ nameOrImei)
    /// A card of the scope shows something: the record is loading or there. A failed record
    /// without earlier data (a device the status filter leaves out) shows nothing.
    Q_PROPERTY(bool showsDevice READ showsDevice)

public:
    QString customerId;
    std::optional<QString> imei;
    state::AsyncValue<hub::ApiDeviceInfoVo> device = state::AsyncValue<hub::ApiDeviceInfoVo>::loading();
    state::AsyncValue<std::optional<hub::ApiDeviceShadowVo>> shadow
        = state::AsyncValue<std::optional<hub::ApiDeviceShadowVo>>::loading();
    bool valid = false;

    QString imeiText() const { return imei.value_or(QString()); }
    bool isValid() const { return valid; }
    QString nameOrImei() const
    {
        return device.hasValue() && device.value().deviceName ? *device.value().deviceName : imeiText();
    }
    bool showsDevice() const { return valid && (device.hasValue() || device.isLoading()); }
    /// The shadow to show: the current one or, while it loads again or after a failure, the
    /// previous one; none without any.
    std::optional<hub::ApiDeviceShadowVo> shownShadow() const
    {
        return shadow.hasValue() ? shadow.value() : std::nullopt;
    }

    bool operator==(const DeviceScope &) const = default;
};

} // namespace tolvex::devices
