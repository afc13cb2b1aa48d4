/*
 * Drives the application's root view in a window, signed in against a test service, through the
 * upload task list, the confirmation dialogs and the segment list. Clicks and keys enter at the
 * window, and the outcome is read from the items on screen, the router's location, the service's
 * request count and the downloads a recording source was asked for. Loading, page changes and
 * animations end in later turns of the event loop, so a step usually waits with settle() for the
 * state it needs before it acts.
 */
#include "core/routing/router.h"
#include "core/state/awaitables.h"
#include "features/devices/application/device_selection.h"
#include "features/downloader/application/download_manager_controller.h"
#include "features/replay/application/replay_segments.h"
#include "features/replay/application/replay_upload_tasks.h"
#include "features/settings/application/preference_store.h"
#include "core/theme/bundled_fonts.h"
#include "root_view_harness.h"
#include "src/features/devices/fleet_fixture.h"
#include "support/failure_rules.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QJSValue>
#include <QGuiApplication>
#include <QClipboard>

using namespace tolvex;
using namespace tolvex::replay;
using harness::findItem;
using harness::findText;
using harness::showsText;
using testhub::FailureMode;
using tolvex::testing::failure;

namespace {

// These have to equal the paths the application requests, or a failure added for them is never
// met.
const QString kStop = QStringLiteral("/gps/v2/openapi/video/history/upload/stop");
const QString kList = QStringLiteral("/gps/v2/openapi/video/history/upload/task");

/// A download source that records what it was asked to start.
class RecordingSource final : public downloader::DownloadTaskSource
{
public:
    // Id, device and channel of each download taken, in order. An entry appears only after the
    // wait in startDownload, so a test has to settle before it reads this.
    QList<std::tuple<QString, QString, QString>> started;

    state::Task<bool> startDownload(hub::ApiVideoHistoryFileVo fileVo, QString device, QString channel) override
    {
        // As the service does, which reads its task database first: the download is taken
        // only after a wait, which whoever started it must outlive.
        co_await state::delay(m_clock, std::chrono::milliseconds(50));
        // A file without an id is still recorded, with an empty string, so an unexpected start
        // cannot go unnoticed.
        started.append({fileVo.id.value_or(QString()), device, channel});
        co_return true;
    }
    // Only the start of a download is observed, so the other operations satisfy the interface and
    // finish at once.
    state::Task<bool> pauseDownload(downloader::DownloadTask) override { co_return true; }
    state::Task<bool> resumeDownload(downloader::DownloadTask) override { co_return true; }
    state::Task<bool> cancelDownload(QString) override { co_return true; }
    state::Task<bool> deleteTask(QString) override { co_return true; }
    state::Task<std::optional<QString>> startAfresh() override { co_return std::nullopt; }
    state::Task<bool> retryMosaic(QString) override { co_return true; }
    state::Task<std::optional<QList<downloader::TaskRecord>>> getAllTasks() override
    {
        co_return QList<downloader::TaskRecord>();
    }
    QMetaObject::Connection subscribeRecords(QObject *, std::function<void(const downloader::TaskRecord &)>) override
    {
        // An empty connection: the callback is dropped, so no task record is ever reported through
        // this source.
        return {};
    }

private:
    state::SystemClock m_clock;
};

/// The application's root view, signed in, with the first recording's device selected on its day.
class UploadScreensTest : public tolvex::testing::FleetFixture
{
protected:
    void SetUp() override
    {
        FleetFixture::SetUp();
        registerBundledFonts();
        // Both overrides come before the root view is shown, so its first reads already find the
        // temporary preferences file and the recording source.
        container.overrideWithValue(settings::preferenceStoreProvider,
                                    std::shared_ptr<settings::PreferenceStore>(std::make_shared<settings::SettingsPreferenceStore>(
                                        preferences.filePath("preferences.ini"))));
        container.overrideWithValue(downloader::downloadTaskSourceProvider,
                                    std::shared_ptr<downloader::DownloadTaskSource>(source));
        const auto &recording = testhub::HubService::builtInFixture()["recordings"][0];
        imei = QString::fromStdString(recording["deviceId"].get<std::string>());
        hub.setRecordingsDate(kToday);
        // The built-in recordings are dated relative to the day given to the hub: a daysAgo of 1
        // would make this 2025-03-06. Deriving the day from the data keeps the tests on a day that
        // has a recording.
        day = kToday.addDays(-recording["daysAgo"].get<int>());
        // The replay screen keeps these while its dialogs are open.
        selection = container.listen(devices::globalDeviceSelectedControllerProvider, [](const auto &) {});
        replayDay = container.listen(replayDateControllerProvider, [](const auto &) {});
        // Device, channel 1 and day are chosen before the view exists, so the replay pages open
        // with them in place.
        container.notifier(devices::globalDeviceSelectedControllerProvider).select(1, imei);
        container.notifier(replayDateControllerProvider).set(QDateTime(day, QTime(9, 30)));
        // The view wants a shared_ptr but the fixture owns the container, so the deleter does
        // nothing and dropping the last reference does not destroy it.
        shared = std::shared_ptr<state::Container>(&container, [](state::Container *) {});
        ASSERT_TRUE(harness::showRootView(window, shared, QStringLiteral(TOLVEX_ROOT_VIEW), QSize(1100, 720)));
        // This is the QML engine's own singleton, the router the pages use, so pushing and popping
        // here moves the window. It is fetched after the view has loaded.
        router = window.engine()->singletonInstance<routing::Router *>(qmlTypeId("Tolvex.Core.Routing", 1, 0, "AppRouter"));
        ASSERT_NE(router, nullptr);
        // Start-up navigation has to be over before a test navigates, or it could replace the
        // location the test asked for.
        ASSERT_TRUE(settle([&] { return router->location().startsWith("/dashboard"); }));
    }
    // The language is shared by the process, and a test may end in another one.
    void TearDown() override { S::load(LocaleId{"en", std::nullopt, "US"}); }

