#pragma once

#include "core/routing/location.h"
#include "core/routing/route.h"
#include "core/state/row_list_model.h"

#include <functional>

namespace tolvex::routing {

/// One branch as the indexed stack sees it.
struct BranchRow
{
    QString label;
    QString path;
    QUrl view;
    bool built = false;
    bool current = false;
};

/// The shell's branches for the indexed stack that shows them: each branch's view, whether it
/// was built (first shown) and whether it is the current one.
class BranchListModel : public state::RowListModel<BranchRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The branch shell owns its branch list")

public:
    enum Role {
        LabelRole = Qt::UserRole + 1,
        PathRole,
        ViewRole,
        BuiltRole,
        CurrentRole,
    };

    using RowListModel::RowListModel;
    void setBranches(QList<BranchRow> rows);
    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant roleData(const BranchRow &row, int role) const override;
};

/// The router's stateful shell: knows the current branch (0 to 4), switches branches through the
/// router, and keeps every branch's last location. A branch is built when first shown and kept
/// while another one shows; a new shell (after leaving it, for example at sign-out) starts with
/// none built.
class BranchShell : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The router owns its branch shell")
    /// The branch shown, or -1 before the first is.
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    // Typed as the plain model: QML tooling cannot follow the template base of BranchListModel.
    Q_PROPERTY(QAbstractItemModel *branches READ branchesForViews CONSTANT)

public:
    /// navigate(index, initialLocation) asks the router to show a branch.
    BranchShell(QList<ShellBranch> branches, std::function<void(int, bool)> navigate, QObject *parent = nullptr);

    int currentIndex() const { return m_currentIndex; }
    BranchListModel *branches() { return &m_model; }
    QAbstractItemModel *branchesForViews() { return &m_model; }
    int count() const { return int(m_branches.size()); }
    const ShellBranch &branch(int index) const { return m_branches.at(index).route; }

    /// Shows branch index; initialLocation returns it to its route's own location.
    Q_INVOKABLE void goBranch(int index, bool initialLocation = false);

    /// The branch holding path, or -1.
    int indexOf(const QString &path) const;
    /// Where branch index was last, or its route's location before it was shown.
    Location location(int index) const;
    /// Router side: makes branch index current at location, building it if it was never shown.
    void show(int index, const Location &location);
    /// Router side: forgets every branch (a new shell).
    void reset();

signals:
    void currentIndexChanged();

private:
    struct Branch
    {
        ShellBranch route;
        std::optional<Location> location;
    };
    void publish();

    QList<Branch> m_branches;
    std::function<void(int, bool)> m_navigate;
    BranchListModel m_model;
    int m_currentIndex = -1;
};

} // namespace tolvex::routing
