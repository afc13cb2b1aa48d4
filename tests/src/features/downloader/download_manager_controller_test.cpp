/*
 * Drives the download manager controller inside a state container, against a fake source whose
 * list read is answered by hand. That lets a test place record writes and cancel requests before
 * or after the answer and check what the controller publishes. The fixture's listener stores each
 * published state in `value`, which the tests then inspect. Order matters: the fake must be in
 * place before the listener brings the controller up, the controller must be waiting on the read
 * before a test answers it, and records can be pushed only once the controller has subscribed.
 */
#include "core/state/container.h"
#include "features/downloader/application/download_manager_controller.h"
#include "support/run_task.h"
#include "support/wait_until.h"

#include <QHash>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tolvex;
using downloader::DownloadStatus;
using downloader::TaskRecord;

namespace {

/// A download source whose record read stays pending until the test answers it. Cancel writes
/// the canceled record and answers in the order the test chose; the download manager writes the
/// record first, since aborting a transfer ends it inside the abort. As the manager does, it
/// writes none for a task that is already over.
class FakeSource final : public downloader::DownloadTaskSource
{
public:
    // Decides whether the canceled record reaches the controller before `cancelDownload` returns
    // its answer, or on a later turn of the event loop.
    enum class CancelOrder { RecordThenAnswer, AnswerThenRecord };

    // An awaitable for one read. If the answer is already there, the awaiting coroutine goes
    // straight on; otherwise its handle is parked in `waiting` until `answerRead` resumes it.
    struct PendingRead
    {
        // The two levels of optional tell two cases apart: an empty outer one means not answered
        // yet, an empty inner one means answered with a failure. So `answerRead(std::nullopt)`
        // fills the outer and leaves the inner empty.
        std::optional<std::optional<QList<TaskRecord>>> answer;
        std::coroutine_handle<> waiting;
        bool await_ready() const { return answer.has_value(); }
        void await_suspend(std::coroutine_handle<> handle) { waiting = handle; }
        // Hands out a copy and keeps the answer, so a later `getAllTasks` would finish at once
        // with the same list.
        std::optional<QList<TaskRecord>> await_resume() { return *answer; }
    };

    PendingRead read;
    QList<QString> canceled;
    CancelOrder cancelOrder = CancelOrder::RecordThenAnswer;
    QObject *context = nullptr;
    std::function<void(const TaskRecord &)> onRecord;

    /// The last record of each task, as the manager's database holds it.
    QHash<QString, TaskRecord> stored;

    // Needs a reader that is already suspended, since resuming a null handle is undefined. The
    // resumed coroutine runs inside this call, so the controller has reacted by the time it
    // returns, as far as it can without waiting again.
    void answerRead(std::optional<QList<TaskRecord>> records)
    {
        // Fills `stored` before resuming, because `cancelDownload` looks there to see whether a
        // task can still be canceled. A failed read counts as an empty list here and stores
        // nothing.
        for (const TaskRecord &record : records.value_or(QList<TaskRecord>()))
            stored.insert(record.task.taskId, record);
        read.answer = std::move(records);
        // The handle is cleared before the resume, so a coroutine that awaits again can park a new
        // one without it being overwritten.
        std::exchange(read.waiting, {}).resume();
    }
    void write(const TaskRecord &record)
    {
        // Stored first, so that a cancel made from within the callback already sees the new
        // status.
        stored.insert(record.task.taskId, record);
        onRecord(record);
    }
    // Only declared here, because its body uses `recordOf`, which is defined after the class.
    static TaskRecord canceledRecord(const QString &taskId);

    state::Task<bool> startDownload(hub::ApiVideoHistoryFileVo, QString, QString) override { co_return true; }
    state::Task<bool> pauseDownload(downloader::DownloadTask) override { co_return true; }
    state::Task<bool> resumeDownload(downloader::DownloadTask) override { co_return true; }
    state::Task<bool> cancelDownload(QString taskId) override
    {
        // Noted before the check below, so a test can see that a request arrived even when it
        // leads to no record.
        canceled.append(taskId);
        if (!stored.contains(taskId) || !stored.value(taskId).cancelable())
            co_return true;
        const TaskRecord record = canceledRecord(taskId);
        if (cancelOrder == CancelOrder::RecordThenAnswer) {
            write(record);
        } else {
            // Runs from the event loop, once this coroutine has returned. The record is captured
            // by value because the coroutine's own copy may be gone by then.
            QTimer::singleShot(0, [this, record] { write(record); });
        }
        co_return true;
    }
    state::Task<bool> deleteTask(QString) override { co_return true; }
    state::Task<std::optional<QString>> startAfresh() override { co_return std::nullopt; }
    state::Task<bool> retryMosaic(QString) override { co_return true; }
    state::Task<std::optional<QList<TaskRecord>>> getAllTasks() override { co_return co_await read; }
    QMetaObject::Connection subscribeRecords(
        QObject *target, std::function<void(const TaskRecord &)> callback) override
    {
        // Holds a single subscriber; a second call would replace the first.
        context = target;
        onRecord = std::move(callback);
        return {};
    }
};

TaskRecord recordOf(const QString &id, DownloadStatus status, double progress = 0)
{
    TaskRecord record;
    record.task.taskId = id;
    record.status = status;
    record.progress = progress;
    return record;
}

TaskRecord FakeSource::canceledRecord(const QString &taskId)
{
    return recordOf(taskId, DownloadStatus::Canceled, -2);
}

struct ControllerTest : ::testing::Test
{
    std::shared_ptr<FakeSource> source = std::make_shared<FakeSource>();
    state::Container container;
    state::Subscription watch;
    state::AsyncValue<downloader::DownloadTaskMap> value;

