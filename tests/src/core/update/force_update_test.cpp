/*
 * Drives the update client and its controller against a local test hub that serves the version
 * manifest. The client tests fetch the manifest, compare its required version with the running one
 * and read the download URL that the fetch leaves behind. The controller tests put such a client
 * behind the controller, wait on the event loop for its update flag and record the URLs it would
 * open. Both groups share one fixture, whose hub has to listen before a manifest URL is built from
 * its origin. The last test only creates the QML component.
 */
#include "core/update/desktop_force_update_client.h"
#include "core/update/force_update_controller.h"

#include "testhub/test_hub.h"

#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

#include <optional>

namespace {

using tolvex::update::DesktopForceUpdateClient;
using tolvex::update::ForceUpdateController;

/// Runs task to its end on the event loop and answers its result.
template<class T> T resultOf(tolvex::state::Task<T> task)
{
    std::optional<T> result;
    bool done = false;
    // The closure holds the references the coroutine uses, so it is a named local declared before
    // running and outlives it.
    auto await = [&]() -> tolvex::state::Task<void> { result = co_await std::move(task); };
    tolvex::state::Task<void> running = await();
    // The callback drops its exception argument, so a task that fails still ends the wait, leaves
    // result empty and yields T {}.
    running.start([&](std::exception_ptr) { done = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 15000));
    return result.value_or(T {});
}

class ForceUpdateTest : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test goes on without a
    // listening hub.
    void SetUp() override { ASSERT_TRUE(hub.listen(0)); }

    QUrl manifestUrl() const { return DesktopForceUpdateClient::manifestUrl(hub.origin().toString()); }
    QString manifestPath() const { return manifestUrl().path(); }
    std::unique_ptr<DesktopForceUpdateClient> client(const QString &running = QStringLiteral("1.2.0"))
    {
        return std::make_unique<DesktopForceUpdateClient>(manifestUrl(), running);
    }
    // Answers the manifest path with this body and status through a hub rule, in place of the
    // hub's own manifest. The rule also serves valid manifests, with status 200.
    void serveManifest(const QByteArray &body, int status = 200)
    {
        testhub::FailureRule rule;
        rule.path = manifestPath();
        rule.status = status;
        rule.body = body;
        hub.addFailure(rule);
    }

    testhub::TestHub hub;
};

TEST_F(ForceUpdateTest, manifestUrl_buildPlatform_endsInLowerCasePlatformName)
{
    EXPECT_EQ(DesktopForceUpdateClient::manifestUrl(QStringLiteral("https://updates.example")),
        QUrl(QStringLiteral("https://updates.example/ftp/ota/desktop/linux/version.json")));
}

TEST_F(ForceUpdateTest, isAppUpdateRequired_requiredVersions_comparesWithRunningVersion)
{
    struct Case
    {
        const char *required;
        const char *running;
        bool expected;
    };
    // The build part counts, so 1.2.0+5 is above 1.2.0. Text that does not parse gives false on
    // either side, as with v1.2.0 and "not a version". The running "1.2.9 (42)" is read by its
    // leading numbers, so 1.3.0 is above it.
    const Case cases[] = {
        {"1.2.0", "1.2.0", false},
        {"1.10.0", "1.9.9", true},
        {"1.3.0-beta", "1.3.0", false},
        {"1.2.0+5", "1.2.0", true},
        {"v1.2.0", "1.0.0", false},
        {"", "1.0.0", false},
        {"1.3.0", "1.2.9 (42)", true},
        {"9.0.0", "not a version", false},
    };
    for (const Case &c : cases) {
        hub.setRequiredVersion(QString::fromLatin1(c.required));
        auto updateClient = client(QString::fromLatin1(c.running));
        EXPECT_EQ(resultOf(updateClient->isAppUpdateRequired()), c.expected)
            << c.required << " vs " << c.running;
    }
}

TEST_F(ForceUpdateTest, fetchRequiredVersion_hubManifest_answersVersionAndKeepsDownloadUrl)
{
    hub.setRequiredVersion(QStringLiteral("2.1.0"));
    auto updateClient = client();
    EXPECT_FALSE(updateClient->downloadUrl());

    EXPECT_EQ(resultOf(updateClient->fetchRequiredVersion()), QStringLiteral("2.1.0"));
    EXPECT_EQ(updateClient->downloadUrl(),
        hub.origin().toString() + QStringLiteral("/ftp/ota/desktop/linux/TolvexIoT-2.1.0.zip"));
}

