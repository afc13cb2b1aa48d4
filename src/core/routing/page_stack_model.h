#pragma once

#include "core/routing/location.h"
#include "core/routing/route.h"
#include "core/state/row_list_model.h"

namespace tolvex::routing {

/// One page of the root navigator.
struct Page
{
    quint64 id = 0;
    PageKind kind = PageKind::Plain;
    QUrl view;
    Location location;
    /// Why the router failed, on its error page.
    QString errorText;
};

/// A page as the view that stacks them sees it.
struct PageStackRow
{
    Page page;
    /// An opaque page lies above: the view stays alive but is not drawn.
    bool covered = false;
    bool top = false;
};

/// The root navigator's pages, bottom to top, for the view that stacks them. A page keeps its
/// row (and so its view) for as long as it stays in the stack.
class PageStackModel : public state::RowListModel<PageStackRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The router owns its page stack")

public:
    enum Role {
        PageIdRole = Qt::UserRole + 1,
        KindRole,
        ViewRole,
        PathRole,
        QueryRole,
        ExtraRole,
        ErrorTextRole,
        CoveredRole,
        TopRole,
        BarrierColorRole,
        TransitionDurationRole,
    };

    using RowListModel::RowListModel;

    void setPages(const QList<Page> &pages);
    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant roleData(const PageStackRow &row, int role) const override;
};

} // namespace tolvex::routing
