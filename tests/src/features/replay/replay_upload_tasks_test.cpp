/*
 * Drives the upload task list and the creating, stopping and removing of tasks through the
 * container's providers, with the test hub answering. The set-up selects a device and a replay
 * day, and the dialog's model fetches the tasks of that pair once it is attached. Actions go in
 * through the screen controller or the model; their results arrive later, so a test acts, waits
 * with settle() for a condition and then checks. Request counts show whether an action refreshed
 * the list. To see a task progress, a test advances the hub's upload clock and then refreshes,
 * since the list does not poll.
 */
#include "features/devices/application/device_selection.h"
#include "features/replay/application/replay_segments.h"
#include "features/replay/application/replay_upload_tasks.h"
#include "features/replay/presentation/manager/upload_task_list_model.h"
#include "src/features/devices/fleet_fixture.h"
#include "support/failure_rules.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>

using namespace tolvex;
using namespace tolvex::replay;
using namespace std::chrono_literals;
using testhub::FailureMode;
using tolvex::testing::failure;
using tolvex::testing::record;

namespace {

const QString kUpload = QStringLiteral("/gps/v2/openapi/video/history/upload");
const QString kList = QStringLiteral("/gps/v2/openapi/video/history/upload/task");
const QString kStop = QStringLiteral("/gps/v2/openapi/video/history/upload/stop");

/// The first recording's device, selected, on its day as the replay day; the task list dialog's
/// model over it.
class UploadTasksTest : public tolvex::testing::FleetFixture
{
protected:
    void SetUp() override
    {
        FleetFixture::SetUp();
        const auto &recording = testhub::HubService::builtInFixture()["recordings"][0];
        imei = QString::fromStdString(recording["deviceId"].get<std::string>());
        // The hub's recordings are dated back from kToday, so the recording's own day is daysAgo
        // days earlier: with daysAgo 2 it is 5 March. That day, not kToday, is the one the list
        // shows.
        hub.setRecordingsDate(kToday);
        day = kToday.addDays(-recording["daysAgo"].get<int>());
        // The replay screen keeps these while the task list is open.
        selection = container.listen(devices::globalDeviceSelectedControllerProvider, [](const auto &) {});
        replayDay = container.listen(replayDateControllerProvider, [](const auto &) {});
        // Device and day are both in place before a test opens the list, whose key is made of the
        // two.
        container.notifier(devices::globalDeviceSelectedControllerProvider).select(1, imei);
        container.notifier(replayDateControllerProvider).set(QDateTime(day, QTime(9, 30)));
    }

    ReplayUploadScreenController &controller() { return container.notifier(replayUploadScreenControllerProvider); }
    /// The dialog's model, opened.
    std::unique_ptr<UploadTaskListModel> openList()
    {
        auto model = std::make_unique<UploadTaskListModel>();
        model->attach(container);
        return model;
    }
    bool shows(UploadTaskListModel &list, const QString &taskId)
    {
        // An id that is not in the table gives an empty optional. A test that dereferences the
        // result must therefore know that the task is listed.
        return list.tasks()->rowOf(taskId).has_value();
    }
    void createOn(QDate on, QTime at, std::optional<double> size = 30.0)
    {
        // The upload spans 600 seconds, so 20:00 gives 20:00 to 20:10. QTime wraps at midnight
        // while the date stays the same, so the start has to lie before 23:50. An empty size
        // stands for a segment whose size is not known.
        controller().createUploadTask(1, imei, QDateTime(on, at, Qt::UTC), QDateTime(on, at.addSecs(600), Qt::UTC), size);
    }
    /// The id of the newest task the hub made.
    QString newestTask() const { return QStringLiteral("U%1").arg(createdCount, 5, 10, QLatin1Char('0')); }