    QQuickItem *root() { return window.contentItem(); }
    bool shows(const QString &text)
    {
        // Waits for the text to appear, unlike showsText, which looks once.
        return settle([&] { return showsText(root(), text); });
    }
    /// The first visible cell of the task in column.
    QQuickItem *cell(const QString &taskId, int column)
    {
        return findItem(root(), [&](QQuickItem *item) {
            // QML adds a generated suffix to a component's class name, so only the beginning is
            // compared. The result is null while no such cell exists, which tests use to wait both
            // for loading and for a removal.
            return QString::fromLatin1(item->metaObject()->className()).startsWith(u"UploadTaskCell")
                && item->property("taskId").toString() == taskId && item->property("column").toInt() == column;
        });
    }
    /// The visible item showing text (hidden menus hold the same words).
    QQuickItem *shownText(const QString &text)
    {
        return findItem(root(), [&](QQuickItem *item) {
            return item->isVisible() && item->property("text").toString() == text;
        });
    }
    bool rightClick(QQuickItem *item)
    {
        // The cell may be gone by now; returning false lets the caller's assertion stop the test
        // instead of dereferencing null.
        if (!item)
            return false;
        // mouseClick takes window coordinates, so the item's centre is mapped to the scene, whose
        // origin is the window's.
        const QPointF middle = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&window, Qt::RightButton, Qt::NoModifier, middle.toPoint());
        return true;
    }
    QObject *openMenu()
    {
        // The open menu is read from the singleton's current property. The result is null when no
        // menu is open, so a test can wait for one.
        auto *menus = window.engine()->singletonInstance<QObject *>(qmlTypeId("Tolvex.Core.Widgets", 1, 0, "ContextMenus"));
        return menus ? menus->property("current").value<QObject *>() : nullptr;
    }
    void shoot(const QString &name)
    {
        // The wait lets animations finish. It is made even when no folder is given, so a test has
        // the same timing with and without pictures.
        QTest::qWait(450);
        const QString folder = qEnvironmentVariable("TOLVEX_SHOTS_DIR");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            window.grabWindow().save(QDir(folder).filePath(name + ".png"));
        }
    }
    void openList()
    {
        // Pushed over the current page, so a later pop() returns to that page.
        router->push(routing::Location::parse(QStringLiteral("/upload-task-list")));
        ASSERT_TRUE(shows(S::current()->replayUploadTasks()));
    }
    QVariantMap segment() const
    {
        // The page data the confirmation dialog receives. The times are written as text on the
        // fixture's day, and fileUrl is present as a key without a value.
        return {{"deviceName", "Bus 16 48-DD-523"}, {"channelId", 1}, {"fileSize", 48.5},
                {"startTime", day.toString(Qt::ISODate) + " 10:00:00"}, {"endTime", day.toString(Qt::ISODate) + " 10:15:30"},
                {"fileUrl", QVariant()}};
    }

    // A fixed today keeps the data and the expected dates independent of the day the tests run.
    const QDate kToday{2025, 3, 7};
    QDate day;
    QString imei;
    QTemporaryDir preferences;
    // Shared with the container's override, so the tests can read what the application asked of
    // it.
    std::shared_ptr<RecordingSource> source = std::make_shared<RecordingSource>();
    std::shared_ptr<state::Container> shared;
    state::Subscription selection;
    state::Subscription replayDay;
    // Declared after the subscriptions and the shared container, so it is destroyed before them,
    // while what it displays still exists.
    QQuickView window;
    routing::Router *router = nullptr;
};

