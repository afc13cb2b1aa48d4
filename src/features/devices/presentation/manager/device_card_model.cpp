#include "device_card_model.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/constant/localization/intl.h"
#include "core/utils/display_text.h"
#include "core/utils/format.h"
#include "features/devices/domain/coordinate_text.h"
#include "features/devices/domain/device_location_type.h"
#include "features/devices/domain/device_position.h"
#include "features/devices/domain/device_status.h"
#include "features/profile/application/user_settings_provider.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QLoggingCategory>
#include <QTimer>

namespace tolvex::devices {

namespace {

const S &texts()
{
    return *state::requireNonNull(S::current(), "the localization object");
}

/// One timer for every card: relative times move on once a second, and a card changes only when
/// its phrase does, so an idle window draws nothing in between.
QTimer &secondTick()
{
    static QTimer *timer = [] {
        auto *t = new QTimer(QCoreApplication::instance());
        t->setInterval(1000);
        t->start();
        return t;
    }();
    return *timer;
}

/// Plain decimal text with at least one decimal: 45 reads "45.0".
QString decimalText(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

StatRow timeRow(const QString &kind, const QString &title, const QString &text,
    const std::optional<QString> &timeZone, bool utcShown, const QDateTime &now)
{
    StatRow row {.kind = kind, .icon = 0xE923, .title = title};
    QDateTime utc;
    try {
        utc = Format::parseApiStandard(text, true);
    } catch (const std::exception &) {
        // A report time in another form is shown as it came, as a plain value without a zone.
        row.value = display_text::oneLine(text);
        return row;
    }
    const bool zoned = timeZone && !timeZone->isEmpty();
    const bool local = zoned && !utcShown;
    row.value = Format::abbrDatetime(local ? Format::applyTimezone(utc, timeZone) : utc, now);
    row.unit = local ? *timeZone : QStringLiteral("UTC");
    row.trailing = Format::relativeTime(intl::defaultLocale(), utc.toLocalTime(), now);
    row.toggles = true;
    row.toolTip = utcShown ? texts().deviceConvertToLocal(timeZone.value_or(QString()))
                           : texts().deviceConvertToUtc();
    return row;
}

} // namespace

void StatListModel::setStats(QList<StatRow> rows)
{
    setRows(std::move(rows), [](const StatRow &row) { return row.kind; });
}

QHash<int, QByteArray> StatListModel::roleNames() const
{
    return {{KindRole, "kind"}, {IconRole, "glyph"}, {TitleRole, "title"}, {ValueRole, "value"},
        {UnitRole, "unit"}, {TrailingRole, "trailing"}, {IconRotationRole, "iconRotation"},
        {TogglesRole, "toggles"}, {ToolTipRole, "toolTip"}};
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
    case IconRotationRole:
        return row.iconRotation;
    case TogglesRole:
        return row.toggles;
    case ToolTipRole:
        return row.toolTip;
    }
    return {};
}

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
    watch(profile::userSettingsProvider,
        [this](const state::AsyncValue<std::optional<hub::ApiUserSetVo>> &settings) {
            // While the settings load or after they failed the card shows UTC.
            m_timeZone = settings.isData() && settings.value() ? settings.value()->timezone : std::nullopt;
            update();
        });
    connect(&secondTick(), &QTimer::timeout, this, [this] {
        ++m_seconds;
        emit secondsChanged();
        update();
    });
}

