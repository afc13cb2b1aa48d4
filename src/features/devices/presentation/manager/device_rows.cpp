#include "device_rows.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/utils/display_text.h"
#include "features/devices/domain/device_status.h"

namespace tolvex::devices {

namespace {

using ShadowValue = state::AsyncValue<std::optional<hub::ApiDeviceShadowVo>>;
using ShadowsValue = state::AsyncValue<ImeiMap<hub::ApiDeviceShadowVo>>;

/// The row's shadow: a refresh of the shadows is no loading, the previous ones count meanwhile.
ShadowValue shadowValue(const ShadowsValue &shadows, const hub::ApiDeviceShadowVo *shadow)
{
    if (shadows.hasValue())
        return ShadowValue::data(shadow ? std::optional(*shadow) : std::nullopt);
    return shadows.isError() ? ShadowValue::failure(shadows.error()) : ShadowValue::loading();
}

/// The content would be built the same from these inputs; compared without copying them.
bool unchanged(const DeviceRowContent &content, const hub::ApiDeviceInfoVo &record,
    const ShadowsValue &shadows, const hub::ApiDeviceShadowVo *shadow, bool selected)
{
    if (content.selected != selected || !shadows.hasValue() || !content.scope.shadow.isData())
        return false;
    const std::optional<hub::ApiDeviceShadowVo> &before = content.scope.shadow.value();
    if (before.has_value() != (shadow != nullptr) || (shadow && *before != *shadow))
        return false;
    return content.scope.device.value() == record;
}

std::shared_ptr<const DeviceRowContent> content(const QString &customerId, const hub::ApiDeviceInfoVo &record,
    const ShadowsValue &shadows, const hub::ApiDeviceShadowVo *shadow, bool selected)
{
    const S &s = *state::requireNonNull(S::current(), "the localization object");
    const bool online
        = shadow && shadow->deviceData && shadow->expand && shadow->expand->status.value_or(false);
    return std::make_shared<const DeviceRowContent>(DeviceRowContent {
        .scope = DeviceScope {.customerId = customerId,
            .imei = record.id,
            .device = state::AsyncValue<hub::ApiDeviceInfoVo>::data(record),
            .shadow = shadowValue(shadows, shadow),
            .valid = true},
        .name = display_text::oneLine(record.deviceName.value_or(s.commonUnknownDevice())),
        .imei = record.id ? *record.id : s.deviceUnavailableImei(),
        .hasImei = record.id.has_value(),
        .expandable = record.id && record.camCount,
        .online = online,
        .statusLabel = deviceStatusLabel(online ? DeviceStatus::online : DeviceStatus::offline),
        .selected = selected,
    });
}

} // namespace

QList<DeviceRow> DeviceRowBuilder::build(const QString &customerId,
    const QList<hub::ApiDeviceInfoVo> &records, const ShadowsValue &shadows,
    const std::optional<QString> &selectedImei)
{
    if (customerId != m_customerId) {
        m_kept.clear();
        m_customerId = customerId;
    }
    ++m_build;
    QList<DeviceRow> rows;
    rows.reserve(records.size());
    // The rows of records without IMEI and the repeats of an IMEI are few and built anew each
    // time; the first row of each IMEI is kept for the next build.
    QHash<QString, int> repeats;
    int unavailable = 0;
    for (const hub::ApiDeviceInfoVo &record : records) {
        const hub::ApiDeviceShadowVo *shadow
            = record.id && shadows.hasValue() ? shadows.value().find(*record.id) : nullptr;
        const bool selected = record.id && selectedImei == record.id;
        if (!record.id) {
            rows.append(DeviceRow {QStringLiteral("-#%1").arg(unavailable++),
                content(customerId, record, shadows, shadow, selected)});
            continue;
        }
        auto kept = m_kept.find(*record.id);
        if (kept != m_kept.end() && kept->build == m_build) {
            const int occurrence = ++repeats[*record.id];
            rows.append(DeviceRow {*record.id + QLatin1Char('#') + QString::number(occurrence),
                content(customerId, record, shadows, shadow, selected)});
            continue;
        }
        if (kept == m_kept.end())
            kept = m_kept.insert(*record.id, Kept {});
        else if (unchanged(*kept->row.content, record, shadows, shadow, selected)) {
            kept->build = m_build;
            rows.append(kept->row);
            continue;
        }
        kept->row = DeviceRow {
            *record.id + QLatin1String("#0"), content(customerId, record, shadows, shadow, selected)};
        kept->build = m_build;
        rows.append(kept->row);
    }
    return rows;
}

} // namespace tolvex::devices
