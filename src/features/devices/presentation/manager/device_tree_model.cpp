/*
 * Turns a customer's device records, their shadows and the selected IMEI into the rows of a list
 * model. setUp follows the session and, while someone is signed in, the selected customer; a new
 * customer or source makes rebind replace the data subscriptions. Records, shadows and selection
 * are each stored in a member and followed by update, which builds the rows from all three
 * together, so they may arrive in any order. Nothing is bound or built while the customer id is
 * empty.
 */
#include "device_tree_model.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/constant/localization/language_follow.h"
#include "core/utils/display_text.h"
#include "features/authentication/application/auth_controller.h"
#include "features/customers/application/selected_customer.h"
#include "features/devices/application/device_filters.h"
#include "features/devices/application/device_records.h"
#include "features/devices/application/device_selection.h"
#include "features/devices/domain/device_status.h"

#include <QDebug>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDeviceViews, "tolvex.devices.views")

namespace tolvex::devices {

namespace {

const S &texts()
{
    return *state::requireNonNull(S::current(), "the localization object");
}

} // namespace

void DeviceRowListModel::setDevices(QList<DeviceRow> rows)
{
    // The key tells which new row continues a present one; it is returned by reference so that the
    // string is not copied for each row.
    setRows(std::move(rows), [](const DeviceRow &row) -> const QString & { return row.key; });
}

QHash<int, QByteArray> DeviceRowListModel::roleNames() const
{
    return {{KeyRole, "key"}, {ScopeRole, "scope"}, {NameRole, "name"}, {ImeiRole, "imei"},
        {HasImeiRole, "hasImei"}, {ExpandableRole, "expandable"}, {OnlineRole, "online"}, {SelectedRole, "selected"},
        {StatusColorRole, "statusColor"}, {StatusLabelRole, "statusLabel"}};
}

QVariant DeviceRowListModel::roleData(const DeviceRow &deviceRow, int role) const
{
    const DeviceRowContent &row = *deviceRow.content;
    switch (role) {
    case KeyRole:
        return deviceRow.key;
    case ScopeRole:
        return QVariant::fromValue(row.scope);
    case NameRole:
        return row.name;
    case ImeiRole:
        return row.imei;
    case HasImeiRole:
        return row.hasImei;
    case ExpandableRole:
        return row.expandable;
    case OnlineRole:
        return row.online;
    case SelectedRole:
        return row.selected;
    case StatusColorRole:
        return deviceStatusColor(row.online ? DeviceStatus::online : DeviceStatus::offline)
            .value_or(QColor());
    case StatusLabelRole:
        return row.statusLabel;
    }
    return {};
}

DeviceListModel::DeviceListModel(QObject *parent) : state::ViewModel(parent), m_devices(this) { }

DeviceListModel::~DeviceListModel() = default;

void DeviceListModel::setSource(Source source)
{
    if (m_source == source)
        return;
    m_source = source;
    emit sourceChanged();
    rebind();
}

void DeviceListModel::setUp()
{
    // Set before the watches: rebind does nothing without it, and the customer watch below calls
    // rebind. A source set earlier is only stored.
    m_setUp = true;
    // The rows word their fallbacks ("Unknown Device", "Unavailable IMEI") and status labels again.
    l10n::followLanguage(this, [this] { reword(); });
    watch(globalDeviceSelectedControllerProvider, [this](const DeviceSelectedState &selection) {
        // A change of channel within the same device leaves the rows as they are.
        if (m_selectedImei == selection.imei)
            return;
        m_selectedImei = selection.imei;
        update();
    });
    // The selection exists only while someone is signed in; the shell outlives a sign-out.
    watch(auth::authControllerProvider, [this](const auth::AuthController::Session &session) {
        // A session that holds no data counts as signed out, as does one without an id.
        const bool signedIn = session.isData() && session.value() && session.value()->id;
        if (!signedIn) {
            m_customerWatch.reset();
            m_customerWatches.clear();
            // With the id empty, update and refresh do nothing, and the next sign-in binds again
            // even for the same customer.
            m_customerId.clear();
            return;
        }
        // Later session values while signed in keep the one customer subscription.
        if (m_customerWatch)
            return;
        m_customerWatch = subscribe(
            customers::selectedCustomerProvider, [this](const customers::SelectedCustomerState &customer) {
                if (m_customerId == customer.customerId)
                    return;
                m_customerId = customer.customerId;
                qDebug().noquote() << "DeviceTree: customerId" << m_customerId;
                rebind();
            });
    });
}

void DeviceListModel::rebind()
{
    if (!m_setUp || m_customerId.isEmpty())
        return;
    // Drops the subscriptions of the former customer or source, whose values would otherwise still
    // overwrite the members. m_customerWatch is held apart from them because this may run inside
    // its callback.
    m_customerWatches.clear();
    // The watch that would have ended a running refresh has just been dropped.
    setRefreshing(false);
    const auto listen = [&](const auto &provider, auto onValue) {
        m_customerWatches.push_back(subscribe(provider, std::move(onValue)));
    };
    const auto records = m_source == Source::Filtered ? deviceInfosFilteredSharedProvider(m_customerId)
                                                      : deviceInfosFilteredByQuerySharedProvider(m_customerId);
    listen(records, [this](const state::AsyncValue<FilteredDeviceInfos> &value) {
        m_records = value;
        update();
    });
    if (m_source == Source::Filtered) {
        listen(deviceShadowsFilteredMapProvider(m_customerId),
            [this](const state::AsyncValue<DeviceShadowsMap> &value) {
                m_shadows = value;
                update();
            });
        // Keeps the 30 s refresh of the shadows going while the tree is shown.
        listen(deviceShadowsProvider(m_customerId), [](const state::AsyncValue<DeviceShadows> &) {});
    } else {
        listen(
            deviceShadowsMapProvider(m_customerId), [this](const state::AsyncValue<DeviceShadowsMap> &value) {
                m_shadows = value;
                update();
            });
    }
    // These unfiltered records are what refresh invalidates, so their next value that is not
    // loading, a failure included, ends the refresh.
    listen(deviceInfosProvider(m_customerId), [this](const state::AsyncValue<DeviceInfos> &value) {
        if (!value.isLoading())
            setRefreshing(false);
    });
}

void DeviceListModel::update()
{
    if (m_customerId.isEmpty())
        return;
    const bool loading = !m_records.hasValue() && m_records.isLoading();
    QString error;
    if (m_records.isError()) {
        qCDebug(lcDeviceViews).noquote() << "DeviceListModel:" << state::logText(m_records.error());
        error = texts().commonErrorLabel(display_text::firstLine(m_records.errorText()));
    }
    // Taken before setDevices, as count reads the model's rows: going from 3 rows to 4 emits
    // stateChanged even when loading and error stay equal.
    const int before = count();
    // An error shows no rows, even if earlier records are still held.
    m_devices.setDevices(m_records.hasValue() && !m_records.isError()
            ? m_rowBuilder.build(m_customerId, m_records.value(), m_shadows, m_selectedImei)
            : QList<DeviceRow>());
    if (loading != m_loading || error != m_errorText || before != count()) {
        m_loading = loading;
        m_errorText = error;
        emit stateChanged();
    }
}

void DeviceListModel::reword()
{
    // Without this the builder would hand back unchanged rows with the former language's words.
    m_rowBuilder.clear();
    update();
}

void DeviceListModel::setRefreshing(bool refreshing)
{
    if (m_refreshing == refreshing)
        return;
    m_refreshing = refreshing;
    emit refreshingChanged();
}

void DeviceListModel::refresh()
{
    if (m_customerId.isEmpty())
        return;
    // Set first, so that a result delivered during the invalidation can already end it.
    setRefreshing(true);
    requireContainer().invalidate(deviceInfosProvider(m_customerId));
}

void DeviceListModel::select(int row)
{
    // The scope's IMEI is checked, not the row's text, which holds a replacement wording when the
    // record has none.
    const DeviceRow *device = m_devices.rowAt(row);
    if (!device || !device->content->scope.imei)
        return;
    notifier(globalDeviceSelectedControllerProvider).select(std::nullopt, device->content->scope.imei);
}

} // namespace tolvex::devices
