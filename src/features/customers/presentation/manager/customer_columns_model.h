#pragma once

#include "core/state/row_list_model.h"
#include "core/state/view_model.h"
#include "tolvex/hub/records.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tolvex::customers {

/// One column of the customer browser: whose children it lists and what choosing one selects.
struct CustomerColumnRow
{
    /// The column's place from the left; with the customer id it keys the column, so a choice
    /// keeps the columns left of it.
    int level = 0;
    /// Whose children are listed; empty for the top level (the account's own customer).
    QString customerId;
    /// The ids a choice in this column is reached through, before the chosen one's own id.
    QStringList pathPrefix;
    /// The id on the selected path within this column, or empty text.
    QString selectedId;

    bool operator==(const CustomerColumnRow &) const = default;
};

/// The columns of the browser, left to right.
class CustomerColumnListModel : public state::RowListModel<CustomerColumnRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("CustomerColumnsModel owns its columns")

public:
    enum Role { LevelRole = Qt::UserRole + 1, CustomerIdRole, PathPrefixRole, SelectedIdRole };

    using RowListModel::RowListModel;
    void setColumns(QList<CustomerColumnRow> rows);
    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant roleData(const CustomerColumnRow &row, int role) const override;
};

/// The column tree of the customer browser: the top level, then one column per customer on the
/// selected path, except the selected customer when it has no sub-customers. The title is the
/// selected customer's name.
class CustomerColumnsModel : public tolvex::state::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tolvex::customers::CustomerColumnListModel *columns READ columns CONSTANT)
    /// How many ids the selected path holds; the row scrolls to its end when it changes.
    Q_PROPERTY(int pathLength READ pathLength NOTIFY pathLengthChanged)
    /// The selected customer's name, or "Unknown".
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)

public:
    explicit CustomerColumnsModel(QObject *parent = nullptr);

    CustomerColumnListModel *columns() { return &m_columns; }
    int pathLength() const { return m_pathLength; }
    QString title() const { return m_title; }

    /// The columns for a path and the selected customer (the rule above).
    static QList<CustomerColumnRow> columnsFor(const QStringList &path, const hub::ApiCustomerVo &selected);

signals:
    void pathLengthChanged();
    void titleChanged();

protected:
    void setUp() override;

private:
    void update();

    CustomerColumnListModel m_columns;
    QStringList m_path;
    hub::ApiCustomerVo m_selected;
    int m_pathLength = 0;
    QString m_title;
};

/// One customer tile of a column.
struct CustomerTileRow
{
    /// The child's place among its siblings; with the id it keys the tile (ids may be missing).
    QString key;
    hub::ApiCustomerVo customer;
    QString name;
    int typeIcon = 0;
    QString typeLabel;
    /// The customer has sub-customers.
    bool hasChildren = false;
    /// On the selected path.
    bool onPath = false;
    /// The selected customer itself.
    bool current = false;

    bool operator==(const CustomerTileRow &) const = default;
};

class CustomerTileListModel : public state::RowListModel<CustomerTileRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("CustomerColumnModel owns its tiles")

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        TypeIconRole,
        TypeLabelRole,
        HasChildrenRole,
        OnPathRole,
        CurrentRole,
        SelectableRole,
    };

    using RowListModel::RowListModel;
    void setTiles(QList<CustomerTileRow> rows);
    QHash<int, QByteArray> roleNames() const override;
    const CustomerTileRow *tile(int row) const;

protected:
    QVariant roleData(const CustomerTileRow &row, int role) const override;
};

/// One column: the children of `customerId` (the top level while `topLevel`), shown loading,
/// failed or as tiles; choosing a tile selects that customer through `pathPrefix`.
class CustomerColumnModel : public tolvex::state::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool topLevel READ topLevel WRITE setTopLevel NOTIFY inputsChanged)
    Q_PROPERTY(QString customerId READ customerId WRITE setCustomerId NOTIFY inputsChanged)
    Q_PROPERTY(QStringList pathPrefix READ pathPrefix WRITE setPathPrefix NOTIFY inputsChanged)
    Q_PROPERTY(QString selectedId READ selectedId WRITE setSelectedId NOTIFY inputsChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    /// "Error loading customers" after a failed fetch, else empty text.
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(tolvex::customers::CustomerTileListModel *tiles READ tiles CONSTANT)

public:
    explicit CustomerColumnModel(QObject *parent = nullptr);
    ~CustomerColumnModel() override;

    bool topLevel() const { return m_topLevel; }
    void setTopLevel(bool topLevel);
    QString customerId() const { return m_customerId; }
    void setCustomerId(const QString &customerId);
    QStringList pathPrefix() const { return m_pathPrefix; }
    void setPathPrefix(const QStringList &pathPrefix);
    QString selectedId() const { return m_selectedId; }
    void setSelectedId(const QString &selectedId);
    bool loading() const { return m_loading; }
    QString errorText() const;
    CustomerTileListModel *tiles() { return &m_tiles; }

    /// Selects the customer of the tile; tiles of customers without an id are not selectable.
    Q_INVOKABLE void choose(int row);

signals:
    void inputsChanged();
    void stateChanged();

protected:
    void setUp() override;

private:
    void rebind();
    void rebuildTiles();

    bool m_topLevel = false;
    QString m_customerId;
    QStringList m_pathPrefix;
    QString m_selectedId;
    bool m_setUp = false;
    bool m_loading = true;
    bool m_failed = false;
    QList<hub::ApiCustomerVo> m_children;
    QString m_currentId;
    CustomerTileListModel m_tiles;
    std::vector<state::Subscription> m_childWatch;
};

} // namespace tolvex::customers