// T00038 offers Download and Copy Link and T00039 offers Cancel, so the words on screen tell whose
// menu is open.
TEST_F(UploadScreensTest, taskList_secondaryClickOnAnyCell_opensTheRowsMenu_oneAtATime)
{
    openList();
    ASSERT_TRUE(settle([&] { return cell("T00038", 4) != nullptr; }));
    shoot("task_list_every_status_en-US");

    ASSERT_TRUE(rightClick(cell("T00038", 4)));
    ASSERT_TRUE(shows("Copy Link"));
    EXPECT_TRUE(showsText(root(), "Download"));
    // Kept for comparison: the second menu counts as shown only once the open menu is another
    // object than this one.
    QObject *first = openMenu();
    ASSERT_NE(first, nullptr);
    shoot("task_list_menu_en-US");

    // Another row's menu shown from its More button replaces the open one.
    QQuickItem *more = cell("T00039", 5);
    ASSERT_NE(more, nullptr);
    // The region is a QML object without a C++ type here, so its method is called by name; the
    // arguments have to match its signature or the call returns false.
    ASSERT_TRUE(QMetaObject::invokeMethod(more->property("region").value<QObject *>(), "openAt",
        Q_ARG(QPointF, more->mapToGlobal(QPointF(0, 0))), Q_ARG(bool, false)));
    ASSERT_TRUE(settle([&] { return openMenu() != nullptr && openMenu() != first; }));
    ASSERT_TRUE(shows(S::current()->commonCancel()));
    EXPECT_FALSE(showsText(root(), "Copy Link")) << "one menu at a time, of its own row";
}

TEST_F(UploadScreensTest, download_onlyWhenConfirmed_andCopyLink)
{
    openList();
    ASSERT_TRUE(settle([&] { return cell("T00038", 0) != nullptr; }));
    for (const bool confirmed : {false, true}) {
        ASSERT_TRUE(rightClick(cell("T00038", 0)));
        ASSERT_TRUE(shows("Download"));
        ASSERT_TRUE(harness::click(findText(root(), "Download")));
        ASSERT_TRUE(settle([&] { return router->location().startsWith("/download/task-create-confirm"); }));
        // The value given to pop() is the answer handed to whoever pushed the page: false refuses
        // the download and true confirms it.
        router->pop(confirmed);
        ASSERT_TRUE(settle([&] { return router->location() == "/upload-task-list"; }));
        // In the refused round this holds at once, because started is empty. In the confirmed
        // round it becomes true only after the source's 50 ms wait. A start wrongly made in the
        // first round would show in the size check after the loop.
        ASSERT_TRUE(settle([&] { return !source->started.isEmpty() == confirmed; }));
    }
    ASSERT_EQ(source->started.size(), 1);
    EXPECT_EQ(std::get<0>(source->started[0]), "T00038");
    EXPECT_EQ(std::get<2>(source->started[0]), "-") << "a task without channel names none";

    // Column 3 this time instead of 0: the menu belongs to the row, whichever of its cells is
    // clicked.
    ASSERT_TRUE(rightClick(cell("T00038", 3)));
    ASSERT_TRUE(shows("Copy Link"));
    ASSERT_TRUE(harness::click(findText(root(), "Copy Link")));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().endsWith("/files/T00038.mp4"));
}

TEST_F(UploadScreensTest, failedStop_showsItsFailureUnderTheDate_onlyThere)
{
    hub.addFailure(failure(kStop, FailureMode::BodyCode, [](auto &r) { r.message = QStringLiteral("device offline"); }));
    // Puts the replay screen under the list first, so there is a page below that could repeat the
    // failure.
    router->go(QStringLiteral("/replay"));
    ASSERT_TRUE(settle([&] { return router->location() == "/replay"; }));
    openList();
    ASSERT_TRUE(settle([&] { return cell("T00039", 1) != nullptr; }));
    ASSERT_TRUE(rightClick(cell("T00039", 1)));
    ASSERT_TRUE(shows(S::current()->commonCancel()));
    ASSERT_TRUE(harness::click(findText(root(), S::current()->commonCancel())));
    const QString failed = QStringLiteral("Error: Exception: Failed to stop upload task: device offline");
    ASSERT_TRUE(shows(failed));
    shoot("task_list_failure_line_en-US");

    // Closed, the list's failure is not told again by the replay screen under it.
    router->pop();
    ASSERT_TRUE(settle([&] { return router->location() == "/replay"; }));
    // An absence cannot be waited for, so a repeat is given time to appear before it is ruled out.
    // The item is also looked up by its object name, in case it exists with another text.
    QTest::qWait(300);
    EXPECT_FALSE(showsText(root(), failed));
    EXPECT_EQ(findItem(root(), [](QQuickItem *item) { return item->objectName() == u"uploadFailure"; }), nullptr);
}