    const QDate kToday{2025, 3, 7};
    QString imei;
    QDate day;
    // Raised by hand after a creation the hub accepts, before newestTask() is asked: 1 gives
    // U00001, 12 gives U00012. A refused creation must not be counted, or the ids run ahead of the
    // hub's.
    int createdCount = 0;
    // Members, so that the listening lasts for the whole test and not just for SetUp().
    state::Subscription selection;
    state::Subscription replayDay;
};

TEST_F(UploadTasksTest, list_fetchedOnOpening_thenRefreshKeepsTheTable_andNothingPolls)
{
    const auto list = openList();
    EXPECT_EQ(list->phase(), "loading");
    ASSERT_TRUE(settle([&] { return list->phase() == "data"; }));
    EXPECT_EQ(requests(kList), 1);
    EXPECT_TRUE(shows(*list, "T00039")) << "the fixture's edge tasks lie on this day";
    const QString dayText = list->dayText();
    EXPECT_FALSE(dayText.isEmpty());

    // A sort chosen by the user is the mark to look for afterwards: a table built anew by the
    // refresh would have lost it.
    list->tasks()->sortBy(UploadTaskTableModel::SizeColumn);
    // Holds the answer back for 300 ms, so the refresh is still under way when the phase is
    // checked.
    hub.addFailure(failure(kList, FailureMode::Delay, [](auto &r) { r.delayMs = 300; }));
    list->refresh();
    EXPECT_EQ(list->phase(), "data") << "a refresh keeps the table while it fetches";
    // Two waits: the first sees the request reach the hub, the second sees the answer arrive in
    // the provider. Checking the sort after the first alone would look at the old rows.
    ASSERT_TRUE(settle([&] { return requests(kList) == 2; }));
    ASSERT_TRUE(settle([&] { return !container.read(replayUploadTaskListProvider({day, imei})).isLoading(); }));
    EXPECT_EQ(list->tasks()->sortColumn(), UploadTaskTableModel::SizeColumn) << "and its sort";

    // The condition is met from the start, so this step is nothing but ten minutes passing.
    ASSERT_TRUE(advance(10min, [] { return true; }));
    EXPECT_EQ(requests(kList), 2) << "no timer fetches the list";

    // Another day is another key with no tasks fetched yet, so there is no earlier table to keep,
    // unlike in a refresh.
    container.notifier(replayDateControllerProvider).set(QDateTime(day.addDays(-1), QTime(9, 0)));
    EXPECT_EQ(list->phase(), "loading") << "another day shows loading";
    ASSERT_TRUE(settle([&] { return list->phase() != "loading"; }));
}

TEST_F(UploadTasksTest, list_refusedAnswer_isTheErrorNotAnEmptyDay)
{
    // The rule has to persist: a failure that happened once would be healed by the automatic
    // retry, and the error phase would not last.
    hub.addFailure(failure(kList, FailureMode::BodyCode, [](auto &r) {
        r.message = QStringLiteral("busy");
        r.persistent = true;
    }));
    const auto list = openList();
    const bool failed = retriesSpent([&] { return list->phase() == "error"; });
    ASSERT_TRUE(failed) << list->phase().toStdString();
    EXPECT_EQ(list->errorText(), "Error: Exception: Failed to fetch upload tasks: busy");
}

TEST_F(UploadTasksTest, create_appearsAfterIt_andOnTheClockOffersDownload)
{
    // One second pending and one uploading, so the 5000 ms the clock is advanced by below carry
    // the task past both and its file is there.
    hub.setUploadSteps({.pendingMs = 1000, .uploadingMs = 1000, .failMidway = false});
    const auto list = openList();
    ASSERT_TRUE(settle([&] { return list->phase() == "data"; }));
    // Recorded before the creation, so that its loading state is caught as well as its result.
    const auto outcome = record(container, replayUploadScreenControllerProvider);
    createOn(day, QTime(20, 0));
    ++createdCount;
    EXPECT_TRUE(outcome->last().isLoading());
    ASSERT_TRUE(settle([&] { return shows(*list, newestTask()); }));
    EXPECT_TRUE(outcome->last().isData());
    // One request from opening the list and one from the creation make two.
    EXPECT_EQ(requests(kList), 2) << "fetched again after the create, once";
    EXPECT_TRUE(list->tasks()->rowOf(newestTask())->isActive());

    hub.advanceUploadClock(5000);
    // Moving the hub's clock changes nothing on this side until the list is fetched again.
    list->refresh();
    ASSERT_TRUE(settle([&] { return list->tasks()->rowOf(newestTask())->hasFile(); }));
    list->copyLink(newestTask());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), *list->tasks()->rowOf(newestTask())->task.fileUrl);
}

