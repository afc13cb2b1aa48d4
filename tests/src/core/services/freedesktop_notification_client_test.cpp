/*
 * Runs the notification client against a real session bus, once with a fake server on it and once
 * with nobody answering. Client and server share the test's thread, so a show() only reaches the
 * server's records while waitForRequests runs the event loop; the checks come after that wait.
 * Together the tests fix how the client's own ids map to the numbers the server hands out, and
 * that a missing server does no more than write one log line.
 */
#include "core/constant/localization/generated/l10n.h"
#include "core/services/freedesktop_notification_client.h"
#include "core/services/notification_service.h"
#include "fake_notification_server.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace {

const LocaleId kEnglish{"en", std::nullopt, "US"};
const LocaleId kTurkish{"tr", std::nullopt, std::nullopt};

/// Runs the event loop until `client` has finished `count` more requests; a generous guard ends
/// a wait that would otherwise hang the test run.
bool waitForRequests(FreedesktopNotificationClient &client, int count)
{
    QEventLoop loop;
    int finished = 0;
    // Only requests finishing from here on count, so this must be called right after the show()
    // calls and before the event loop runs again. With the loop as context, the connection ends
    // with this function and the captured locals are not touched later.
    QObject::connect(&client, &FreedesktopNotificationClient::requestFinished, &loop, [&] {
        if (++finished == count) {
            loop.quit();
        }
    });
    // Bound to the loop as well, so a timer left over from a quick wait dies with it and cannot
    // end a later one.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    // After a timeout fewer than count have finished, and the caller's assertion fails instead of
    // hanging.
    return finished == count;
}

class FreedesktopNotificationTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so without a session bus the
    // tests stop here.
    void SetUp() override { ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()); }

    FreedesktopNotificationClient client;
};

class WithServerTest : public FreedesktopNotificationTest
{
protected:
    void SetUp() override
    {
        FreedesktopNotificationTest::SetUp();
        ASSERT_TRUE(server.start());
    }

    // Being a member of the derived fixture, the server is destroyed before the client.
    FakeNotificationServer server;
};

TEST_F(WithServerTest, show_notification_sendsTitleAsSummaryWithBody)
{
    client.show({7, QStringLiteral("video.mp4"), QStringLiteral("Download started"), QStringLiteral("unused")});
    ASSERT_TRUE(waitForRequests(client, 1));
    ASSERT_EQ(server.calls().size(), 1);
    const FakeNotificationServer::Call &call = server.calls().first();
    EXPECT_EQ(call.appName, QCoreApplication::applicationName());
    // Zero asks the server for a new notification, and the timeout of -1 below leaves the display
    // time to the server.
    EXPECT_EQ(call.replacesId, 0u);
    EXPECT_EQ(call.summary, QStringLiteral("video.mp4"));
    EXPECT_EQ(call.body, QStringLiteral("Download started"));
    EXPECT_EQ(call.expireTimeout, -1);
}

TEST_F(WithServerTest, show_sameIdAgain_replacesServersEarlierNotification)
{
    client.show({7, QStringLiteral("a.mp4"), QStringLiteral("started"), {}});
    ASSERT_TRUE(waitForRequests(client, 1));
    client.show({7, QStringLiteral("a.mp4"), QStringLiteral("completed"), {}});
    ASSERT_TRUE(waitForRequests(client, 1));
    ASSERT_EQ(server.calls().size(), 2);
    EXPECT_EQ(server.calls()[0].replacesId, 0u);
    EXPECT_EQ(server.calls()[1].replacesId, 100u);
}

// Both calls are made before the event loop runs, so the server's number is still unknown at the
// second one. That it arrives second and carries 100 shows that it was held back until the first
// answer came.
TEST_F(WithServerTest, show_sameIdBeforeFirstAnswer_waitsForItAndReplaces)
{
    client.show({7, QStringLiteral("a.mp4"), QStringLiteral("started"), {}});
    client.show({7, QStringLiteral("a.mp4"), QStringLiteral("completed"), {}});
    ASSERT_TRUE(waitForRequests(client, 2));
    ASSERT_EQ(server.calls().size(), 2);
    EXPECT_EQ(server.calls()[0].body, QStringLiteral("started"));
    EXPECT_EQ(server.calls()[1].body, QStringLiteral("completed"));
    EXPECT_EQ(server.calls()[1].replacesId, 100u);
}