QList<StatRow> DeviceCardModel::statsFor(const hub::ApiDeviceDataVo &data,
    const std::optional<hub::ApiDeviceExpandVo> &expand, const std::optional<QString> &timeZone,
    bool utcShown, bool sexagesimalShown, const QDateTime &now)
{
    const S &s = texts();
    QList<StatRow> rows;
    if (const auto position = latLng(data)) {
        rows.append(StatRow {
            .kind = QStringLiteral("coordinates"),
            .icon = 0xF1DB,
            .title = s.deviceCoordinates(),
            .value = sexagesimalShown ? sexagesimalText(position->latitude, position->longitude)
                                      : Format::latlngToDecimal(position->latitude, position->longitude),
            .trailing = locationTypeLabel(locationTypeFromCode(data.type)),
            .toggles = true,
            .toolTip = sexagesimalShown ? s.deviceConvertToDecimal() : s.deviceConvertToSexagesimal(),
        });
    }
    if (expand && expand->reportTime)
        rows.append(timeRow(
            QStringLiteral("report"), s.deviceReport(), *expand->reportTime, timeZone, utcShown, now));
    if (data.course) {
        rows.append(StatRow {.kind = QStringLiteral("direction"),
            .icon = 0xE55D,
            .title = s.deviceDirection(),
            .value = Format::toDirection(double(*data.course)),
            .unit = QString::number(*data.course) + QStringLiteral("°"),
            .iconRotation = int(*data.course % 360)});
    }
    if (data.num) {
        rows.append(StatRow {.kind = QStringLiteral("satellites"),
            .icon = 0xEB3A,
            .title = s.deviceSatellites(),
            .value = QString::number(*data.num),
            .unit = s.deviceSatellitesUnit()});
    }
    if (data.address) {
        rows.append(StatRow {.kind = QStringLiteral("address"),
            .icon = 0xF1DB,
            .title = s.deviceAddress(),
            .value = *data.address});
    }
    if (data.speed) {
        rows.append(StatRow {.kind = QStringLiteral("speed"),
            .icon = 0xE9E4,
            .title = s.deviceSpeed(),
            .value = decimalText(*data.speed),
            .unit = QStringLiteral("km/h")});
    }
    if (data.odometer) {
        rows.append(StatRow {.kind = QStringLiteral("odometer"),
            .icon = 0xE940,
            .title = s.deviceOdometer(),
            .value = decimalText(*data.odometer),
            .unit = QStringLiteral("km")});
    }
    if (data.acc) {
        rows.append(StatRow {.kind = QStringLiteral("acc"),
            .icon = 0xEB1C,
            .title = s.deviceAcc(),
            .value = *data.acc == 1 ? s.deviceAccOn() : s.deviceAccOff()});
    }
    if (data.accUpdateTime) {
        rows.append(timeRow(
            QStringLiteral("accUpdate"), s.deviceAccUpdate(), *data.accUpdateTime, timeZone, utcShown, now));
    }
    if (data.voltage) {
        rows.append(StatRow {.kind = QStringLiteral("voltage"),
            .icon = 0xE1A3,
            .title = s.deviceVoltage(),
            .value = decimalText(*data.voltage),
            .unit = QStringLiteral("V")});
    }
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
    m_device = m_scope.valid && device.hasValue() ? std::optional(device.value()) : std::nullopt;
    const std::optional<hub::ApiDeviceShadowVo> shadow = m_scope.shownShadow();
    m_name = m_device ? display_text::oneLine(m_device->deviceName.value_or(s.deviceUnavailableName()))
                      : QString();
    m_imei = m_device ? m_device->id.value_or(s.deviceUnavailableImei()) : QString();
    m_model = m_device ? display_text::oneLine(m_device->deviceTypeNickName.value_or(
                  m_device->deviceType.value_or(s.deviceUnavailableModel())))
                       : QString();
    m_online = shadow && shadow->expand && shadow->expand->status.value_or(false);
    m_hasDeviceData = m_device && shadow && shadow->deviceData;
    m_mapSearchUrl.clear();
    if (m_hasDeviceData) {
        const auto position = latLng(*shadow->deviceData);
        if (position && m_device->id)
            m_mapSearchUrl = webMapSearchUrl(position->latitude, position->longitude);
        m_stats.setStats(statsFor(*shadow->deviceData, shadow->expand, m_timeZone, m_utcShown,
            m_sexagesimalShown, QDateTime::currentDateTime()));
    } else {
        m_stats.setStats({});
    }
    emit contentChanged();
}

QColor DeviceCardModel::statusColor() const
{
    return deviceStatusColor(m_online ? DeviceStatus::online : DeviceStatus::offline).value_or(QColor());
}

QString DeviceCardModel::statusLabel() const
{
    return deviceStatusLabel(m_online ? DeviceStatus::online : DeviceStatus::offline);
}

void DeviceCardModel::toggle(const QString &kind)
{
    if (kind == QLatin1String("coordinates"))
        m_sexagesimalShown = !m_sexagesimalShown;
    else if (kind == QLatin1String("report") || kind == QLatin1String("accUpdate"))
        m_utcShown = !m_utcShown;
    else
        return;
    update();
}

void DeviceCardModel::openMapSearch() const
{
    if (!m_mapSearchUrl.isEmpty())
        QDesktopServices::openUrl(m_mapSearchUrl);
}

} // namespace tolvex::devices