TEST_F(ForceUpdateTest, fetchRequiredVersion_failures_answerEmptyAndKeepEarlierDownloadUrl)
{
    auto updateClient = client();
    // No rule is set yet, so this fetch reads the hub's own manifest and supplies the URL that the
    // failures below must keep.
    resultOf(updateClient->fetchRequiredVersion());
    const std::optional<QString> earlier = updateClient->downloadUrl();
    ASSERT_TRUE(earlier);

    // The last entry has a usable version but a number as download_url; the wrong type rejects the
    // whole manifest, so 9.0.0 is not answered either.
    for (const auto &[body, status] :
        std::initializer_list<std::pair<QByteArray, int>> {{"down", 503}, {"not json", 200},
            {"[\"1.0.0\"]", 200}, {"{\"required_version\": \"9.0.0\", \"download_url\": 5}", 200}}) {
        serveManifest(body, status);
        EXPECT_EQ(resultOf(updateClient->fetchRequiredVersion()), QString()) << body.constData();
        EXPECT_EQ(updateClient->downloadUrl(), earlier) << body.constData();
    }

    // A manifest without required_version still gives its download_url.
    serveManifest("{\"download_url\": \"https://a.example/x\"}");
    EXPECT_EQ(resultOf(updateClient->fetchRequiredVersion()), QString());
    EXPECT_EQ(updateClient->downloadUrl(), QStringLiteral("https://a.example/x"));

    serveManifest("{\"required_version\": 3}");
    EXPECT_EQ(resultOf(updateClient->fetchRequiredVersion()), QString());

    // A manifest that is read successfully replaces the stored URL even when it names none, so the
    // earlier one is cleared.
    serveManifest("{\"required_version\": \"1.0.0\"}");
    EXPECT_EQ(resultOf(updateClient->fetchRequiredVersion()), QStringLiteral("1.0.0"));
    EXPECT_FALSE(updateClient->downloadUrl());
}

TEST_F(ForceUpdateTest, fetchRequiredVersion_hostUnreachable_answersEmpty)
{
    QUrl unreachable;
    {
        // The hub is gone at the end of this scope, which leaves a well-formed URL that nothing
        // answers.
        testhub::TestHub closed;
        ASSERT_TRUE(closed.listen(0));
        unreachable = DesktopForceUpdateClient::manifestUrl(closed.origin().toString());
    }
    DesktopForceUpdateClient updateClient(unreachable, QStringLiteral("1.0.0"));
    EXPECT_EQ(resultOf(updateClient.fetchRequiredVersion()), QString());
}

class ControllerTest : public ForceUpdateTest
{
protected:
    void startController(const QString &running)
    {
        // Client and opener are set before start(), because start() leads to the first check.
        controller.setClient(client(running));
        controller.setUrlOpener([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
        controller.start();
    }

    ForceUpdateController controller;
    QList<QUrl> opened;
};

TEST_F(ControllerTest, start_buildTooOld_raisesUpdateRequiredUntilUpdateNow)
{
    serveManifest(
        "{\"required_version\": \"2.0.0\", \"download_url\": \"https://downloads.example/TolvexIoT.zip\"}");
    startController(QStringLiteral("1.0.0"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.updateRequired(); }));

    // While the dialog shows, returning to the foreground checks nothing.
    controller.check();
    // Gives an unwanted second request time to reach the hub; the one counted below came from
    // start().
    QTest::qWait(50);
    EXPECT_EQ(hub.requests().size(), 1);

    controller.updateNow();
    EXPECT_FALSE(controller.updateRequired());
    EXPECT_EQ(opened, QList<QUrl> {QUrl(QStringLiteral("https://downloads.example/TolvexIoT.zip"))});

    // The next check shows the dialog again while the build is still too old.
    serveManifest("{\"required_version\": \"2.0.0\"}");
    controller.check();
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.updateRequired(); }));
    // The second manifest has no download_url, which clears the first one, so opened stays at one
    // entry.
    controller.updateNow();
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(ControllerTest, updateNow_downloadUrlNotHttps_opensNothing)
{
    hub.setRequiredVersion(QStringLiteral("3.0.0"));
    startController(QStringLiteral("1.0.0"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.updateRequired(); }));

    controller.updateNow();
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ControllerTest, check_buildCurrent_leavesDialogHidden)
{
    hub.setRequiredVersion(QStringLiteral("1.0.0"));
    startController(QStringLiteral("1.0.0"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hub.requests().size() == 1; }));
    // The hub has seen the request, but the client may not have handled the answer yet; the wait
    // lets a wrongly raised flag show up.
    QTest::qWait(50);
    EXPECT_FALSE(controller.updateRequired());
}

TEST(ForceUpdateCheck, component_loads_withDialogHidden)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData("import Tolvex.Core.Update\nForceUpdateCheck { width: 800; height: 500 }", QUrl());
    // create() hands ownership to the caller; the engine is declared earlier and so outlives the
    // object.
    std::unique_ptr<QObject> check(component.create());
    ASSERT_TRUE(check) << qPrintable(component.errorString());
    EXPECT_FALSE(check->property("updateRequired").toBool());
}

} // namespace
