#pragma once

#include "core/state/row_list_model.h"
#include "core/state/view_model.h"
#include "features/devices/domain/device_scope.h"

#include <QColor>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace tolvex::devices {

/// One stat card of the device card, all of its texts made.
struct StatRow
{
    /// Which stat ("coordinates", "report", ...): the row's key and what a tap flips.
    QString kind {};
    int icon = 0;
    QString title {};
    QString value {};
    QString unit {};
    /// Text at the end of the first line (location type, relative time), or empty.
    QString trailing {};
    /// Degrees the icon is turned by (the heading).
    int iconRotation = 0;
    /// A tap flips the card's form; its tooltip says into what.
    bool toggles = false;
    QString toolTip {};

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
        IconRotationRole,
        TogglesRole,
        ToolTipRole,
    };

    using RowListModel::RowListModel;
    void setStats(QList<StatRow> rows);
    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant roleData(const StatRow &row, int role) const override;
};

/// The detail card of the device of `scope`: identity, status and the last reported data as
/// stat cards. Times show the user's zone or UTC, the position sexagesimal or decimal; a tap
/// on those cards flips the form, which lasts as long as the card. Relative times follow a
/// shared one-second tick and change the card only when their phrase changes.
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
    /// The web map search for the position; empty without a valid position or IMEI.
    Q_PROPERTY(QUrl mapSearchUrl READ mapSearchUrl NOTIFY contentChanged)
    Q_PROPERTY(bool canSearchMap READ canSearchMap NOTIFY contentChanged)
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
    QUrl mapSearchUrl() const { return m_mapSearchUrl; }
    bool canSearchMap() const { return !m_mapSearchUrl.isEmpty(); }
    int seconds() const { return m_seconds; }

    /// Flips the form of the stat card of kind (times: local or UTC; position: sexagesimal or decimal).
    Q_INVOKABLE void toggle(const QString &kind);
    /// Opens mapSearchUrl in the browser.
    Q_INVOKABLE void openMapSearch() const;

    /// The stat cards of data, device and shown forms; `now` places the relative times.
    static QList<StatRow> statsFor(const hub::ApiDeviceDataVo &data,
        const std::optional<hub::ApiDeviceExpandVo> &expand, const std::optional<QString> &timeZone,
        bool utcShown, bool sexagesimalShown, const QDateTime &now);

signals:
    void scopeChanged();
    void contentChanged();
    void secondsChanged();

protected:
    void setUp() override;

private:
    void update();

    DeviceScope m_scope;
    std::optional<QString> m_timeZone;
    std::optional<hub::ApiDeviceInfoVo> m_device;
    bool m_loading = true;
    QString m_name;
    QString m_imei;
    QString m_model;
    bool m_online = false;
    bool m_hasDeviceData = false;
    QUrl m_mapSearchUrl;
    bool m_utcShown = false;
    bool m_sexagesimalShown = true;
    StatListModel m_stats;
    int m_seconds = 0;
};

} // namespace tolvex::devices