// Task 7 gets 100 and task -8 gets 101. The updates then come in the opposite order, so a client
// that remembered only the latest number would replace the wrong one.
TEST_F(WithServerTest, show_twoTasks_eachReplacesOnlyItsOwn)
{
    client.show({7, QStringLiteral("a.mp4"), QStringLiteral("started"), {}});
    client.show({-8, QStringLiteral("b.mp4"), QStringLiteral("started"), {}});
    ASSERT_TRUE(waitForRequests(client, 2));
    client.show({-8, QStringLiteral("b.mp4"), QStringLiteral("failed"), {}});
    client.show({7, QStringLiteral("a.mp4"), QStringLiteral("completed"), {}});
    ASSERT_TRUE(waitForRequests(client, 2));
    ASSERT_EQ(server.calls().size(), 4);
    EXPECT_EQ(server.calls()[0].replacesId, 0u);
    EXPECT_EQ(server.calls()[1].replacesId, 0u);
    EXPECT_EQ(server.calls()[2].replacesId, 101u);
    EXPECT_EQ(server.calls()[3].replacesId, 100u);
}

TEST_F(WithServerTest, notificationService_uiLanguage_localizedBodyOverTheBus)
{
    auto owned = std::make_unique<FreedesktopNotificationClient>();
    // Taken before ownership moves into the service, because waitForRequests needs the client
    // itself.
    FreedesktopNotificationClient &busClient = *owned;
    NotificationService service(std::move(owned));
    const qint32 id = NotificationService::notificationId(QStringLiteral("task-1"));

    S::load(kEnglish);
    service.showDownloadStarted(id, QStringLiteral("cam1.mp4"));
    ASSERT_TRUE(waitForRequests(busClient, 1));
    // Switching the language between two calls on the same service shows that the text is looked
    // up at each call, not once at construction.
    S::load(kTurkish);
    service.showDownloadCompleted(id, QStringLiteral("cam1.mp4"));
    ASSERT_TRUE(waitForRequests(busClient, 1));

    ASSERT_EQ(server.calls().size(), 2);
    EXPECT_EQ(server.calls()[0].summary, QStringLiteral("cam1.mp4"));
    EXPECT_EQ(server.calls()[0].body, QStringLiteral("Download started"));
    EXPECT_EQ(server.calls()[1].summary, QStringLiteral("cam1.mp4"));
    EXPECT_EQ(server.calls()[1].body, QStringLiteral("İndirme tamamlandı"));
    EXPECT_EQ(server.calls()[1].replacesId, 100u);
}

// Global because a Qt message handler is a plain function and cannot capture a local list.
QStringList servicesLog;

void recordServicesLog(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (QLatin1String(context.category) == QLatin1String("tolvex.services")) {
        servicesLog.append(message);
    }
}

// Needs a session bus on which nobody provides the notification service. Requests that fail still
// have to emit requestFinished, or the waits would time out; three failures, over two ids, may
// leave only one log line.
TEST_F(FreedesktopNotificationTest, show_noNotificationService_logsOnceAndCarriesOn)
{
    servicesLog.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordServicesLog);
    client.show({1, QStringLiteral("a.mp4"), QStringLiteral("started"), {}});
    client.show({1, QStringLiteral("a.mp4"), QStringLiteral("completed"), {}});
    // Kept in a variable instead of asserted here: a failing assertion would return and leave the
    // recording handler installed for later tests.
    const bool finished = waitForRequests(client, 2);
    client.show({2, QStringLiteral("b.mp4"), QStringLiteral("started"), {}});
    const bool finishedLater = waitForRequests(client, 1);
    qInstallMessageHandler(previous);

    EXPECT_TRUE(finished);
    EXPECT_TRUE(finishedLater);
    ASSERT_EQ(servicesLog.size(), 1);
    EXPECT_TRUE(servicesLog.first().contains(QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown")))
        << servicesLog.first().toStdString();
}

} // namespace
