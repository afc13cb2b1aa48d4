#pragma once

#include "core/state/row_list_model.h"
#include "core/state/view_model.h"
#include "features/devices/domain/device_scope.h"

#include <QColor>
#include <QtQml/qqmlregistration.h>

namespace tolvex::devices {

/// One stat card of the device card. Plain cards come with all of their texts; the time,
/// coordinates and direction cards with what they show, which they word themselves.
struct StatRow
{
    /// Which stat ("coordinates", "report", ...): the row's key.
    QString kind;
    /// The card that shows it: "plain", "time", "coordinates" or "direction".
    QString view;
    int icon = 0;
    QString title;
    QString value;
    QString unit;
    /// Text at the end of the first line (the location type), or empty.
    QString trailing;
    /// The service's time text of a time card.
    QString time;
    double latitude = 0;
    double longitude = 0;
    /// The course of the direction card, in whole degrees.
    qint64 course = 0;

    bool operator==(const StatRow &) const = default;
};

class StatListModel : public state::RowListModel<StatRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("DeviceCardModel owns its stats")

public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        IconRole,
        TitleRole,
        ValueRole,
        UnitRole,
        TrailingRole,
        ViewRole,
        TimeRole,
        LatitudeRole,
        LongitudeRole,
        CourseRole,
    };

    using RowListModel::RowListModel;
    void setStats(QList<StatRow> rows);
    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant roleData(const StatRow &row, int role) const override;
};

/// The detail card of the device of `scope`: identity, status and the last reported data as
/// stat cards, in the order the card shows them. The time, coordinates and direction cards keep
/// their own forms (StatTimeCardModel, StatCoordinatesCardModel, StatDirectionCardModel), so a
/// tap on one never flips another.
class DeviceCardModel : public tolvex::state::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tolvex::devices::DeviceScope scope READ scope WRITE setScope NOTIFY scopeChanged)
    /// No device record yet.
    Q_PROPERTY(bool loading READ loading NOTIFY contentChanged)
    /// A record to show (a failure without earlier data shows nothing).
    Q_PROPERTY(bool hasDevice READ hasDevice NOTIFY contentChanged)
    Q_PROPERTY(QString name READ name NOTIFY contentChanged)
    Q_PROPERTY(QString imei READ imei NOTIFY contentChanged)
    Q_PROPERTY(QString model READ model NOTIFY contentChanged)
    Q_PROPERTY(bool online READ online NOTIFY contentChanged)
    /// The colour of the shown status.
    Q_PROPERTY(QColor statusColor READ statusColor NOTIFY contentChanged)
    Q_PROPERTY(QString statusLabel READ statusLabel NOTIFY contentChanged)
    /// The shadow carries device data: the stat area is shown.
    Q_PROPERTY(bool hasDeviceData READ hasDeviceData NOTIFY contentChanged)
    Q_PROPERTY(tolvex::devices::StatListModel *stats READ stats CONSTANT)
    /// The record carries the IMEI: the coordinates card shows the mini map.
    Q_PROPERTY(bool hasImei READ hasImei NOTIFY contentChanged)
    /// The seconds of the shared tick since the card was set up. The header's mesh moves on with
    /// them, in the same frame as the times: an idle window with a card open draws once a second
    /// at most.
    Q_PROPERTY(int seconds READ seconds NOTIFY secondsChanged)

public:
    explicit DeviceCardModel(QObject *parent = nullptr);
    ~DeviceCardModel() override;

    DeviceScope scope() const { return m_scope; }
    void setScope(const DeviceScope &scope);
    bool loading() const { return m_loading; }
    bool hasDevice() const { return m_device.has_value(); }
    QString name() const { return m_name; }
    QString imei() const { return m_imei; }
    QString model() const { return m_model; }
    bool online() const { return m_online; }
    QColor statusColor() const;
    QString statusLabel() const;
    bool hasDeviceData() const { return m_hasDeviceData; }
    StatListModel *stats() { return &m_stats; }
    bool hasImei() const { return m_device && m_device->id; }
    int seconds() const { return m_seconds; }

    /// The stat cards of a device's data, one for each value present.
    static QList<StatRow> statsFor(
        const hub::ApiDeviceDataVo &data, const std::optional<hub::ApiDeviceExpandVo> &expand);

signals:
    void scopeChanged();
    void contentChanged();
    void secondsChanged();

protected:
    void setUp() override;

private:
    void update();

    DeviceScope m_scope;
    std::optional<hub::ApiDeviceInfoVo> m_device;
    bool m_loading = true;
    QString m_name;
    QString m_imei;
    QString m_model;
    bool m_online = false;
    bool m_hasDeviceData = false;
    StatListModel m_stats;
    int m_seconds = 0;
};

} // namespace tolvex::devices