// A failure shown in the list lasts until any action on the list succeeds, or another day shows.
TEST_F(UploadScreensTest, failedStop_clearedByASuccessfulRemoval_andByAnotherDay)
{
    // Called before each stop that is to fail, since the failure is not marked persistent.
    const auto stopFails = [&] {
        hub.addFailure(failure(
            kStop, FailureMode::BodyCode, [](auto &r) { r.message = QStringLiteral("device offline"); }));
    };
    const auto chooseInMenu = [&](const QString &taskId, const QString &action) {
        ASSERT_TRUE(settle([&] { return cell(taskId, 1) != nullptr; }));
        ASSERT_TRUE(rightClick(cell(taskId, 1)));
        // shownText passes over the entries of closed menus, so the click lands in the open one.
        ASSERT_TRUE(settle([&] { return shownText(action) != nullptr; }));
        ASSERT_TRUE(harness::click(shownText(action)));
    };
    const QString failed = QStringLiteral("Error: Exception: Failed to stop upload task: device offline");
    stopFails();
    openList();
    // An ASSERT inside the lambda leaves only the lambda; the wrapper makes it end the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(chooseInMenu(QStringLiteral("T00039"), S::current()->commonCancel()));
    ASSERT_TRUE(shows(failed));
    // Another task and another action than the ones that failed, so this shows that the line
    // belongs to the list and not to a single task.
    ASSERT_NO_FATAL_FAILURE(chooseInMenu(QStringLiteral("T00041"), S::current()->replayRemove()));
    EXPECT_TRUE(settle([&] {
        return cell(QStringLiteral("T00041"), 1) == nullptr && !showsText(root(), failed);
    })) << "the removal's success left the stop's failure shown";

    stopFails();
    ASSERT_NO_FATAL_FAILURE(chooseInMenu(QStringLiteral("T00039"), S::current()->commonCancel()));
    ASSERT_TRUE(shows(failed));
    container.notifier(replayDateControllerProvider).set(QDateTime(day.addDays(-1), QTime(9, 30)));
    EXPECT_TRUE(settle([&] { return !showsText(root(), failed); })) << "another day kept the failure";
}

TEST_F(UploadScreensTest, taskList_eachTasksStatusReachesAssistiveTechnology)
{
    // Switched on before the list is built, since the accessible tree may not be kept up to date
    // while no assistive client is active. It is switched off again at the end for the other
    // tests.
    QAccessible::setActive(true);
    openList();
    ASSERT_TRUE(settle([&] { return cell("T00038", 0) != nullptr && cell("T00039", 0) != nullptr; }));
    // What a screen reader walks: the window's accessible tree.
    QStringList texts;
    // A lambda cannot name itself, so it receives itself as self. The depth limit of 64 ends the
    // walk should the tree lead back into itself.
    const auto walk = [&](auto &&self, QAccessibleInterface *node, int depth) -> void {
        if (!node || depth > 64)
            return;
        // Only the names of static text are collected, as the status labels are expected there.
        if (node->role() == QAccessible::StaticText)
            texts.append(node->text(QAccessible::Name));
        for (int i = 0; i < node->childCount(); ++i)
            self(self, node->child(i), depth + 1);
    };
    ASSERT_TRUE(settle([&] {
        // settle() may run this several times, so the texts of an earlier, less complete tree are
        // dropped first.
        texts.clear();
        walk(walk, QAccessible::queryAccessibleInterface(&window), 0);
        return texts.contains(S::current()->uploadTaskStatusLabel(QStringLiteral("success")));
    })) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains(S::current()->uploadTaskStatusLabel(QStringLiteral("uploading"))))
        << texts.join(" | ").toStdString();
    QAccessible::setActive(false);
}

