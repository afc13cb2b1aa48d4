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

/// The content would be built the same from these inputs. A record and shadow at the addresses
/// the content was last built or found unchanged from are those same objects; others are compared,
/// without copying them.
bool unchanged(const DeviceRowContent &content, const hub::ApiDeviceInfoVo &record,
    const ShadowsValue &shadows, const hub::ApiDeviceShadowVo *shadow, bool selected, bool sameAddresses)
{
    if (content.selected != selected || !shadows.hasValue() || !content.scope.shadow.isData())
        return false;
    if (sameAddresses)
        return true;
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

QList<DeviceRow> DeviceRowBuilder::build(const QString &customerId, const Records &records,
    const Shadows &shadows, const std::optional<QString> &selectedImei)
{
    if (customerId != m_customerId) {
        clear();
        m_customerId = customerId;
    }
    if (!records.sharesSource(m_records))
        m_keptByPlace.fill(-1, records.sourceSize());
    const quint64 previous = m_build++;
    QList<DeviceRow> rows;
    rows.reserve(records.size());
    // The rows of records without IMEI and the repeats of an IMEI are few and built anew each
    // time; the first row of each IMEI is kept for the next build.
    QHash<QString, int> repeats;
    int unavailable = 0;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const hub::ApiDeviceInfoVo &record = records.at(i);
        const hub::ApiDeviceShadowVo *shadow
            = record.id && shadows.hasValue() ? shadows.value().find(*record.id) : nullptr;
        const bool selected = record.id && selectedImei == record.id;
        if (!record.id) {
            rows.append(DeviceRow {QStringLiteral("-#%1").arg(unavailable++),
                content(customerId, record, shadows, shadow, selected)});
            continue;
        }
        Kept &kept = keptOf(record, records.placeAt(i));
        if (kept.build == m_build) {
            const int occurrence = ++repeats[*record.id];
            rows.append(DeviceRow {*record.id + QLatin1Char('#') + QString::number(occurrence),
                content(customerId, record, shadows, shadow, selected)});
            continue;
        }
        const bool sameAddresses = kept.build == previous && kept.record == &record && kept.shadow == shadow;
        if (!kept.row.content || !unchanged(*kept.row.content, record, shadows, shadow, selected, sameAddresses)) {
            kept.row = DeviceRow {
                *record.id + QLatin1String("#0"), content(customerId, record, shadows, shadow, selected)};
        }
        kept.build = m_build;
        kept.record = &record;
        kept.shadow = shadow;
        rows.append(kept.row);
    }
    m_records = records;
    m_shadows = shadows;
    return rows;
}

DeviceRowBuilder::Kept &DeviceRowBuilder::keptOf(const hub::ApiDeviceInfoVo &record, qsizetype place)
{
    qsizetype &index = m_keptByPlace[place];
    if (index < 0) {
        const auto found = m_keptByImei.constFind(*record.id);
        if (found != m_keptByImei.cend()) {
            index = *found;
        } else {
            index = m_kept.size();
            m_keptByImei.insert(*record.id, index);
            m_kept.append(Kept {});
        }
    }
    return m_kept[index];
}

void DeviceRowBuilder::clear()
{
    m_kept.clear();
    m_keptByImei.clear();
    m_keptByPlace.clear();
    // The places index the rows just dropped: the next build starts them again.
    m_records = Records();
}

} // namespace tolvex::devices
