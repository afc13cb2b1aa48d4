/*
 * Turns navigation requests into whole new page lists. For a location, resolve follows the
 * redirect and finds the route, then show, push or showError builds the list; setStack swaps it
 * in, updates the view's model and closes the pages that dropped out. Page ids tie this together:
 * the same id in the old and the new list means the same page, and m_closers holds a pushed page's
 * callback under its id.
 */
#include "core/routing/router.h"

#include <QJSEngine>
#include <QQmlEngine>

namespace tolvex::routing {

Router::Router(RouterConfig config, QObject *parent)
    : QObject(parent)
    , m_config(std::move(config))
    , m_shell(
          [this] {
              // m_config is declared before m_shell and so is already set when the branches are
              // read from it here.
              for (const Route &route : m_config.routes) {
                  if (route.page == PageKind::Shell)
                      return route.branches;
              }
              return QList<ShellBranch>{};
          }(),
          [this](int index, bool initialLocation) { goBranch(index, initialLocation); })
{
    if (m_config.refreshListenable)
        m_config.refreshListenable->addListener([this] { refresh(); });
    go(Location::parse(m_config.initialLocation));
}

Router::~Router()
{
    // The listener captures this and must not outlive the router. m_config, with what its
    // keepAlive holds, is destroyed only after this body.
    if (m_config.refreshListenable)
        m_config.refreshListenable->removeListener();
}

QString Router::location() const
{
    return currentLocation().uri();
}

Location Router::currentLocation() const
{
    // The stack is empty while the constructor's first go runs, when setStack asks for the
    // location before the change.
    if (m_stack.isEmpty())
        return Location::parse(m_config.initialLocation);
    const Page &top = m_stack.last();
    // The shell page itself carries a default location, "/", so the current branch's location is
    // the one to report.
    if (top.kind == PageKind::Shell && m_shell.currentIndex() >= 0)
        return m_shell.location(m_shell.currentIndex());
    return top.location;
}

void Router::go(const Location &location)
{
    show(resolve(location));
}

void Router::show(const Resolved &resolved)
{
    if (!resolved.target) {
        showError(resolved, ErrorPlacement::Alone);
        return;
    }
    const Target &target = *resolved.target;
    if (target.branch >= 0) {
        // shellPage comes first because it resets the shell when the stack has no shell page, and
        // that must not happen after the branch is shown.
        Page shell = shellPage();
        m_shell.show(target.branch, target.location);
        setStack({shell});
        return;
    }
    showAlone(makePage(target));
}

void Router::showAlone(Page page)
{
    // Going where the only page already is keeps that page (and its view's state); the view
    // hears the new location.
    if (m_stack.size() == 1 && m_stack.first().kind == page.kind && m_stack.first().view == page.view)
        page.id = m_stack.first().id;
    setStack({std::move(page)});
}

void Router::push(const Location &location, PageClosed onClosed)
{
    const Resolved resolved = resolve(location);
    if (!resolved.target) {
        showError(resolved, ErrorPlacement::OnTop);
        if (onClosed)
            onClosed({});
        return;
    }
    // A branch lives inside the shell and gets no page of its own on top, so there is nothing to
    // close later: the callback hears at once, with no value.
    if (resolved.target->branch >= 0) {
        show(resolved);
        if (onClosed)
            onClosed({});
        return;
    }
    Page page = makePage(*resolved.target);
    // Stored before page is moved into the stack, while its id can still be read.
    if (onClosed)
        m_closers.insert(page.id, std::move(onClosed));
    QList<Page> stack = m_stack;
    stack.append(std::move(page));
    setStack(std::move(stack));
}

bool Router::pop(const QVariant &value)
{
    if (m_stack.size() <= 1)
        return false;
    QList<Page> stack = m_stack;
    const quint64 closed = stack.takeLast().id;
    // The closer is taken out before setStack, which would otherwise find the page gone and call
    // it with no value. It runs after the stack has changed, so a callback that navigates starts
    // from the new stack.
    PageClosed closer = m_closers.take(closed);
    setStack(std::move(stack));
    if (closer)
        closer(value);
    return true;
}

void Router::goBranch(int index, bool initialLocation)
{
    if (index < 0 || index >= m_shell.count())
        return;
    go(initialLocation ? Location::parse(m_shell.branch(index).path) : m_shell.location(index));
}

void Router::refresh()
{
    // Only the top location is tested, but a changed answer replaces the whole stack. If the
    // redirect now sends "/login" to "/dashboard", the target differs from the current location
    // and show opens it, dropping any pushed pages.
    const Location current = currentLocation();
    const Resolved resolved = resolve(current);
    // An error page stays, with what lies under it, while its location still cannot be shown.
    if (resolved.target ? resolved.target->location == current
                        : !m_stack.isEmpty() && m_stack.last().kind == PageKind::Error)
        return;
    show(resolved);
}

void Router::go(const QString &uri, const QVariant &extra)
{
    go(Location::parse(uri, jsonFromVariant(extra)));
}

void Router::push(const QString &uri, const QVariant &extra, const QJSValue &onClosed)
{
    PageClosed closer;
    if (onClosed.isCallable()) {
        // A page closed without a value passes undefined to the script, so a test such as
        // confirmed === true fails as it should for a dismissed dialog.
        closer = [this, onClosed](const QVariant &value) {
            QJSEngine *engine = qjsEngine(this);
            QJSValue callback = onClosed;
            callback.call({value.isValid() && engine ? engine->toScriptValue(value) : QJSValue()});
        };
    }
    push(Location::parse(uri, jsonFromVariant(extra)), std::move(closer));
}

void Router::pushNamed(const QString &name, const QVariantMap &query, const QVariant &extra, const QJSValue &onClosed)
{
    for (const Route &route : m_config.routes) {
        // Unnamed routes are skipped first, so that an empty name cannot open one of them.
        if (route.name.isEmpty() || route.name != name)
            continue;
        Location location = Location::parse(route.path);
        // QVariantMap iterates in key order, so { b: 2, a: 1 } is appended as a, then b.
        for (auto it = query.begin(); it != query.end(); ++it)
            location.query.append({it.key(), it.value().toString()});
        push(location.uri(), extra, onClosed);
        return;
    }
    showError({std::nullopt, Location::parse(name), QStringLiteral("no route named %1").arg(name)},
              ErrorPlacement::OnTop);
}

// Asks the redirect again after each hop until it answers none, then matches the last location. A
// hop carries only text, so the extra of the requested location is lost once redirected. Failures
// return the location first asked for, not the one reached.
Router::Resolved Router::resolve(const Location &requested) const
{
    QStringList chain{requested.uri()};
    Location current = requested;
    int redirects = 0;
    while (m_config.redirect) {
        const std::optional<QString> next = m_config.redirect(current);
        if (!next)
            break;
        Location redirected = Location::parse(*next);
        // The chain starts with the requested location, so a redirect to itself is a loop too:
        // "/a" answered by "/a" gives "/a => /a".
        if (chain.contains(redirected.uri())) {
            chain.append(redirected.uri());
            return {std::nullopt, requested,
                    QStringLiteral("redirect loop detected %1").arg(chain.join(QStringLiteral(" => ")))};
        }
        chain.append(redirected.uri());
        // With a limit of 5, the fifth redirect still passes and the sixth makes the count 6 and
        // fails.
        if (++redirects > m_config.redirectLimit)
            return {std::nullopt, requested,
                    QStringLiteral("too many redirects %1").arg(chain.join(QStringLiteral(" => ")))};
        current = std::move(redirected);
    }
    if (std::optional<Target> target = match(current))
        return {std::move(target), {}, {}};
    return {std::nullopt, requested, QStringLiteral("no routes for location: %1").arg(current.uri())};
}

std::optional<Router::Target> Router::match(const Location &location) const
{
    // The first match in route order wins. Paths are compared whole and without the query, which
    // stays in the target's location.
    for (const Route &route : m_config.routes) {
        if (route.page == PageKind::Shell) {
            if (const int branch = m_shell.indexOf(location.path); branch >= 0)
                return Target{location, &route, branch};
        } else if (route.path == location.path) {
            return Target{location, &route, -1};
        }
    }
    return std::nullopt;
}

Page Router::makePage(const Target &target)
{
    return Page{++m_lastPageId, target.route->page, target.route->view, target.location, {}};
}

Page Router::shellPage()
{
    // Returning the existing page with its id keeps the shell's view alive across branch changes.
    // Otherwise the shell starts afresh under a new id.
    for (const Page &page : m_stack) {
        if (page.kind == PageKind::Shell)
            return page;
    }
    m_shell.reset();
    for (const Route &route : m_config.routes) {
        if (route.page == PageKind::Shell)
            return Page{++m_lastPageId, PageKind::Shell, route.view, {}, {}};
    }
    return {};
}

void Router::showError(const Resolved &failed, ErrorPlacement placement)
{
    qWarning().noquote() << "Router:" << failed.error;
    Page page{++m_lastPageId, PageKind::Error, QUrl(QStringLiteral("qrc:/qt/qml/Tolvex/Core/Routing/RouteErrorPage.qml")),
              failed.requested, failed.error};
    if (placement == ErrorPlacement::Alone) {
        showAlone(std::move(page));
        return;
    }
    QList<Page> stack = m_stack;
    stack.append(std::move(page));
    setStack(std::move(stack));
}

void Router::setStack(QList<Page> stack)
{
    const QString before = location();
    // Closers of dropped pages are moved out of m_closers here but called last, once the stack and
    // model are in place, so a callback may navigate again without being called twice.
    QList<PageClosed> left;
    for (const Page &page : m_stack) {
        const bool kept = std::any_of(stack.begin(), stack.end(), [&page](const Page &p) { return p.id == page.id; });
        if (!kept && m_closers.contains(page.id))
            left.append(m_closers.take(page.id));
    }
    m_stack = std::move(stack);
    m_pagesModel.setPages(m_stack);
    if (location() != before)
        emit locationChanged();
    // Pages left without being popped close with no value.
    for (const PageClosed &closer : left)
        closer({});
}

} // namespace tolvex::routing
