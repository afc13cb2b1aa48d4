/*
 * Keeps each branch's last location and the current index, and mirrors them into the list model
 * that the views read. A switch begins in goBranch(), which changes no state and only calls the
 * navigate function; show() is what makes a branch current. show() and reset() publish the new
 * rows before they emit currentIndexChanged, so a listener finds the model up to date.
 */
#include "core/routing/branch_shell.h"

namespace tolvex::routing {

void BranchListModel::setBranches(QList<BranchRow> rows)
{
    setRows(std::move(rows), [](const BranchRow &row) { return row.label; });
}

QVariant BranchListModel::roleData(const BranchRow &row, int role) const
{
    switch (role) {
    case LabelRole:
        return row.label;
    case PathRole:
        return row.path;
    case ViewRole:
        return row.view;
    case BuiltRole:
        return row.built;
    case CurrentRole:
        return row.current;
    }
    return {};
}

QHash<int, QByteArray> BranchListModel::roleNames() const
{
    return {{LabelRole, "label"}, {PathRole, "path"}, {ViewRole, "view"}, {BuiltRole, "built"}, {CurrentRole, "current"}};
}

BranchShell::BranchShell(QList<ShellBranch> branches, std::function<void(int, bool)> navigate, QObject *parent)
    : QObject(parent)
    , m_navigate(std::move(navigate))
{
    for (ShellBranch &branch : branches)
        m_branches.append(Branch{std::move(branch), std::nullopt});
    publish();
}

void BranchShell::goBranch(int index, bool initialLocation)
{
    // This also drops the -1 that indexOf() returns for an unknown path.
    if (index < 0 || index >= count())
        return;
    m_navigate(index, initialLocation);
}

int BranchShell::indexOf(const QString &path) const
{
    for (int i = 0; i < count(); ++i) {
        // The whole path must match: "/live/fullscreen" does not find the branch "/live".
        if (m_branches[i].route.path == path)
            return i;
    }
    return -1;
}

Location BranchShell::location(int index) const
{
    const Branch &branch = m_branches.at(index);
    return branch.location ? *branch.location : Location::parse(branch.route.path);
}

void BranchShell::show(int index, const Location &location)
{
    // Having a location is what publish() reports as built. The index is not checked here, so the
    // caller must pass a valid one.
    m_branches[index].location = location;
    const bool changed = m_currentIndex != index;
    m_currentIndex = index;
    publish();
    if (changed)
        emit currentIndexChanged();
}

void BranchShell::reset()
{
    for (Branch &branch : m_branches)
        branch.location.reset();
    // Resetting a shell that shows no branch still publishes but emits nothing.
    const bool changed = m_currentIndex != -1;
    m_currentIndex = -1;
    publish();
    if (changed)
        emit currentIndexChanged();
}

void BranchShell::publish()
{
    QList<BranchRow> rows;
    for (int i = 0; i < count(); ++i) {
        const Branch &branch = m_branches[i];
        rows.append({branch.route.navigatorKey->debugLabel(), branch.route.path, branch.route.view,
                     branch.location.has_value(), i == m_currentIndex});
    }
    m_model.setBranches(std::move(rows));
}

} // namespace tolvex::routing
