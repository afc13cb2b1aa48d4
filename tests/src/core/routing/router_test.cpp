/*
 * Drives the router without a window and checks the page stack, the models a view would read and
 * the redirect's debug lines. In the first fixture a session value set by the test passes through
 * the state container to the listenable, which makes the router evaluate its redirect again; a
 * virtual clock decides when that happens. The second fixture swaps the application's routes for
 * ten plain ones and a table of redirects, to reach the limits of redirect chains. The last test
 * pins the order of the application's route table, on which the branch numbers used by the other
 * tests rest.
 */
#include "core/routing/router.h"
#include "core/routing/router_listenable.h"
#include "core/state/container.h"
#include "debug_lines.h"
#include "session_input.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QJSEngine>
#include <QSignalSpy>

using namespace tolvex;
using namespace tolvex::routing;
using state::AsyncValue;

namespace {

/// A router over the application's routes and the session listenable, as the root view has it.
class AppRouterTest : public ::testing::Test
{
protected:
    AppRouterTest()
    {
        // The signed-in state follows the test's own input, so setSession() can change it while a
        // router is running. The override is in place before the listen below first reads the
        // providers.
        container.overrideWith(signedInStateProvider, state::Provider<AsyncValue<bool>>([](state::Ref &ref) {
                                   return ref.watch(sessionInputProvider);
                               }));
        // The callback has nothing to do; the subscription is kept in a member so that the
        // listenable's provider stays listened to for the whole test.
        watch = container.listen(routerListenableProvider, [](const AsyncValue<bool> &) {});
    }

    // The router gets a reference and a pointer to the listenable, which the container owns, so it
    // must not outlive the fixture. Tests keep it in a local variable, which is gone before the
    // fixture's members are. The initial location is left at its default, the splash screen at
    // "/".
    std::unique_ptr<Router> start()
    {
        RouterListenable &listenable = container.notifier(routerListenableProvider);
        RouterConfig config;
        config.routes = appRoutes();
        config.redirect = [&listenable](const Location &location) { return listenable.redirect(location); };
        config.refreshListenable = &listenable;
        return std::make_unique<Router>(std::move(config));
    }
    // The new value reaches the router only as the virtual clock's turns are run. Both turns are
    // run here, so a test can check the stack straight after the call.
    void setSession(AsyncValue<bool> value)
    {
        container.notifier(sessionInputProvider).set(std::move(value));
        clock->runNextTurn();
        clock->runNextTurn();
    }
    // The shell is listed by its kind because its location changes with the branch shown; tests
    // that care about the branch check location() or currentIndex() as well.
    static QStringList paths(const Router &router)
    {
        QStringList paths;
        for (const Page &page : router.stack())
            paths.append(page.kind == PageKind::Shell ? QStringLiteral("shell") : page.location.path);
        return paths;
    }