    void SetUp() override
    {
        // Must come before `listen`, or the controller would be built on the real source.
        container.overrideWithValue(
            downloader::downloadTaskSourceProvider, std::shared_ptr<downloader::DownloadTaskSource>(source));
        watch = container.listen(
            downloader::downloadManagerControllerProvider, [this](const auto &next) { value = next; }, true);
    }
};

} // namespace

// Covers the three ways to merge: A is in both and the written Complete beats the snapshot's
// Running at 0.9, B exists only as a write, and C only in the snapshot. That makes 3 entries.
TEST_F(ControllerTest, recordWrittenBeforeTheReadAnswers_isLaidOverTheSnapshot)
{
    EXPECT_TRUE(value.isLoading());
    // Fatal on failure, because `write` would otherwise call an empty function and throw.
    ASSERT_TRUE(source->onRecord) << "subscribed before the read";
    source->write(recordOf(QStringLiteral("A"), DownloadStatus::Complete, 1));
    source->write(recordOf(QStringLiteral("B"), DownloadStatus::Running, 0.5));
    // Early records alone must not be published as if they were the whole list.
    EXPECT_TRUE(value.isLoading());
    // The snapshot was taken before those writes.
    source->answerRead(QList<TaskRecord> {recordOf(QStringLiteral("A"), DownloadStatus::Running, 0.9),
        recordOf(QStringLiteral("C"), DownloadStatus::Paused, 0.2)});
    ASSERT_TRUE(value.isData());
    const auto &tasks = value.value();
    ASSERT_EQ(tasks.size(), 3);
    EXPECT_EQ(tasks.value(QStringLiteral("A")).record.status, DownloadStatus::Complete);
    EXPECT_EQ(tasks.value(QStringLiteral("B")).progress, 0.5);
    EXPECT_EQ(tasks.value(QStringLiteral("C")).record.status, DownloadStatus::Paused);
}

TEST_F(ControllerTest, failedRead_isAnError_notAnEmptyList)
{
    source->answerRead(std::nullopt);
    ASSERT_TRUE(value.isError());
    EXPECT_EQ(value.errorText(), QStringLiteral("Cannot read the download tasks"));
    EXPECT_FALSE(value.hasValue());
}

TEST_F(ControllerTest, recordsAfterTheRead_replaceTheirEntry)
{
    source->answerRead(QList<TaskRecord> {recordOf(QStringLiteral("A"), DownloadStatus::Running, 0.1),
        recordOf(QStringLiteral("B"), DownloadStatus::Running, 0.1)});
    source->write(recordOf(QStringLiteral("A"), DownloadStatus::Running, 0.6));
    EXPECT_EQ(value.value().value(QStringLiteral("A")).progress, 0.6);
    EXPECT_EQ(value.value().value(QStringLiteral("B")).progress, 0.1);
}

TEST_F(ControllerTest, cancel_leavesTheTaskCanceledInTheList_whicheverOfRecordAndAnswerComesFirst)
{
    for (const auto order : {FakeSource::CancelOrder::RecordThenAnswer, FakeSource::CancelOrder::AnswerThenRecord}) {
        SCOPED_TRACE(int(order));
        source->cancelOrder = order;
        source->canceled.clear();
        if (value.isLoading()) {
            source->answerRead(QList<TaskRecord> {recordOf(QStringLiteral("A"), DownloadStatus::Running, 0.1),
                recordOf(QStringLiteral("B"), DownloadStatus::Running, 0.1)});
        } else {
            // In the second round A is still canceled from the first. A new Running record makes
            // it cancelable again in both `stored` and the list; without it the fake would write
            // nothing and the wait below would pass at once on the old status.
            source->write(recordOf(QStringLiteral("A"), DownloadStatus::Running, 0.3));
        }
        container.notifier(downloader::downloadManagerControllerProvider).cancelDownload(QStringLiteral("A"));
        ASSERT_TRUE(tolvex::testing::waitUntil([&] {
            return value.value().value(QStringLiteral("A")).record.status == DownloadStatus::Canceled;
        }, 2000));
        // Every answer and record has arrived: the task stays, canceled.
        tolvex::testing::waitUntil([] { return false; }, 50);
        EXPECT_EQ(source->canceled, QList<QString> {QStringLiteral("A")});
        ASSERT_TRUE(value.value().contains(QStringLiteral("A")));
        EXPECT_EQ(value.value().value(QStringLiteral("A")).record.status, DownloadStatus::Canceled);
        EXPECT_EQ(value.value().value(QStringLiteral("A")).progress, -2);
        EXPECT_EQ(value.value().value(QStringLiteral("B")).record.status, DownloadStatus::Running);
    }
}