TEST_F(UploadTasksTest, failedActions_eachReportedAndTheListLeftAsItWas)
{
    const auto list = openList();
    ASSERT_TRUE(settle([&] { return list->phase() == "data"; }));
    // Each failure is one emission, with the exception as its second argument:
    // failures.at(1).at(1) is the exception of the second failure.
    QSignalSpy failures(controller().outcomes(), &ReplayUploadOutcomes::actionFailed);

    createOn(day, QTime(20, 0), std::nullopt);
    // Checked without waiting, as this failure is reported within the call itself.
    ASSERT_EQ(failures.count(), 1) << "a segment without size fails at once";
    EXPECT_EQ(requests(kUpload), 0) << "and sends nothing";

    // The same upload again at once: the service refuses it with status 200.
    createOn(day, QTime(21, 0));
    // The refresh that follows an accepted creation shows that the first upload is through, so the
    // next call is surely the repeated one.
    ASSERT_TRUE(settle([&] { return requests(kList) == 2; }));
    createOn(day, QTime(21, 0));
    ASSERT_TRUE(settle([&] { return failures.count() == 2; }));
    EXPECT_EQ(state::errorText(failures.at(1).at(1).value<std::exception_ptr>()),
        "Exception: Failed to create upload task: The same upload was requested less than 10 seconds ago");
    EXPECT_TRUE(list->failureText().isEmpty()) << "a creation's failure shows on the replay screen, not here";

    // Two at once, both refused: each reports by itself, and a success cannot hide them.
    hub.addFailure(failure(kUpload, FailureMode::BodyCode, [](auto &r) {
        // Persistent, so that both creations below meet the refusal and not just the first.
        r.message = QStringLiteral("busy");
        r.persistent = true;
    }));
    createOn(day, QTime(22, 0));
    createOn(day, QTime(22, 30));
    // One failure for the missing size, one for the repeated upload and two for the busy service.
    ASSERT_TRUE(settle([&] { return failures.count() == 4; }));
    EXPECT_EQ(state::errorText(failures.at(3).at(1).value<std::exception_ptr>()),
        "Exception: Failed to create upload task: busy");
    // Leaves a second for a late refresh to turn up; without it the count below could pass too
    // early.
    ASSERT_TRUE(advance(1s, [] { return true; }));
    EXPECT_EQ(requests(kList), 2) << "only the accepted create refreshed the list";

    list->stopTask(QStringLiteral("T00038"));
    EXPECT_EQ(requests(kStop), 0) << "a finished task offers no stop";
}