    // The order of these members matters: the container is built from the clock, and the
    // subscription, declared last, is released before the container it came from.
    std::shared_ptr<state::VirtualClock> clock = std::make_shared<state::VirtualClock>();
    state::Container container{clock};
    state::Subscription watch;
};

TEST_F(AppRouterTest, start_sessionRecoveredSignedIn_splashThenDashboardWithTheirDebugLines)
{
    // Made before the router, so that the redirect run during construction is caught too. take()
    // also empties the list, as the second check expects only the new lines.
    DebugLines lines;
    auto router = start();
    EXPECT_EQ(paths(*router), QStringList{"/"});
    EXPECT_EQ(lines.take(), QStringList{"redirect 1 :/"});

    setSession(AsyncValue<bool>::data(true));
    EXPECT_EQ(paths(*router), QStringList{"shell"});
    EXPECT_EQ(router->location(), "/dashboard");
    EXPECT_EQ(router->shell()->currentIndex(), 1);
    // The redirect runs twice: for "/" it answers "/dashboard", then it is asked about
    // "/dashboard" itself and answers null, which ends the chain.
    EXPECT_EQ(lines.take(), (QStringList{"redirect 1 :/", "redirect 2 :true /", "redirect 3 :true /dashboard",
                                         "redirect 1 :/dashboard", "redirect 2 :true /dashboard",
                                         "redirect 5 :true null"}));
}

TEST_F(AppRouterTest, start_noSession_goesToSignInAndStaysThere)
{
    auto router = start();
    // Made after the router here, so the lines of its first redirect are not among those taken.
    DebugLines lines;
    setSession(AsyncValue<bool>::data(false));
    EXPECT_EQ(paths(*router), QStringList{"/login"});
    EXPECT_EQ(lines.take().last(), "redirect 4.1 :false null");
}

TEST_F(AppRouterTest, refresh_sessionChanges_movesBetweenSignInAndShellWithoutRebuildingTheRouter)
{
    auto router = start();
    setSession(AsyncValue<bool>::data(false));
    router->push(Location::parse("/locale"));
    EXPECT_EQ(paths(*router), (QStringList{"/login", "/locale"}));

    router->pop();
    // A session that is loading again leaves the sign-in screen where it is; it does not lead back
    // to the splash screen.
    setSession(AsyncValue<bool>::loading());
    EXPECT_EQ(paths(*router), QStringList{"/login"});
    setSession(AsyncValue<bool>::data(true));
    EXPECT_EQ(router->location(), "/dashboard");

    router->push(Location::parse("/settings"));
    // Signing out replaces the whole stack, so the pushed "/settings" goes together with the shell
    // beneath it.
    setSession(AsyncValue<bool>::data(false));
    EXPECT_EQ(paths(*router), QStringList{"/login"});
}

TEST_F(AppRouterTest, go_signedOutToShellOrDialog_leadsToSignIn)
{
    auto router = start();
    setSession(AsyncValue<bool>::data(false));
    router->go(Location::parse("/live"));
    EXPECT_EQ(paths(*router), QStringList{"/login"});
    router->go(Location::parse("/settings"));
    EXPECT_EQ(paths(*router), QStringList{"/login"});
}

TEST_F(AppRouterTest, goBranch_switchAndBack_keepsEachShownBranchBuilt)
{
    auto router = start();
    setSession(AsyncValue<bool>::data(true));
    BranchListModel *branches = router->shell()->branches();
    // The tester checks the model's consistency at every change it signals and, in Fatal mode,
    // aborts the run at the first broken rule. It needs no further calls.
    QAbstractItemModelTester tester(branches, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const quint64 shellPage = router->stack().first().id;
    auto built = [branches](int row) { return branches->index(row).data(BranchListModel::BuiltRole).toBool(); };

    // The shell starts on branch 1, so going to 2 and back shows two branches. Rows 1 and 2 are
    // then built, while row 0, never shown, is not; the unchanged page id shows that the shell was
    // not replaced on the way.
    router->shell()->goBranch(2);
    EXPECT_EQ(router->location(), "/live");
    router->shell()->goBranch(1);
    EXPECT_EQ(router->shell()->currentIndex(), 1);
    EXPECT_EQ(router->stack().first().id, shellPage);
    EXPECT_FALSE(built(0));
    EXPECT_TRUE(built(1));
    EXPECT_TRUE(built(2));
    EXPECT_TRUE(branches->index(1).data(BranchListModel::CurrentRole).toBool());
    EXPECT_FALSE(branches->index(2).data(BranchListModel::CurrentRole).toBool());

    // A new shell after signing out and in again starts with only its shown branch built.
    setSession(AsyncValue<bool>::data(false));
    // The lambda still reads the model fetched before the sign-out, so that model has to outlive
    // the shell page: only its built flags start over, while the page gets a new id.
    setSession(AsyncValue<bool>::data(true));
    EXPECT_NE(router->stack().first().id, shellPage);
    EXPECT_FALSE(built(2));
    EXPECT_TRUE(built(1));
}

TEST_F(AppRouterTest, push_dialogsAndFadePages_coverOnlyUnderOpaquePages)
{
    auto router = start();
    setSession(AsyncValue<bool>::data(true));
    PageStackModel *pages = router->pages();
    QAbstractItemModelTester tester(pages, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // A row counts as covered when an opaque page lies above it. The dialog's barrier is
    // translucent, so the shell under it must stay drawn; the fade page then covers both the
    // dialog and the shell.
    auto covered = [pages](int row) { return pages->index(row).data(PageStackModel::CoveredRole).toBool(); };

    router->push(Location::parse("/live-settings"));
    EXPECT_EQ(pages->index(1).data(PageStackModel::KindRole), "dialog");
    EXPECT_EQ(pages->index(1).data(PageStackModel::BarrierColorRole).value<QColor>().rgba(), 0x8A000000u);
    EXPECT_FALSE(covered(0));

    router->push(Location::parse("/live/fullscreen"));
    EXPECT_EQ(pages->index(2).data(PageStackModel::KindRole), "fade");
    EXPECT_EQ(pages->index(2).data(PageStackModel::TransitionDurationRole), 200);
    EXPECT_TRUE(covered(0));
    EXPECT_TRUE(covered(1));
    EXPECT_TRUE(pages->index(2).data(PageStackModel::TopRole).toBool());
}

TEST_F(AppRouterTest, push_confirmRouteWithQueryAndExtra_pageCarriesThem)
{
    auto router = start();
    setSession(AsyncValue<bool>::data(true));
    // The query travels in the location's text and the extra beside it as JSON. The page keeps
    // them apart: its path has no query, and both are read back as maps.
    router->push(Location::parse("/upload/task-create-confirm?imei=860000000000001",
                                 nlohmann::ordered_json{{"deviceName", "Truck 7"}, {"channel", 2}}));
    // Row 0 is the shell, so the pushed page is row 1.
    const QModelIndex top = router->pages()->index(1);
    EXPECT_EQ(top.data(PageStackModel::PathRole), "/upload/task-create-confirm");
    EXPECT_EQ(top.data(PageStackModel::QueryRole).toMap().value("imei"), "860000000000001");
    const QVariantMap extra = top.data(PageStackModel::ExtraRole).toMap();
    EXPECT_EQ(extra.value("deviceName"), "Truck 7");
    EXPECT_EQ(extra.value("channel").toInt(), 2);
}

TEST_F(AppRouterTest, pushNamed_extraFromQml_pageCarriesIt)
{
    auto router = start();
    setSession(AsyncValue<bool>::data(true));
    // QML hands a JavaScript object over as a script value.
    QJSEngine engine;
    // The outer parentheses make the script engine read the braces as an object; without them they
    // would open a block.
    const QJSValue segment = engine.evaluate(QStringLiteral("({deviceName: 'Truck 7', channelId: 2, tags: ['a']})"));
    router->pushNamed(QStringLiteral("/upload/task-create-confirm"), {{QStringLiteral("imei"), QStringLiteral("860000000000001")}},
                      QVariant::fromValue(segment));
    const QModelIndex top = router->pages()->index(1);
    ASSERT_EQ(top.data(PageStackModel::PathRole), "/upload/task-create-confirm");
    const QVariantMap extra = top.data(PageStackModel::ExtraRole).toMap();
    EXPECT_EQ(extra.value("deviceName"), "Truck 7");
    EXPECT_EQ(extra.value("channelId").toInt(), 2);
    // The conversion has to go into nested values as well: the script array arrives as a variant
    // list.
    EXPECT_EQ(extra.value("tags").toList(), QVariantList{QStringLiteral("a")});
}

TEST_F(AppRouterTest, pop_closedWithValue_pushAnswersThatValue)
{
    auto router = start();
    setSession(AsyncValue<bool>::data(true));
    QVariantList answers;
    auto remember = [&answers](const QVariant &value) { answers.append(value); };

    router->push(Location::parse("/download/task-create-confirm"), remember);
    // The argument is the value handed to the push's callback; the result only tells whether a
    // page was popped.
    EXPECT_TRUE(router->pop(true));
    router->push(Location::parse("/download/task-create-confirm"), remember);
    router->pop(false);
    router->push(Location::parse("/download/task-create-confirm"), remember);
    router->pop();
    // Leaving a page without popping it answers none too.
    router->push(Location::parse("/download/task-create-confirm"), remember);
    router->go(Location::parse("/replay"));

    // One answer for each push, in order: true, false, then two invalid variants, for the pop
    // without a value and for go(). A caller can therefore tell a page closed with false from one
    // left without an answer.
    ASSERT_EQ(answers.size(), 4);
    EXPECT_EQ(answers[0], QVariant(true));
    EXPECT_EQ(answers[1], QVariant(false));
    EXPECT_FALSE(answers[2].isValid());
    EXPECT_FALSE(answers[3].isValid());
    // With only the shell left there is nothing to pop: the call returns false and the stack stays
    // as it is.
    EXPECT_FALSE(router->pop(true));
    EXPECT_EQ(paths(*router), QStringList{"shell"});
}

TEST_F(AppRouterTest, push_unknownLocation_errorPageOverTheStackThatBackReturnsTo)
{
    auto router = start();
    setSession(AsyncValue<bool>::data(true));
    router->push(Location::parse("/settings"));
    // The ids are compared, not just the paths, because a page built anew would have the same path
    // but lose its state.
    QList<quint64> under;
    for (const Page &page : router->stack())
        under.append(page.id);

    router->push(Location::parse("/nowhere?x=1"));
    // The shell, "/settings" and the error page: an unknown location that is pushed leaves the
    // pages below in place, whereas go() puts the error page in place of the stack.
    ASSERT_EQ(router->stack().size(), 3);
    EXPECT_EQ(router->stack().last().kind, PageKind::Error);
    EXPECT_EQ(router->stack().last().errorText, "no routes for location: /nowhere?x=1");
    EXPECT_EQ(router->location(), "/nowhere?x=1");
    // The router evaluating its redirect again leaves the error page where it is.
    router->refresh();
    EXPECT_EQ(router->stack().size(), 3);

    EXPECT_TRUE(router->pop());
    QList<quint64> after;
    for (const Page &page : router->stack())
        after.append(page.id);
    EXPECT_EQ(after, under);
    EXPECT_EQ(router->location(), "/settings");
}

TEST_F(AppRouterTest, go_startFromTheErrorPage_redirectPicksTheScreen)
{
    auto router = start();
    setSession(AsyncValue<bool>::data(true));
    router->go(Location::parse("/nowhere"));
    ASSERT_EQ(router->stack().size(), 1);
    ASSERT_EQ(router->stack().first().kind, PageKind::Error);

    // "/" is a real route, so it replaces the error page, and with a signed-in session the
    // redirect leads on from there to "/dashboard".
    router->go(Location::parse("/"));
    EXPECT_EQ(paths(*router), QStringList{"shell"});
    EXPECT_EQ(router->location(), "/dashboard");
}

TEST_F(AppRouterTest, go_samePageWithNewQueryOrExtra_keepsThePageAndUpdatesItsRow)
{
    auto router = start();
    setSession(AsyncValue<bool>::data(false));
    PageStackModel *pages = router->pages();
    QAbstractItemModelTester tester(pages, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const quint64 signIn = router->stack().first().id;
    // The spy is attached after the sign-in screen is up, so it counts only what the go() below
    // changes.
    QSignalSpy changed(pages, &QAbstractItemModel::dataChanged);

    router->go(Location::parse("/login?user=ops", nlohmann::ordered_json{{"hint", 1}}));
    ASSERT_EQ(router->stack().size(), 1);
    EXPECT_EQ(router->stack().first().id, signIn);
    EXPECT_EQ(pages->index(0).data(PageStackModel::QueryRole).toMap().value("user"), "ops");
    EXPECT_EQ(pages->index(0).data(PageStackModel::ExtraRole).toMap().value("hint").toInt(), 1);
    ASSERT_EQ(changed.size(), 1);
    // The third argument of dataChanged lists the changed roles. Query and extra must arrive in
    // one signal that names both, so that a view updates the row once.
    const QList<int> roles = changed.first().at(2).value<QList<int>>();
    EXPECT_TRUE(roles.contains(PageStackModel::QueryRole));
    EXPECT_TRUE(roles.contains(PageStackModel::ExtraRole));
}

/// Routes "/0" to "/9"; the redirect follows the table given.
class RedirectChainTest : public ::testing::Test
{
protected:
    // The table is captured by value, so the redirect does not depend on the caller's copy. The
    // start at "/0" already runs through the redirects, so a chain from there has ended, in a page
    // or an error, by the time the router is returned.
    std::unique_ptr<Router> start(QHash<QString, QString> redirects)
    {
        RouterConfig config;
        for (int i = 0; i < 10; ++i)
            config.routes.append(Route{QStringLiteral("/%1").arg(i), {}, PageKind::Plain, QUrl(), {}});
        config.redirect = [redirects](const Location &location) -> std::optional<QString> {
            // A path that is not in the table needs no redirect, and the empty answer ends the
            // chain there.
            if (!redirects.contains(location.path))
                return std::nullopt;
            return redirects.value(location.path);
        };
        config.initialLocation = QStringLiteral("/0");
        return std::make_unique<Router>(std::move(config));
    }
    // chain(2) holds "/0" to "/1" and "/1" to "/2", so the router should end at the path numbered
    // by the length. The length must not exceed 9, as "/9" is the last route.
    static QHash<QString, QString> chain(int length)
    {
        QHash<QString, QString> redirects;
        for (int i = 0; i < length; ++i)
            redirects.insert(QStringLiteral("/%1").arg(i), QStringLiteral("/%1").arg(i + 1));
        return redirects;
    }
};

// Five is the longest chain that is followed to its end; together with the six below it fixes the
// limit from both sides.
TEST_F(RedirectChainTest, go_fiveRedirects_endsAtTheLastLocation)
{
    auto router = start(chain(5));
    ASSERT_EQ(router->stack().size(), 1);
    EXPECT_EQ(router->stack().first().kind, PageKind::Plain);
    EXPECT_EQ(router->location(), "/5");
}

TEST_F(RedirectChainTest, go_sixRedirects_showsTheErrorPage)
{
    // "/6" has a route of its own, so the error comes from the number of redirects and not from an
    // unknown location.
    auto router = start(chain(6));
    EXPECT_EQ(router->stack().first().kind, PageKind::Error);
    EXPECT_TRUE(router->stack().first().errorText.startsWith("too many redirects"));
}

TEST_F(RedirectChainTest, go_loopingRedirect_showsTheErrorPage)
{
    // "/0" lies outside the loop: the loop is noticed when "/2" leads to "/1" a second time, and
    // the text lists every step from the start up to that repeat.
    auto router = start({{"/0", "/1"}, {"/1", "/2"}, {"/2", "/1"}});
    EXPECT_EQ(router->stack().first().kind, PageKind::Error);
    EXPECT_EQ(router->stack().first().errorText, "redirect loop detected /0 => /1 => /2 => /1");
}

TEST_F(RedirectChainTest, go_unknownLocation_showsTheErrorPage)
{
    auto router = start({});
    router->go(Location::parse("/nowhere"));
    EXPECT_EQ(router->stack().first().kind, PageKind::Error);
    EXPECT_EQ(router->stack().first().errorText, "no routes for location: /nowhere");
}

TEST_F(RedirectChainTest, push_loopingRedirect_errorPageOverTheStack)
{
    // "/0" and "/1" are not in the table, so the start and the first push give plain pages. Only
    // the push of "/3" loops, which makes the error page the third on the stack, and a pop returns
    // to "/1".
    auto router = start({{"/3", "/4"}, {"/4", "/3"}});
    router->push(Location::parse("/1"));
    router->push(Location::parse("/3"));
    ASSERT_EQ(router->stack().size(), 3);
    EXPECT_EQ(router->stack().last().kind, PageKind::Error);
    EXPECT_EQ(router->stack().last().errorText, "redirect loop detected /3 => /4 => /3");
    EXPECT_TRUE(router->pop());
    EXPECT_EQ(router->location(), "/1");
}

TEST(AppRoutesTest, appRoutes_table_hasEighteenRoutesWithTheShellFourth)
{
    const QList<Route> &routes = appRoutes();
    // The checks below go by index, so a route added or moved in the table means changing the
    // numbers here as well.
    ASSERT_EQ(routes.size(), 18);
    EXPECT_EQ(routes[0].path, "/");
    EXPECT_EQ(routes[3].page, PageKind::Shell);
    QStringList branchPaths;
    for (const ShellBranch &branch : routes[3].branches)
        branchPaths.append(branch.path + u'@' + branch.navigatorKey->debugLabel());
    // The order of the branches is what goBranch() and currentIndex() count by: 1 is the dashboard
    // and 2 is live. Each path is joined with its navigator key's label because the two can
    // differ, as for the downloads.
    EXPECT_EQ(branchPaths, (QStringList{"/customers@customers", "/dashboard@dashboard", "/live@live",
                                        "/replay@replay", "/download-task-list@downloads"}));
    EXPECT_EQ(routes[13].page, PageKind::Fade);
    EXPECT_EQ(routes[15].path, "/locale");
    EXPECT_EQ(routes[16].name, "/upload/task-create-confirm");
    EXPECT_EQ(rootNavigatorKey().debugLabel(), "root");
}

} // namespace