// Each language goes through the loading, filled, menu, empty and failed states with a picture of
// each, then restores the hub and the day for the next round.
TEST_F(UploadScreensTest, taskList_loadingEveryStatusMenuAndEmpty_inEveryLanguage)
{
    const LocaleId locales[] = {{"en", std::nullopt, "US"}, {"tr", std::nullopt, std::nullopt}, {"zh", std::nullopt, "CN"}};
    const char *names[] = {"en-US", "tr", "zh-CN"};
    for (int i = 0; i < 3; ++i) {
        S::load(locales[i]);
        const QString name = QString::fromLatin1(names[i]);
        // Clears the failures a round has added to the hub; the recordings' date is given again
        // after the reset.
        hub.reset();
        hub.setRecordingsDate(kToday);
        // The list answers after 1500 ms, while shoot() takes its picture after 450 ms, so the
        // loading state is still on screen.
        hub.addFailure(failure(kList, FailureMode::Delay, [](auto &r) { r.delayMs = 1500; }));
        openList();
        shoot("task_list_loading_" + name);
        ASSERT_TRUE(settle([&] { return cell("T00038", 0) != nullptr; }));
        shoot("task_list_every_status_" + name);
        ASSERT_TRUE(rightClick(cell("T00040", 4)));
        ASSERT_TRUE(settle([&] { return openMenu() != nullptr; }));
        shoot("task_list_menu_" + name);
        router->pop();

        // Thirty days after kToday, 2025-04-06, lies outside the recordings' days, so the answer
        // is an empty list and not a failure.
        container.notifier(replayDateControllerProvider).set(QDateTime(kToday.addDays(30), QTime(9, 0)));
        openList();
        ASSERT_TRUE(shows(S::current()->replayNoUploadTasks()));
        shoot("task_list_empty_" + name);
        router->pop();

        // A refused list is a failure, shown once the retries are spent, not an empty day.
        hub.addFailure(failure(kList, FailureMode::BodyCode, [](auto &r) {
            // The refusal has to outlast the retries; if it were met only once, a retry would
            // succeed and no failure would be shown.
            r.message = QStringLiteral("refused");
            r.persistent = true;
        }));
        // A day not shown before in this round, 2025-01-26, so the list has to be requested and
        // meets the refusal.
        container.notifier(replayDateControllerProvider).set(QDateTime(kToday.addDays(-40), QTime(9, 0)));
        openList();
        const auto failedShown = [&] {
            QQuickItem *error = findItem(root(), [](QQuickItem *item) { return item->objectName() == u"errorText"; });
            return error && error->isVisible() && error->property("text").toString().endsWith(u"refused");
        };
        // The failure appears only when the retries have been waited out, hence this wait in place
        // of the plain settle().
        ASSERT_TRUE(settleWhileTimeFlows(failedShown));
        EXPECT_FALSE(showsText(root(), S::current()->replayNoUploadTasks()));
        shoot("task_list_failed_" + name);
        router->pop();

        hub.reset();
        container.notifier(replayDateControllerProvider).set(QDateTime(day, QTime(9, 30)));
    }
}

