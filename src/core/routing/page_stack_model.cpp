/*
 * Turns the router's page list into rows for QML. setPages works out what only the order of the
 * pages tells, covered and top, and stores it in each row; roleData then answers a role from its
 * row alone. A role must appear in both roleData and roleNames to reach a delegate.
 */
#include "core/routing/page_stack_model.h"

namespace tolvex::routing {

namespace {

QString kindName(PageKind kind)
{
    switch (kind) {
    case PageKind::Plain:
        return QStringLiteral("plain");
    case PageKind::Dialog:
        return QStringLiteral("dialog");
    case PageKind::Fade:
        return QStringLiteral("fade");
    case PageKind::Shell:
        return QStringLiteral("shell");
    case PageKind::Error:
        return QStringLiteral("error");
    }
    return {};
}

} // namespace

void PageStackModel::setPages(const QList<Page> &pages)
{
    QList<PageStackRow> next;
    bool opaqueAbove = false;
    // Runs from the top page down, so that opaqueAbove already accounts for the pages over this
    // one. For Shell, Plain, Dialog from bottom to top, the dialog is top, Plain stays uncovered
    // because a dialog is not opaque, and Shell is covered.
    for (qsizetype i = pages.size() - 1; i >= 0; --i) {
        next.prepend(PageStackRow{pages[i], opaqueAbove, i == pages.size() - 1});
        opaqueAbove = opaqueAbove || pages[i].kind != PageKind::Dialog;
    }
    // Rows are matched by page id, so a page must keep its id for its row to survive.
    setRows(std::move(next), [](const PageStackRow &row) { return row.page.id; });
}

QVariant PageStackModel::roleData(const PageStackRow &row, int role) const
{
    switch (role) {
    case PageIdRole:
        return row.page.id;
    case KindRole:
        return kindName(row.page.kind);
    case ViewRole:
        return row.page.view;
    case PathRole:
        return row.page.location.path;
    case QueryRole:
        return row.page.location.queryMap();
    case ExtraRole:
        return row.page.location.extraVariant();
    case ErrorTextRole:
        return row.page.errorText;
    case CoveredRole:
        return row.covered;
    case TopRole:
        return row.top;
    case BarrierColorRole:
        return row.page.kind == PageKind::Dialog ? QColor::fromRgba(kDialogBarrierColor) : QColor(Qt::transparent);
    case TransitionDurationRole:
        return row.page.kind == PageKind::Fade ? kFadeDurationMs : 0;
    }
    return {};
}

QHash<int, QByteArray> PageStackModel::roleNames() const
{
    return {
        {PageIdRole, "pageId"}, {KindRole, "kind"},   {ViewRole, "view"},
        {PathRole, "path"},     {QueryRole, "query"}, {ExtraRole, "extra"},
        {ErrorTextRole, "errorText"}, {CoveredRole, "covered"}, {TopRole, "topmost"},
        {BarrierColorRole, "barrierColor"}, {TransitionDurationRole, "transitionDuration"},
    };
}

} // namespace tolvex::routing
