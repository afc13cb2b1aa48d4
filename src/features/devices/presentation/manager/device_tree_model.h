#pragma once

#include "core/state/row_list_model.h"
#include "core/state/view_model.h"
#include "device_rows.h"

#include <QtQml/qqmlregistration.h>

namespace tolvex::devices {

/// Device rows, updated in place by key.
class DeviceRowListModel : public state::RowListModel<DeviceRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("device lists own their rows")

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        ScopeRole,
        NameRole,
        ImeiRole,
        HasImeiRole,
        ExpandableRole,
        OnlineRole,
        SelectedRole,
        StatusColorRole,
        StatusLabelRole,
    };

    using RowListModel::RowListModel;
    void setDevices(QList<DeviceRow> rows);
    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant roleData(const DeviceRow &row, int role) const override;
};

/// A list of the selected customer's devices (the tree: those that pass the status filter;
/// the search: those that match the query) with loading, error and refresh states. A refresh
/// keeps the rows shown; only a first load or another customer shows the loading view.
class DeviceListModel : public tolvex::state::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    /// Which devices: the tree's filtered ones or the search's matches.
    Q_PROPERTY(Source source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    /// "Error: " and the failure's first line, or empty text.
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(int count READ count NOTIFY stateChanged)
    /// A pull-to-refresh waits for the device records.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(tolvex::devices::DeviceRowListModel *devices READ devices CONSTANT)

public:
    enum class Source { Filtered, Query };
    Q_ENUM(Source)

    explicit DeviceListModel(QObject *parent = nullptr);
    ~DeviceListModel() override;

    Source source() const { return m_source; }
    void setSource(Source source);
    bool loading() const { return m_loading; }
    QString errorText() const { return m_errorText; }
    int count() const { return int(m_devices.rowCount()); }
    bool refreshing() const { return m_refreshing; }
    DeviceRowListModel *devices() { return &m_devices; }

    /// Fetches the device records again (not the shadows); rows stay until the new ones come.
    Q_INVOKABLE void refresh();
    /// Selects the device of the row, with no channel; rows without IMEI select nothing.
    Q_INVOKABLE void select(int row);

signals:
    void sourceChanged();
    void stateChanged();
    void refreshingChanged();

protected:
    void setUp() override;

private:
    void rebind();
    void update();
    void reword();
    void setRefreshing(bool refreshing);

    Source m_source = Source::Filtered;
    bool m_setUp = false;
    QString m_customerId;
    state::AsyncValue<FilteredList<hub::ApiDeviceInfoVo>> m_records
        = state::AsyncValue<FilteredList<hub::ApiDeviceInfoVo>>::loading();
    state::AsyncValue<ImeiMap<hub::ApiDeviceShadowVo>> m_shadows
        = state::AsyncValue<ImeiMap<hub::ApiDeviceShadowVo>>::loading();
    std::optional<QString> m_selectedImei;
    bool m_loading = true;
    QString m_errorText;
    bool m_refreshing = false;
    DeviceRowBuilder m_rowBuilder;
    DeviceRowListModel m_devices;
    std::optional<state::Subscription> m_customerWatch;
    std::vector<state::Subscription> m_customerWatches;
};

} // namespace tolvex::devices