// The first half closes the dialog through the router in each language, with good data, without a
// device and with a spoiled segment. The second half clicks the dialog's own buttons and expects
// the same kinds of result.
TEST_F(UploadScreensTest, confirmDialog_textsAndItsResults)
{
    QList<QVariant> results;
    // A page closed from QML hands over a script value.
    const auto plain = [](QVariant value) {
        return value.typeId() == qMetaTypeId<QJSValue>() ? value.value<QJSValue>().toVariant() : value;
    };
    // The IMEI travels in the query and the segment as page data, so a test can leave out or spoil
    // one without the other.
    const auto open = [&](const QString &query, const QVariant &extra) {
        router->push(routing::Location::parse(QStringLiteral("/upload/task-create-confirm") + query,
                                              routing::jsonFromVariant(extra)),
                     [&results, plain](const QVariant &value) { results.append(plain(value)); });
    };
    const LocaleId locales[] = {{"en", std::nullopt, "US"}, {"tr", std::nullopt, std::nullopt}, {"zh", std::nullopt, "CN"}};
    const char *names[] = {"en-US", "tr", "zh-CN"};
    for (int i = 0; i < 3; ++i) {
        S::load(locales[i]);
        open("?imei=" + imei, segment());
        ASSERT_TRUE(shows(S::current()->uploadCreateTask()));
        ASSERT_TRUE(settle([&] { return findItem(root(), [](QQuickItem *item) {
            return item->property("text").toString().startsWith("Bus 16 48-DD-523" + S::current()->commonSplitSymbol());
        }); }));
        EXPECT_TRUE(findItem(root(), [](QQuickItem *item) {
            return item->property("text").toString().contains("10:00:00 - 10:15:30");
        }));
        shoot(QStringLiteral("confirm_dialog_") + names[i]);
        router->pop();
        // A round adds three results, so after its first dialog the count is 3 * i + 1, that is 1,
        // 4 and 7. Waiting for it ensures that a dialog has answered before the next is pushed.
        ASSERT_TRUE(settle([&] { return results.size() == 3 * i + 1; }));

        open(QString(), segment());
        ASSERT_TRUE(shows(S::current()->commonErrorLabel(S::current()->commonUnknownDevice())));
        QQuickItem *ok = findText(root(), S::current()->commonOk());
        ASSERT_NE(ok, nullptr);
        EXPECT_FALSE(ok->property("enabled").toBool()) << "no IMEI: OK is disabled";
        shoot(QStringLiteral("confirm_dialog_invalid_") + names[i]);
        router->pop(false);
        ASSERT_TRUE(settle([&] { return results.size() == 3 * i + 2; }));

        // A string where a map of segment fields is expected. The device is known this time, so
        // the message is about the segment.
        open("?imei=" + imei, QVariant(QStringLiteral("not a segment")));
        ASSERT_TRUE(shows(S::current()->commonErrorLabel(S::current()->replaySelectVideoSegment())));
        router->pop();
        ASSERT_TRUE(settle([&] { return results.size() == 3 * i + 3; }));
    }
    // pop() without a value hands over an invalid QVariant and pop(false) a false, so a caller can
    // tell closing from refusing.
    EXPECT_FALSE(results[0].isValid()) << "the close leaves without a value";
    EXPECT_EQ(results[1].toString(), "false");

    // The dialog's own buttons, clicked: close gives no value, Cancel false, OK true.
    S::load(LocaleId{"en", std::nullopt, "US"});
    results.clear();
    // Functions and not pointers, because each dialog creates its buttons anew and an item found
    // earlier would be gone.
    const std::function<QQuickItem *()> buttons[] = {
        [&] { return findItem(root(), [](QQuickItem *item) {
            return QString::fromLatin1(item->metaObject()->className()).startsWith(u"DialogCloseButton") && item->isVisible();
        }); },
        [&] { return shownText(S::current()->commonCancel()); },
        [&] { return shownText(S::current()->commonOk()); },
    };
    for (const auto &button : buttons) {
        open("?imei=" + imei, segment());
        ASSERT_TRUE(shows(S::current()->uploadCreateTask()));
        ASSERT_TRUE(settle([&] { return button() && button()->isEnabled(); }));
        QTest::qWait(450); // the dialog's entrance animation moves its buttons until then
        ASSERT_TRUE(harness::click(button()));
        // button refers to the array element, so the difference of addresses is its index: the
        // second button gives 1 + 1 = 2 results.
        ASSERT_TRUE(settle([&] { return results.size() == &button - buttons + 1; }));
    }
    EXPECT_FALSE(results[0].isValid());
    EXPECT_EQ(results[1].toString(), "false");
    EXPECT_EQ(results[2].toString(), "true");

    // OK was among the buttons pressed, so creating the task is left to whoever opened the dialog
    // and receives true.
    EXPECT_EQ(requests(QStringLiteral("/gps/v2/openapi/video/history/upload")), 0) << "the dialog itself sends nothing";
}

// By the keyboard alone, the pointer never in the window: the segment list is one Tab stop whose
// current row Down moves; Tab goes on to that row's Upload, Return presses it, and Return on the
// confirmation's OK, which has the focus, creates the task at the service.
TEST_F(UploadScreensTest, segmentList_keyboardUploadAndReturnOnOk_createsTheTask)
{
    const QString upload = QStringLiteral("/gps/v2/openapi/video/history/upload");
    // Key events go to the item with active focus, and an item can have that only in the active
    // window.
    window.requestActivate();
    router->go(QStringLiteral("/replay"));
    const auto rows = [&] {
        QList<QQuickItem *> found;
        findItem(root(), [&](QQuickItem *item) {
            if (QString::fromLatin1(item->metaObject()->className()).startsWith(u"ReplayItem"))
                found.append(item);
            // Never accepting an item makes findItem visit the whole tree, and the rows are
            // gathered on the way.
            return false;
        });
        // The order in the tree need not be the order on screen, so the rows are sorted from top
        // to bottom.
        std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
        return found;
    };
    // Two rows at least, or Down would have nowhere to go.
    ASSERT_TRUE(settle([&] { return rows().size() >= 2; })) << "the day's segments are listed";
    QTest::qWait(300);
    const auto focusedName
        = [&] { return window.activeFocusItem() ? window.activeFocusItem()->objectName() : QString(); };
    // How many Tab stops come before the list is left open, so Tab is pressed until the list has
    // the focus; the limit of 40 ends the loop if it never gets it.
    for (int press = 0; press < 40 && focusedName() != u"segmentList"; ++press) {
        QTest::keyClick(&window, Qt::Key_Tab);
        QTest::qWait(30);
    }
    ASSERT_EQ(focusedName(), u"segmentList") << "the list is a Tab stop";
    const auto current = [&]() -> QQuickItem * {
        for (QQuickItem *row : rows()) {
            if (row->property("current").toBool())
                return row;
        }
        return nullptr;
    };
    ASSERT_TRUE(current());
    EXPECT_EQ(current()->property("index").toInt(), 0);
    QTest::keyClick(&window, Qt::Key_Down);
    ASSERT_TRUE(current());
    EXPECT_EQ(current()->property("index").toInt(), 1) << "Down moves the current row";
    shoot("segment_list_keyboard_en-US");

    QTest::keyClick(&window, Qt::Key_Tab);
    QQuickItem *button = window.activeFocusItem();
    // The button is checked by its place, inside the current row. That it is the upload button
    // shows when Return opens the confirmation.
    ASSERT_TRUE(button && current() && current()->isAncestorOf(button))
        << "Tab reaches the current row's Upload";
    QTest::keyClick(&window, Qt::Key_Return);
    ASSERT_TRUE(settle([&] { return router->location().startsWith("/upload/task-create-confirm"); }));
    ASSERT_TRUE(shows(S::current()->uploadCreateTask()));
    QTest::qWait(450);
    ASSERT_TRUE(window.activeFocusItem());
    EXPECT_EQ(window.activeFocusItem()->property("text").toString(), S::current()->commonOk())
        << "OK has the focus";
    // Still none at this point, so the one request counted next comes from Return on OK.
    EXPECT_EQ(requests(upload), 0);
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_TRUE(settle([&] { return requests(upload) == 1; })) << "Return on OK creates the task";
    EXPECT_TRUE(settle([&] { return router->location() == "/replay"; }));
}

