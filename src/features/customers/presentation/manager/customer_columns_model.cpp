/*
 * Turns the selected customer into the browser's columns, and a column's customers into tiles.
 * CustomerColumnsModel watches the selection and builds one row per column; CustomerColumnModel
 * has inputs named like that row's roles, subscribes to the children of its customer and builds
 * the tiles from them. choose() hands a tile's customer to the controller, and the changed
 * selection comes back through the watches of both models. Inputs may be set before setUp(): they
 * are kept, and the subscription waits for it.
 */
#include "customer_columns_model.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/constant/localization/language_follow.h"
#include "core/utils/display_text.h"
#include "features/customers/application/selected_customer.h"
#include "features/customers/domain/customer_type.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCustomers, "tolvex.customers")

namespace tolvex::customers {

namespace {

// Looked up anew for each text, so whatever is built after a language switch uses the current
// localization object.
const S &texts()
{
    return *state::requireNonNull(S::current(), "the localization object");
}

} // namespace

void CustomerColumnListModel::setColumns(QList<CustomerColumnRow> rows)
{
    // Selected id and path prefix are not part of the key: a column whose marked customer changes
    // is still the same column.
    setRows(
        std::move(rows), [](const CustomerColumnRow &row) { return qMakePair(row.level, row.customerId); });
}

QHash<int, QByteArray> CustomerColumnListModel::roleNames() const
{
    return {{LevelRole, "level"}, {CustomerIdRole, "customerId"}, {PathPrefixRole, "pathPrefix"},
        {SelectedIdRole, "selectedId"}};
}

QVariant CustomerColumnListModel::roleData(const CustomerColumnRow &row, int role) const
{
    switch (role) {
    case LevelRole:
        return row.level;
    case CustomerIdRole:
        return row.customerId;
    case PathPrefixRole:
        return row.pathPrefix;
    case SelectedIdRole:
        return row.selectedId;
    }
    return {};
}

CustomerColumnsModel::CustomerColumnsModel(QObject *parent) : state::ViewModel(parent), m_columns(this) { }

// For the path [C1, C7] with C7 selected, level 0 marks C1 and level 1 lists the children of C1
// and marks C7. Level 2, the children of C7, follows only if C7 has sub-customers; its selected id
// is then empty.
QList<CustomerColumnRow> CustomerColumnsModel::columnsFor(
    const QStringList &path, const hub::ApiCustomerVo &selected)
{
    QList<CustomerColumnRow> columns;
    // value(0) gives empty text for an empty path, so the top level is there even without a
    // selection.
    columns.append({.level = 0, .customerId = {}, .pathPrefix = {}, .selectedId = path.value(0)});
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QString &id = path[i];
        // A true leaf is taken here as having sub-customers, and a missing one as having none.
        // Only the selected customer is tested; those above it on the path get their column
        // regardless.
        if (selected.id == id && !selected.leaf.value_or(false))
            continue;
        columns.append({.level = int(i + 1),
            .customerId = id,
            .pathPrefix = path.first(i + 1),
            .selectedId = path.value(i + 1)});
    }
    return columns;
}

void CustomerColumnsModel::setUp()
{
    // Path and customer together: watched apart, a choice would show a passing column for the
    // new path with the old customer.
    // The title's "Unknown" follows a language switch at once.
    l10n::followLanguage(this, [this] { update(); });
    watch(selectedCustomerProvider, [this](const SelectedCustomerState &selected) {
        m_path = selected.path;
        m_selected = selected.customer;
        update();
    });
}

void CustomerColumnsModel::update()
{
    // The columns are replaced before pathLengthChanged goes out, so a view that scrolls to the
    // end on that signal finds the new ones in place.
    m_columns.setColumns(columnsFor(m_path, m_selected));
    if (m_pathLength != m_path.size()) {
        m_pathLength = int(m_path.size());
        emit pathLengthChanged();
    }
    // The fallback text is evaluated even when the customer has a name, so the localization object
    // must exist by the first update.
    const QString title = display_text::oneLine(m_selected.customerName.value_or(texts().commonUnknown()));
    if (m_title != title) {
        m_title = title;
        emit titleChanged();
    }
}

void CustomerTileListModel::setTiles(QList<CustomerTileRow> rows)
{
    setRows(std::move(rows), [](const CustomerTileRow &row) { return row.key; });
}

QHash<int, QByteArray> CustomerTileListModel::roleNames() const
{
    return {{NameRole, "name"}, {TypeIconRole, "typeIcon"}, {TypeLabelRole, "typeLabel"},
        {HasChildrenRole, "hasChildren"}, {OnPathRole, "onPath"}, {CurrentRole, "current"},
        {SelectableRole, "selectable"}};
}

const CustomerTileRow *CustomerTileListModel::tile(int row) const
{
    return rowAt(row);
}

QVariant CustomerTileListModel::roleData(const CustomerTileRow &row, int role) const
{
    switch (role) {
    case NameRole:
        return row.name;
    case TypeIconRole:
        return row.typeIcon;
    case TypeLabelRole:
        return row.typeLabel;
    case HasChildrenRole:
        return row.hasChildren;
    case OnPathRole:
        return row.onPath;
    case CurrentRole:
        return row.current;
    case SelectableRole:
        // Worked out from the customer instead of being stored, with the same condition that
        // choose() applies.
        return row.customer.id.has_value();
    }
    return {};
}

CustomerColumnModel::CustomerColumnModel(QObject *parent) : state::ViewModel(parent), m_tiles(this) { }