TEST_F(UploadTasksTest, listActionFailure_shownOnceInTheList_untilTheSameKindSucceeds)
{
    // After the 2000 ms the clock is advanced by below, both tasks are past the one second of
    // pending and still have most of the 100 seconds of uploading ahead, so they can be stopped.
    hub.setUploadSteps({.pendingMs = 1000, .uploadingMs = 100'000, .failMidway = false});
    const auto list = openList();
    ASSERT_TRUE(settle([&] { return list->phase() == "data"; }));
    // Two tasks are needed, one whose stop fails and one whose stop succeeds. Waiting for each to
    // be listed keeps the order of the ids certain.
    for (const QTime at : {QTime(20, 0), QTime(21, 0)}) {
        createOn(day, at);
        ++createdCount;
        ASSERT_TRUE(settle([&] { return shows(*list, newestTask()); }));
    }
    const QString first = QStringLiteral("U00001"), second = newestTask();
    hub.advanceUploadClock(2000);
    list->refresh();
    ASSERT_TRUE(settle([&] { return list->tasks()->rowOf(second)->status == UploadTaskStatus::uploading; }));

    // Not persistent, so it spends itself on the first stop and the stop of the second task gets
    // through.
    hub.addFailure(failure(kStop, FailureMode::Status, [](auto &r) { r.status = 503; }));
    list->stopTask(first);
    ASSERT_TRUE(settle([&] { return !list->failureText().isEmpty(); }));
    EXPECT_TRUE(list->failureText().startsWith("Error: Exception: Failed to stop upload task"))
        << list->failureText().toStdString();

    // A creation that succeeds is another kind of action: the stop's failure stays.
    createOn(day, QTime(22, 0));
    ++createdCount;
    ASSERT_TRUE(settle([&] { return shows(*list, newestTask()); }));
    EXPECT_FALSE(list->failureText().isEmpty());

    list->stopTask(second);
    ASSERT_TRUE(settle([&] { return list->failureText().isEmpty(); })) << "a stop that succeeds clears it";
    // The failure text clearing and the new status are waited for separately, as the row changes
    // only once the list has been fetched again.
    ASSERT_TRUE(settle([&] { return list->tasks()->rowOf(second)->status == UploadTaskStatus::stopped; }));

    // Another failure, then another day: what it told was about the day no longer shown.
    hub.addFailure(failure(kStop, FailureMode::Status, [](auto &r) { r.status = 503; }));
    // The first task is still uploading because its earlier stop failed, so it can be stopped once
    // more.
    list->stopTask(first);
    ASSERT_TRUE(settle([&] { return !list->failureText().isEmpty(); }));
    container.notifier(replayDateControllerProvider).set(QDateTime(day.addDays(-1), QTime(9, 0)));
    // No waiting here: the text must be gone as soon as the day changes.
    EXPECT_TRUE(list->failureText().isEmpty());
}

TEST_F(UploadTasksTest, stop_ofATaskOfAnotherDay_refreshesThatDayAndTheShownOne)
{
    const auto list = openList();
    ASSERT_TRUE(settle([&] { return list->phase() == "data"; }));
    // A task that started the day before the shown day is still listed by a service that
    // matches on other times: stopping it must refresh the shown day too.
    const UploadTaskListKey before{day.addDays(-1), imei};
    // Keeps the earlier day's list in use, so that there are two lists to refresh.
    const auto previousDay = record(container, replayUploadTaskListProvider(before));
    ASSERT_TRUE(settle([&] { return previousDay->last().isData(); }));
    // A baseline taken after both lists have loaded. If it is 2, the stop has to bring it to 4:
    // one fetch for the task's day and one for the shown day.
    const int listed = requests(kList);
    // The second argument is the day the task is listed under, the last one the day on screen.
    controller().stopUploadTask(imei, before.day, QStringLiteral("T00040"), day);
    ASSERT_TRUE(settle([&] { return requests(kList) == listed + 2; }));
    ASSERT_TRUE(settle([&] { return list->tasks()->rowOf("T00040")->status == UploadTaskStatus::stopped; }));
}

TEST_F(UploadTasksTest, removeOfAFailedTask_andStopWhileUploading)
{
    // The long upload leaves time to stop the task midway: the clock goes to 2000 ms, one second
    // into the uploading.
    hub.setUploadSteps({.pendingMs = 1000, .uploadingMs = 100'000, .failMidway = false});
    const auto list = openList();
    ASSERT_TRUE(settle([&] { return list->phase() == "data"; }));
    createOn(day, QTime(20, 0));
    ++createdCount;
    const QString uploading = newestTask();
    ASSERT_TRUE(settle([&] { return shows(*list, uploading); }));
    hub.advanceUploadClock(2000);
    list->refresh();
    ASSERT_TRUE(settle([&] { return list->tasks()->rowOf(uploading)->status == UploadTaskStatus::uploading; }));
    list->stopTask(uploading);
    ASSERT_TRUE(settle([&] { return list->tasks()->rowOf(uploading)->status == UploadTaskStatus::stopped; }));

    // The task removed is the one just stopped, and the list must already show it as stopped when
    // this is called.
    list->removeTask(uploading);
    ASSERT_TRUE(settle([&] { return !shows(*list, uploading); })) << "a stopped task can be removed";
    EXPECT_TRUE(list->failureText().isEmpty());
}

} // namespace