// `stored` has no such task, so the fake notes the request and writes no record; the row of B must
// survive that.
TEST_F(ControllerTest, cancel_ofATaskNotInTheList_asksTheServiceAndAddsOnlyWhatItWrites)
{
    source->answerRead(QList<TaskRecord> {recordOf(QStringLiteral("B"), DownloadStatus::Running, 0.1)});
    container.notifier(downloader::downloadManagerControllerProvider).cancelDownload(QStringLiteral("unknown"));
    ASSERT_TRUE(tolvex::testing::waitUntil([&] { return source->canceled.size() == 1; }));
    EXPECT_EQ(value.value().value(QStringLiteral("B")).record.status, DownloadStatus::Running);
}

// The fake answers true here without writing a record, so a controller that dropped the row on a
// successful answer would fail.
TEST_F(ControllerTest, cancel_ofATaskThatIsOver_keepsItsRow)
{
    const QList<TaskRecord> over {recordOf(QStringLiteral("F"), DownloadStatus::Failed, -1),
        recordOf(QStringLiteral("N"), DownloadStatus::NotFound, -3),
        recordOf(QStringLiteral("C"), DownloadStatus::Canceled, -2)};
    source->answerRead(over);
    for (const TaskRecord &record : over) {
        SCOPED_TRACE(record.task.taskId.toStdString());
        container.notifier(downloader::downloadManagerControllerProvider).cancelDownload(record.task.taskId);
        ASSERT_TRUE(
            tolvex::testing::waitUntil([&] { return source->canceled.contains(record.task.taskId); }));
        // The condition is never true, so this uses up its full 50 ms and gives a late removal
        // time to show.
        tolvex::testing::waitUntil([] { return false; }, 50);
        ASSERT_TRUE(value.value().contains(record.task.taskId));
        EXPECT_EQ(value.value().value(record.task.taskId).record.status, record.status);
    }
    EXPECT_EQ(value.value().size(), 3);
}

TEST_F(ControllerTest, aRecord_namesTheOneTaskItChanged_andLeavesEarlierCopiesAsTheyWere)
{
    source->answerRead(QList<TaskRecord> {recordOf(QStringLiteral("A"), DownloadStatus::Running, 0.1),
        recordOf(QStringLiteral("B"), DownloadStatus::Running, 0.1)});
    // A copy, not a reference, so that the write below can be checked for leaving earlier maps
    // untouched.
    const downloader::DownloadTaskMap before = value.value();
    const QString namedBefore = before.changedTask();

    // Texts equal to the stored ones but not shared with them: still a progress step.
    source->write(recordOf(QStringLiteral("A"), DownloadStatus::Running, 0.6));
    const downloader::DownloadTaskMap &after = value.value();
    EXPECT_EQ(before.value(QStringLiteral("A")).progress, 0.1) << "a copy taken before keeps its value";
    EXPECT_EQ(before.changedTask(), namedBefore) << "and names its own change";
    ASSERT_NE(after.changedState(), nullptr);
    EXPECT_EQ(after.changedState()->progress, 0.6);
    EXPECT_EQ(after.value(QStringLiteral("A")).progress, 0.6);
    EXPECT_EQ(after.changedTask(), QStringLiteral("A"));
    EXPECT_TRUE(after.progressOnly());
    EXPECT_EQ(after.previousRevision(), before.revision());

    // Copied out, since the next write assigns `value` anew and `after` may refer into it.
    const quint64 stepped = after.revision();
    source->write(recordOf(QStringLiteral("A"), DownloadStatus::Complete, 1));
    EXPECT_FALSE(value.value().progressOnly()) << "a new status is more than progress";
    EXPECT_EQ(value.value().previousRevision(), stepped);
    EXPECT_EQ(value.value().value(QStringLiteral("A")).record.status, DownloadStatus::Complete);

    // Status and progress equal those of the record before, so the meta data is the one difference
    // that can make `progressOnly` false.
    TaskRecord otherTexts = recordOf(QStringLiteral("A"), DownloadStatus::Complete, 1);
    otherTexts.task.metaData = QStringLiteral("{}");
    source->write(otherTexts);
    EXPECT_FALSE(value.value().progressOnly()) << "other meta data is more than progress";
    EXPECT_EQ(value.value().value(QStringLiteral("A")).record.task.metaData, QStringLiteral("{}"));
}
