#pragma once

#include "features/devices/domain/device_scope.h"
#include "features/devices/domain/imei_map.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tolvex::devices {

/// What a device row shows of its device.
struct DeviceRowContent
{
    DeviceScope scope;
    QString name;
    /// The IMEI, or "Unavailable IMEI".
    QString imei;
    /// The record has an IMEI: the row can select its device.
    bool hasImei = false;
    /// The record has an IMEI and a camera count: its channel list can be opened.
    bool expandable = false;
    bool online = false;
    /// The status's label, worded when the row is built so that a language switch rewords it.
    QString statusLabel;
    bool selected = false;

    bool operator==(const DeviceRowContent &) const = default;
};

/// One device row of a list: its key and its content, which stays the same object for as long as
/// the row's record, shadow and selection do, so that comparing two builds of a row is mostly
/// comparing two pointers.
struct DeviceRow
{
    /// The IMEI and its occurrence in the list ("862…#0"; "-#0" without IMEI): lists may repeat
    /// a device, and each row keeps its own state.
    QString key;
    std::shared_ptr<const DeviceRowContent> content;

    bool operator==(const DeviceRow &other) const
    {
        return key == other.key && (content == other.content || *content == *other.content);
    }
};

/// Builds the rows of records with their shadows and the selected IMEI. It keeps the first row of
/// each IMEI it built for the customer: a row whose record, shadow and selection are unchanged is
/// that row again, neither copied nor worded anew (a 30 s refresh changes a few of ten thousand
/// rows, a filter change none of the rows it shows again).
class DeviceRowBuilder
{
public:
    QList<DeviceRow> build(const QString &customerId, const QList<hub::ApiDeviceInfoVo> &records,
        const state::AsyncValue<ImeiMap<hub::ApiDeviceShadowVo>> &shadows,
        const std::optional<QString> &selectedImei);
    /// Builds every row anew next time (after a language switch, which rewords them).
    void clear() { m_kept.clear(); }

private:
    struct Kept
    {
        DeviceRow row;
        /// The build that last used the row: a second record of its IMEI in that build is a
        /// repeat.
        quint64 build = 0;
    };

    QString m_customerId;
    QHash<QString, Kept> m_kept;
    quint64 m_build = 0;
};

} // namespace tolvex::devices
