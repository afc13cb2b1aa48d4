#pragma once

#include "core/routing/branch_shell.h"
#include "core/routing/listenable.h"
#include "core/routing/page_stack_model.h"

#include <QJSValue>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tolvex::routing {

/// Answers the location to open instead of the given one, or none to stay.
using Redirect = std::function<std::optional<QString>(const Location &location)>;
/// Gets the value a pushed page closed with: true/false from a confirm dialog, an invalid
/// QVariant for none (closed by its close button, the barrier or by leaving it).
using PageClosed = std::function<void(const QVariant &value)>;

struct RouterConfig
{
    QList<Route> routes;
    Redirect redirect;
    /// Notifies when the redirect must be evaluated again for the current location.
    Listenable *refreshListenable = nullptr;
    /// Redirects allowed in one chain; one more, or a location met twice, is an error.
    int redirectLimit = 5;
    QString initialLocation = QStringLiteral("/");
    /// What the router keeps alive for its own life (the watch of its listenable).
    std::shared_ptr<void> keepAlive;
};

/// The path-based router: the root navigator's page stack, the stateful shell and the redirect.
/// Every move (go, push, pop, branch switch, refresh) ends in one new page stack. Screens reach
/// the application's router in QML as the singleton AppRouter:
///
///     AppRouter.push("/settings")
///     AppRouter.pushNamed("/upload/task-create-confirm", { imei: imei }, segment,
///                         confirmed => { if (confirmed === true) ... })
///     AppRouter.pop(true)
///     AppRouter.go("/dashboard")
///     AppRouter.shell.goBranch(2)
class Router : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AppRouter)
    QML_SINGLETON
    // Typed as the plain model: QML tooling cannot follow the template base of PageStackModel.
    Q_PROPERTY(QAbstractItemModel *pages READ pagesForViews CONSTANT)
    Q_PROPERTY(BranchShell *shell READ shell CONSTANT)
    /// The current location's text (the top page's, or the current branch's under the shell).
    Q_PROPERTY(QString location READ location NOTIFY locationChanged)

public:
    /// Starts at config.initialLocation, redirects included.
    explicit Router(RouterConfig config, QObject *parent = nullptr);
    ~Router() override;

    /// The application's router over the state container installed on engine (defined by the
    /// App's routing set-up).
    static Router *create(QQmlEngine *engine, QJSEngine *scriptEngine);

    PageStackModel *pages() { return &m_pagesModel; }
    QAbstractItemModel *pagesForViews() { return &m_pagesModel; }
    BranchShell *shell() { return &m_shell; }
    QString location() const;
    const QList<Page> &stack() const { return m_stack; }

    /// Replaces the page stack with location's.
    void go(const Location &location);
    /// Puts location's page on top; onClosed gets the value it closes with. A shell branch
    /// location is shown like go(); a location that cannot be shown puts the error page on top.
    void push(const Location &location, PageClosed onClosed = {});
    /// Closes the top page with value (none when invalid); false when only one page is left.
    Q_INVOKABLE bool pop(const QVariant &value = {});
    /// Shows shell branch index at its last location, or at its own when initialLocation.
    void goBranch(int index, bool initialLocation);
    /// Evaluates the redirect again for the current location.
    void refresh();

    Q_INVOKABLE void go(const QString &uri, const QVariant &extra = {});
    Q_INVOKABLE void push(const QString &uri, const QVariant &extra = {}, const QJSValue &onClosed = {});
    /// Opens the route called name with query values and extra.
    Q_INVOKABLE void pushNamed(const QString &name, const QVariantMap &query = {}, const QVariant &extra = {},
                               const QJSValue &onClosed = {});

signals:
    void locationChanged();

private:
    struct Target
    {
        Location location;
        const Route *route = nullptr;
        int branch = -1;
    };
    struct Resolved
    {
        std::optional<Target> target;
        /// Without a target: the location asked for and why it cannot be shown.
        Location requested;
        QString error;
    };
    /// Where the error page goes: over the stack (a push, so that back returns to it) or in
    /// its place.
    enum class ErrorPlacement { OnTop, Alone };
    Resolved resolve(const Location &requested) const;
    /// Makes the resolved location's pages the stack.
    void show(const Resolved &resolved);
    std::optional<Target> match(const Location &location) const;
    Location currentLocation() const;
    Page makePage(const Target &target);
    /// Makes page the only one, keeping the page there when it shows the same view.
    void showAlone(Page page);
    Page shellPage();
    void showError(const Resolved &failed, ErrorPlacement placement);
    void setStack(QList<Page> stack);

    RouterConfig m_config;
    BranchShell m_shell;
    PageStackModel m_pagesModel;
    QList<Page> m_stack;
    QHash<quint64, PageClosed> m_closers;
    quint64 m_lastPageId = 0;
};

} // namespace tolvex::routing