// The task table by the keyboard: one Tab stop whose current row the arrows move; the Menu key
// opens that row's menu with its first entry highlighted, Return runs it, and Return in the
// download confirmation (no button focused) confirms it.
TEST_F(UploadScreensTest, taskList_keyboardMenuDownload_confirmedByReturn)
{
    window.requestActivate();
    openList();
    ASSERT_TRUE(settle([&] { return cell("T00038", 0) != nullptr; }));
    QTest::qWait(300);
    // inherits() compares Qt's class names along the base classes, so it also recognises the QML
    // type derived from the table view.
    const auto focusedIsTable
        = [&] { return window.activeFocusItem() && window.activeFocusItem()->inherits("QQuickTableView"); };
    for (int press = 0; press < 40 && !focusedIsTable(); ++press)
        QTest::keyClick(&window, Qt::Key_Tab);
    ASSERT_TRUE(focusedIsTable()) << "the table is a Tab stop";
    // A row is made of several cells, so the one in column 0 speaks for it. The result is empty
    // while no row is current.
    const auto currentTask = [&] {
        QQuickItem *current = findItem(root(), [](QQuickItem *item) {
            return QString::fromLatin1(item->metaObject()->className()).startsWith(u"UploadTaskCell")
                && item->property("column").toInt() == 0 && item->property("current").toBool();
        });
        return current ? current->property("taskId").toString() : QString();
    };
    // The task's position in the list is not assumed: Down is pressed until its row is current, 40
    // times at most.
    for (int press = 0; press < 40 && currentTask() != u"T00038"; ++press)
        QTest::keyClick(&window, Qt::Key_Down);
    ASSERT_EQ(currentTask(), u"T00038") << "Down walks the rows";
    shoot("task_list_current_row_keyboard_en-US");
    QTest::keyClick(&window, Qt::Key_Menu);
    ASSERT_TRUE(shows("Copy Link"));
    QTest::qWait(200);
    QQuickItem *highlighted = findItem(root(), [](QQuickItem *item) {
        return item->inherits("QQuickMenuItem") && item->property("highlighted").toBool();
    });
    ASSERT_NE(highlighted, nullptr);
    // Return runs the highlighted entry, so it has to be Download before the key is sent.
    EXPECT_EQ(highlighted->property("text").toString(), u"Download");
    shoot("task_list_menu_keyboard_en-US");
    QTest::keyClick(&window, Qt::Key_Return);
    ASSERT_TRUE(settle([&] { return router->location().startsWith("/download/task-create-confirm"); }));
    QTest::qWait(450);
    QTest::keyClick(&window, Qt::Key_Return);
    ASSERT_TRUE(settle([&] { return source->started.size() == 1; })) << "Return confirms the download";
    EXPECT_EQ(std::get<0>(source->started[0]), "T00038");
}

