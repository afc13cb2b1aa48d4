/*
 * Turns the scope of one device into the texts, flags and stat rows that a detail card binds to.
 * The shown content is recomputed as a whole in update(), which a new scope, a change of language
 * and the end of setUp() lead to. There statsFor() builds the rows afresh, translated texts
 * included, and StatListModel takes them in under their kind. While there is no container,
 * update() returns at once, so a scope set that early is only stored until a later update.
 */
#include "device_card_model.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/constant/localization/language_follow.h"
#include "core/utils/display_text.h"
#include "core/utils/format.h"
#include "features/devices/domain/device_location_type.h"
#include "features/devices/domain/device_position.h"
#include "features/devices/domain/device_status.h"
#include "second_tick.h"

#include <QTimer>

namespace tolvex::devices {

namespace {

// Looks the object up on each call, so the rebuild after a change of language reads the current
// texts.
const S &texts()
{
    return *state::requireNonNull(S::current(), "the localization object");
}

// The kind ends up as the row's key in setStats(), so it has to be unique within one list;
// statsFor() appends each kind at most once.
StatRow statRow(const char *kind, const char *view, int icon, const QString &title)
{
    StatRow row;
    row.kind = QString::fromLatin1(kind);
    row.view = QString::fromLatin1(view);
    row.icon = icon;
    row.title = title;
    return row;
}

StatRow plainRow(const char *kind, int icon, const QString &title, const QString &value,
    const QString &unit = QString())
{
    StatRow row = statRow(kind, "plain", icon, title);
    row.value = value;
    row.unit = unit;
    return row;
}

StatRow timeRow(const char *kind, const QString &title, const QString &time)
{
    StatRow row = statRow(kind, "time", 0xE923, title);
    row.time = time;
    return row;
}

} // namespace

void StatListModel::setStats(QList<StatRow> rows)
{
    setRows(std::move(rows), [](const StatRow &row) { return row.kind; });
}

QHash<int, QByteArray> StatListModel::roleNames() const
{
    // QML delegates bind to these strings, not to the enum names: IconRole, for one, is read as
    // "glyph".
    return {{KindRole, "kind"}, {IconRole, "glyph"}, {TitleRole, "title"}, {ValueRole, "value"},
        {UnitRole, "unit"}, {TrailingRole, "trailing"}, {ViewRole, "view"}, {TimeRole, "time"},
        {LatitudeRole, "latitude"}, {LongitudeRole, "longitude"}, {CourseRole, "course"}};
}

QVariant StatListModel::roleData(const StatRow &row, int role) const
{
    switch (role) {
    case KindRole:
        return row.kind;
    case IconRole:
        return row.icon;
    case TitleRole:
        return row.title;
    case ValueRole:
        return row.value;
    case UnitRole:
        return row.unit;
    case TrailingRole:
        return row.trailing;
    case ViewRole:
        return row.view;
    case TimeRole:
        return row.time;
    case LatitudeRole:
        return row.latitude;
    case LongitudeRole:
        return row.longitude;
    case CourseRole:
        return row.course;
    }
    // A role outside the enum gives an invalid QVariant, which QML sees as undefined.
    return {};
}

// The stats are a member and a child at once: the member is destroyed before the QObject base
// deletes its children, and leaves the child list then, so it is not deleted twice.
DeviceCardModel::DeviceCardModel(QObject *parent) : state::ViewModel(parent), m_stats(this) { }

DeviceCardModel::~DeviceCardModel() = default;

void DeviceCardModel::setScope(const DeviceScope &scope)
{
    if (m_scope == scope)
        return;
    m_scope = scope;
    emit scopeChanged();
    update();
}

void DeviceCardModel::setUp()
{
    // With this as the context object the connection to the shared timer ends with the card. The
    // count is of ticks received, not of time measured.
    connect(&secondTick(), &QTimer::timeout, this, [this] {
        ++m_seconds;
        emit secondsChanged();
    });
    // The stored name, model and stat rows hold translated texts, so a new language needs a full
    // update and not just a signal.
    l10n::followLanguage(this, [this] { update(); });
    update();
}

QList<StatRow> DeviceCardModel::statsFor(
    const hub::ApiDeviceDataVo &data, const std::optional<hub::ApiDeviceExpandVo> &expand)
{
    const S &s = texts();
    QList<StatRow> rows;
    if (const auto position = latLng(data)) {
        StatRow row = statRow("coordinates", "coordinates", 0xF1DB, s.deviceCoordinates());
        row.latitude = position->latitude;
        row.longitude = position->longitude;
        row.trailing = locationTypeLabel(locationTypeFromCode(data.type));
        rows.append(row);
    }
    if (expand && expand->reportTime)
        rows.append(timeRow("report", s.deviceReport(), *expand->reportTime));
    if (data.course) {
        StatRow row = statRow("direction", "direction", 0xE55D, s.deviceDirection());
        row.course = *data.course;
        rows.append(row);
    }
    // The tests ask whether a value is present, not whether it differs from zero: a device with 0
    // satellites or a speed of 0 still gets its row.
    if (data.num)
        rows.append(plainRow("satellites", 0xEB3A, s.deviceSatellites(), QString::number(*data.num),
            s.deviceSatellitesUnit()));
    if (data.address)
        rows.append(plainRow("address", 0xF1DB, s.deviceAddress(), *data.address));
    if (data.speed)
        rows.append(
            plainRow("speed", 0xE9E4, s.deviceSpeed(), Format::decimal(*data.speed), QStringLiteral("km/h")));
    if (data.odometer)
        rows.append(plainRow(
            "odometer", 0xE940, s.deviceOdometer(), Format::decimal(*data.odometer), QStringLiteral("km")));
    // Only 1 reads as on; 0 or any other code present reads as off, and no code leaves the row
    // out.
    if (data.acc)
        rows.append(plainRow("acc", 0xEB1C, s.deviceAcc(), *data.acc == 1 ? s.deviceAccOn() : s.deviceAccOff()));
    if (data.accUpdateTime)
        rows.append(timeRow("accUpdate", s.deviceAccUpdate(), *data.accUpdateTime));
    if (data.voltage)
        rows.append(plainRow(
            "voltage", 0xE1A3, s.deviceVoltage(), Format::decimal(*data.voltage), QStringLiteral("V")));
    return rows;
}

void DeviceCardModel::update()
{
    if (!container())
        return;
    const S &s = texts();
    const auto &device = m_scope.device;
    // A failure after data keeps the data shown; one without earlier data shows nothing.
    m_loading = m_scope.valid && device.isLoading() && !device.hasValue();
    // With an invalid scope both the loading flag and the record are cleared, so the card is
    // neither loading nor has a device.
    m_device = m_scope.valid && device.hasValue() ? std::optional(device.value()) : std::nullopt;
    const std::optional<hub::ApiDeviceShadowVo> shadow = m_scope.shownShadow();
    // A record without a name shows the "unavailable" text, while no record at all gives an empty
    // string.
    m_name = m_device ? display_text::oneLine(m_device->deviceName.value_or(s.deviceUnavailableName()))
                      : QString();
    m_imei = m_device ? m_device->id.value_or(s.deviceUnavailableImei()) : QString();
    // The nickname comes first, then the type, then the "unavailable" text. Only an absent value
    // falls through; a nickname that is present but empty is kept.
    m_model = m_device ? display_text::oneLine(m_device->deviceTypeNickName.value_or(
                  m_device->deviceType.value_or(s.deviceUnavailableModel())))
                       : QString();
    // A missing shadow, expand record or status counts as offline. This does not depend on the
    // device record.
    m_online = shadow && shadow->expand && shadow->expand->status.value_or(false);
    // This flag also guards the dereferences of the shadow and its data in the next statement, so
    // its conditions must keep covering both.
    m_hasDeviceData = m_device && shadow && shadow->deviceData;
    m_stats.setStats(m_hasDeviceData ? statsFor(*shadow->deviceData, shadow->expand) : QList<StatRow>());
    // One signal serves all content properties, so it comes last, when every field and the rows
    // agree with each other.
    emit contentChanged();
}

QColor DeviceCardModel::statusColor() const
{
    // Chosen from m_online just as in statusLabel(), so colour and label stay in step; a status
    // without a colour gives an invalid QColor.
    return deviceStatusColor(m_online ? DeviceStatus::online : DeviceStatus::offline).value_or(QColor());
}

QString DeviceCardModel::statusLabel() const
{
    return deviceStatusLabel(m_online ? DeviceStatus::online : DeviceStatus::offline);
}

} // namespace tolvex::devices