CustomerColumnModel::~CustomerColumnModel() = default;

void CustomerColumnModel::setTopLevel(bool topLevel)
{
    // An unchanged value must not reach rebind(), which would drop the subscription and make a new
    // one.
    if (m_topLevel == topLevel)
        return;
    m_topLevel = topLevel;
    emit inputsChanged();
    rebind();
}

void CustomerColumnModel::setCustomerId(const QString &customerId)
{
    if (m_customerId == customerId)
        return;
    m_customerId = customerId;
    emit inputsChanged();
    rebind();
}

void CustomerColumnModel::setPathPrefix(const QStringList &pathPrefix)
{
    if (m_pathPrefix == pathPrefix)
        return;
    // Neither the tiles nor the subscription depend on the prefix; choose() reads it when a tile
    // is chosen.
    m_pathPrefix = pathPrefix;
    emit inputsChanged();
}

void CustomerColumnModel::setSelectedId(const QString &selectedId)
{
    if (m_selectedId == selectedId)
        return;
    m_selectedId = selectedId;
    emit inputsChanged();
    // Only the marks on the tiles change, so the children already held are used again.
    rebuildTiles();
}

QString CustomerColumnModel::errorText() const
{
    return m_failed ? texts().customerErrorLoading() : QString();
}

void CustomerColumnModel::setUp()
{
    // Set before rebind() is called below, which does nothing without it.
    m_setUp = true;
    // Names, type labels and the error follow a language switch at once.
    l10n::followLanguage(this, [this] {
        // The tiles hold finished texts and must be rebuilt, whereas errorText() is worked out on
        // reading and only needs the signal.
        rebuildTiles();
        if (m_failed)
            emit stateChanged();
    });
    watch(selectedCustomerProvider, [this](const SelectedCustomerState &selected) {
        m_currentId = selected.customerId;
        rebuildTiles();
    });
    // Keeps the controller alive while tiles are shown.
    watch(customerScreenControllerProvider, [](const auto &) {});
    rebind();
}

void CustomerColumnModel::rebind()
{
    if (!m_setUp)
        return;
    // The old subscription goes first, so that no late answer for the former customer can fill
    // this column.
    m_childWatch.clear();
    // An empty id is not taken for the top level, which has to be asked for through topLevel;
    // until then the column subscribes to nothing.
    if (!m_topLevel && m_customerId.isEmpty()) {
        qCWarning(lcCustomers) << "CustomerColumnModel: a column needs a customer id or the top level";
        return;
    }
    const auto children = customerChildrenProvider(
        CustomerChildrenKey {m_topLevel ? std::nullopt : std::optional(m_customerId)});
    m_childWatch.push_back(
        subscribe(children, [this](const state::AsyncValue<QList<hub::ApiCustomerVo>> &value) {
            // A refresh does not count as loading, so the column does not fall back to its loading
            // state for it.
            const bool loading = value.isLoading() && !value.isRefreshing();
            if (value.isError())
                qCDebug(lcCustomers).noquote() << "CustomerColumnModel:" << state::logText(value.error());
            // After an error the list is emptied, even if the value still carries earlier
            // children.
            m_children = value.hasValue() && !value.isError() ? value.value() : QList<hub::ApiCustomerVo>();
            // The tiles are rebuilt before stateChanged, so whoever reacts to the signal already
            // sees the matching tiles.
            rebuildTiles();
            if (loading != m_loading || value.isError() != m_failed) {
                m_loading = loading;
                m_failed = value.isError();
                emit stateChanged();
            }
        }));
}

// Builds all tiles anew from the children, the selected id, the current id and the language; a
// change to one of these has to end up here.
void CustomerColumnModel::rebuildTiles()
{
    QList<CustomerTileRow> rows;
    rows.reserve(m_children.size());
    QHash<QString, int> seen;
    for (const hub::ApiCustomerVo &child : m_children) {
        const CustomerType type = customerTypeFromValue(child.customerType);
        const QString id = child.id.value_or(QString());
        // Ids may be missing or repeat: the occurrence keeps keys unique.
        const int occurrence = seen[id]++;
        // onPath and current differ for ancestors: with C7 selected through [C1, C7], the tile of
        // C1 is on the path but not current, while that of C7 is both.
        rows.append(CustomerTileRow {
            .key = (child.id ? id : QStringLiteral("-")) + QLatin1Char('#') + QString::number(occurrence),
            .customer = child,
            .name = display_text::oneLine(child.customerName.value_or(texts().commonNotAvailable())),
            .typeIcon = int(customerTypeIcon(type)),
            .typeLabel = customerTypeLabel(type),
            .hasChildren = child.leaf.value_or(false),
            .onPath = child.id && !m_selectedId.isEmpty() && *child.id == m_selectedId,
            .current = child.id && *child.id == m_currentId,
        });
    }
    m_tiles.setTiles(std::move(rows));
}

void CustomerColumnModel::choose(int row)
{
    const CustomerTileRow *tile = m_tiles.tile(row);
    // Such a tile is ignored here, so the missing-id error of SelectedCustomer::select cannot come
    // from a click.
    if (!tile || !tile->customer.id)
        return;
    // Appends to a copy, leaving the input as it is: the prefix [C1] and a chosen C7 give [C1,
    // C7].
    const QStringList path = QStringList(m_pathPrefix) << *tile->customer.id;
    notifier(customerScreenControllerProvider).select(tile->customer, path);
}

} // namespace tolvex::customers