// Return and Enter on the confirmation press OK while no other button has the focus; on a
// focused Cancel they press Cancel; Escape cancels.
TEST_F(UploadScreensTest, confirmDialog_returnEnterAndEscape)
{
    QList<QVariant> results;
    const auto plain = [](QVariant value) {
        return value.typeId() == qMetaTypeId<QJSValue>() ? value.value<QJSValue>().toVariant() : value;
    };
    window.requestActivate();
    // focusCancel moves the focus away from OK before the key is pressed. An empty result means
    // that the dialog closed without a value, as Escape has to do.
    const struct
    {
        const char *name;
        bool focusCancel;
        // The keypad's Enter is a different key from Return and comes with a modifier of its own,
        // so a dialog handling only one of them would fail a row.
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *result;
    } cases[] = {
        {"Return on OK", false, Qt::Key_Return, Qt::NoModifier, "true"},
        {"keypad Enter on OK", false, Qt::Key_Enter, Qt::KeypadModifier, "true"},
        {"Return on Cancel", true, Qt::Key_Return, Qt::NoModifier, "false"},
        {"Escape", false, Qt::Key_Escape, Qt::NoModifier, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        results.clear();
        router->push(routing::Location::parse(QStringLiteral("/upload/task-create-confirm?imei=") + imei,
                         routing::jsonFromVariant(segment())),
            [&results, plain](const QVariant &value) { results.append(plain(value)); });
        ASSERT_TRUE(shows(S::current()->uploadCreateTask()));
        QTest::qWait(450);
        // Cancel lies directly before OK in the Tab order, so Shift+Tab from OK, which has the
        // focus at first, lands on it.
        if (c.focusCancel)
            QTest::keyClick(&window, Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_TRUE(window.activeFocusItem());
        EXPECT_EQ(window.activeFocusItem()->property("text").toString(),
            c.focusCancel ? S::current()->commonCancel() : S::current()->commonOk());
        QTest::keyClick(&window, c.key, c.modifiers);
        ASSERT_TRUE(settle([&] { return results.size() == 1; }));
        // An invalid value becomes an empty string so that it can be compared with the table,
        // where it stays distinct from "false".
        EXPECT_EQ(results[0].isValid() ? results[0].toString() : QString(), QString::fromLatin1(c.result));
    }
}

} // namespace

// Watches an indeterminate progress bar in up to 30 pictures taken 50 ms apart, which is at least
// 1.5 seconds when all are needed, and samples pixels at half the height of its track.
TEST_F(UploadScreensTest, taskList_waitingTasksBarSweepsAcrossItsWholeTrack)
{
    openList();
    const auto waitingBar = [&]() -> QQuickItem * {
        QQuickItem *progress = findItem(root(), [](QQuickItem *item) {
            return QString::fromLatin1(item->metaObject()->className()).startsWith(u"UploadProgressCell")
                && item->isVisible() && item->property("indeterminate").toBool();
        });
        return progress
            ? findItem(progress, [](QQuickItem *item) { return item->inherits("QQuickProgressBar"); })
            : nullptr;
    };
    ASSERT_TRUE(settle([&] { return waitingBar() != nullptr; }));
    QQuickItem *bar = waitingBar();
    const auto *track = bar->property("contentItem").value<QQuickItem *>();
    // The samples at the start, the centre and the end have to lie well apart to mean different
    // positions of the bar.
    ASSERT_TRUE(track && track->width() > 60);
    // Scene coordinates are used below as pixel positions in the grabbed picture, which requires
    // one pixel per scene unit.
    const QRect trackRect = track->mapRectToScene(QRectF(0, 0, track->width(), track->height())).toRect();
    const QColor primary = bar->property("fillColor").value<QColor>();
    const auto filledAt = [&](const QImage &shot, int x) {
        const QColor pixel = shot.pixelColor(x, trackRect.center().y());
        // The differences of the three colour channels are added and have to stay under 24, so
        // slight blending still counts as filled; 8 in each channel makes 24 and does not.
        return std::abs(pixel.red() - primary.red()) + std::abs(pixel.green() - primary.green())
            + std::abs(pixel.blue() - primary.blue())
            < 24;
    };
    // Looked at for longer than one sweep: the bar is seen at the track's far end and, at
    // another moment, away from its start.
    bool reachedEnd = false;
    bool leftStart = false;
    for (int shot = 0; shot < 30 && !(reachedEnd && leftStart); ++shot) {
        const QImage picture = window.grabWindow();
        // Each flag keeps what an earlier picture showed, since the bar need not be at the end and
        // away from the start in the same one.
        reachedEnd |= filledAt(picture, trackRect.right() - 4);
        // The centre has to be filled in the same picture, because an empty start would also be
        // seen while no part of the bar is drawn.
        leftStart |= !filledAt(picture, trackRect.left() + 2) && filledAt(picture, trackRect.center().x());
        QTest::qWait(50);
    }
    EXPECT_TRUE(reachedEnd) << "the sweep reaches the track's end";
    EXPECT_TRUE(leftStart) << "the sweep moves away from the track's start";
}
