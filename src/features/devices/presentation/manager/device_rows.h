#pragma once

#include "core/state/keyed_list_model.h"
#include "features/devices/domain/device_scope.h"
#include "features/devices/domain/filtered_list.h"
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
        return state::sameText(key, other.key) && (content == other.content || *content == *other.content);
    }
};

/// Builds the rows of records with their shadows and the selected IMEI. It keeps the first row of
/// each IMEI it built for the customer: a row whose record, shadow and selection are unchanged is
/// that row again, neither copied nor worded anew (a 30 s refresh changes a few of ten thousand
/// rows, a filter change none of the rows it shows again).
///
/// It holds the records and shadows of its last build, so that their elements cannot be freed and
/// their addresses reused: a row built from the record and shadow at the same addresses then is
/// unchanged without comparing them. Holders share their elements across a filter change.
class DeviceRowBuilder
{
public:
    using Records = FilteredList<hub::ApiDeviceInfoVo>;
    using Shadows = state::AsyncValue<ImeiMap<hub::ApiDeviceShadowVo>>;

    QList<DeviceRow> build(const QString &customerId, const Records &records, const Shadows &shadows,
        const std::optional<QString> &selectedImei);
    QList<DeviceRow> build(const QString &customerId, const QList<hub::ApiDeviceInfoVo> &records,
        const Shadows &shadows, const std::optional<QString> &selectedImei)
    {
        return build(customerId, Records::whole(records), shadows, selectedImei);
    }
    /// Builds every row anew next time (after a language switch, which rewords them).
    void clear();

private:
    struct Kept
    {
        DeviceRow row;
        /// The build that last used the row: a second record of its IMEI in that build is a
        /// repeat.
        quint64 build = 0;
        /// Where the row's record and shadow lay in the inputs of that build.
        const hub::ApiDeviceInfoVo *record = nullptr;
        const hub::ApiDeviceShadowVo *shadow = nullptr;
    };

    /// The kept row of record, which lies at place in the whole list of the records.
    Kept &keptOf(const hub::ApiDeviceInfoVo &record, qsizetype place);

    QString m_customerId;
    QList<Kept> m_kept;
    QHash<QString, qsizetype> m_keptByImei;
    /// The kept row of the record at each place of the last build's whole list, or -1: while the
    /// holders share that list, rows are found without hashing an IMEI.
    QList<qsizetype> m_keptByPlace;
    quint64 m_build = 0;
    /// The inputs of the last build.
    Records m_records;
    Shadows m_shadows = Shadows::loading();
};

} // namespace tolvex::devices
