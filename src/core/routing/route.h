#pragma once

#include "core/routing/navigator_key.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QUrl>

namespace tolvex::routing {

/// How a route's view is shown.
enum class PageKind {
    /// Covers what lies below, with the default page transition.
    Plain,
    /// A modal dialog over the current screen, above a barrier that closes it when tapped.
    Dialog,
    /// Cross-fades in and out; opaque.
    Fade,
    /// The stateful shell whose branches hold the main sections.
    Shell,
    /// The router's error page (no route, redirect loop or limit).
    Error,
};

/// Barrier under every dialog page: black at 54 % opacity.
inline constexpr QRgb kDialogBarrierColor = 0x8A000000;
/// Forward and backward duration of the fade page, in milliseconds.
inline constexpr int kFadeDurationMs = 200;

/// One branch of the shell: its navigator, the one route it holds and that route's view.
struct ShellBranch
{
    const NavigatorKey *navigatorKey = nullptr;
    QString path;
    QUrl view;
};

/// One top-level route: a location with its page kind and view, or the shell (no path, its
/// branches instead).
struct Route
{
    QString path;
    /// Name to open the route by; empty for unnamed routes.
    QString name;
    PageKind page = PageKind::Plain;
    QUrl view;
    QList<ShellBranch> branches;
};

/// The application's eighteen top-level routes in their order; the shell is the fourth.
const QList<Route> &appRoutes();

} // namespace tolvex::routing
