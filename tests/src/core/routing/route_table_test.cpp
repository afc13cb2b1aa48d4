#include "core/routing/route.h"

#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSet>

using namespace tolvex::routing;

namespace {

/// Every view the route table names: the top-level routes' and the shell branches'.
QList<std::pair<QString, QUrl>> routedViews()
{
    QList<std::pair<QString, QUrl>> views;
    for (const Route &route : appRoutes()) {
        if (route.page == PageKind::Shell) {
            views.append({QStringLiteral("(shell)"), route.view});
            for (const ShellBranch &branch : route.branches)
                views.append({branch.path, branch.view});
        } else {
            views.append({route.path, route.view});
        }
    }
    return views;
}

// Each location opens its own feature's screen: the view compiles with every module of the
// application importable, and none is a stand-in of the routing module.
TEST(RouteTableTest, everyLocation_showsAFeatureScreenThatCompiles)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QSet<QString> paths;
    for (const auto &[path, view] : routedViews()) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(paths.contains(path)) << "one route per location";
        paths.insert(path);
        EXPECT_FALSE(view.path().startsWith(u"/qt/qml/Tolvex/Core/Routing/")) << view.toString().toStdString();
        QQmlComponent component(&engine, view);
        EXPECT_EQ(component.status(), QQmlComponent::Ready) << component.errorString().toStdString();
    }
    EXPECT_TRUE(paths.contains(QStringLiteral("/replay")));
    EXPECT_TRUE(paths.contains(QStringLiteral("/replay/fullscreen")));
}

} // namespace
