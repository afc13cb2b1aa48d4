/*
 * Runs a download manager against a local HTTP hub and checks three things: the statuses it
 * reports, the files it leaves on disk, and the requests the hub received. A test builds a
 * ManagerHarness, sets how the hub serves files, and opens the manager with options. runTask waits
 * for the answer of one asynchronous call. An accepted enqueue does not mean a finished download,
 * so the tests then wait for a status or a progress before they look at files.
 */
#include "manager_harness.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/resource.h>

using namespace tolvex;
using downloader::DownloadStatus;
using downloader::MosaicState;
using tolvex::testing::ManagerHarness;
using tolvex::testing::runTask;

TEST(DownloadManager, enqueue_servedFile_completesInPlaceWithMosaicPending)
{
    ManagerHarness h;
    h.open(h.options());
    ASSERT_TRUE(runTask(h.manager->enqueue(h.task(QStringLiteral("A")))));
    ASSERT_TRUE(h.waitForStatus(QStringLiteral("A"), DownloadStatus::Complete));

    // The whole sequence is compared, so a status that is missing, repeated or out of order fails
    // the test, not just a wrong last one.
    QList<DownloadStatus> seen;
    for (const auto &record : h.statuses)
        seen.append(record.status);
    EXPECT_EQ(seen,
        (QList<DownloadStatus> {
            DownloadStatus::Enqueued, DownloadStatus::Running, DownloadStatus::Complete}));
    EXPECT_EQ(h.contents(h.downloaded(QStringLiteral("A"))), h.served);
    EXPECT_FALSE(QFileInfo::exists(h.downloaded(QStringLiteral("A")) + QStringLiteral(".part")));
    const auto records = runTask(h.manager->allRecords());
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 1);
    EXPECT_EQ(records->first().status, DownloadStatus::Complete);
    // Finishing the download leaves the mosaic as a separate step still to be done: the record is
    // Complete while its mosaic is Pending.
    EXPECT_EQ(records->first().mosaic, MosaicState::Pending);
    EXPECT_EQ(records->first().progress, 1.0);
    EXPECT_EQ(records->first().expectedFileSize, h.served.size());
    // The service's token never goes to a file host: the request carries no authorization.
    EXPECT_FALSE(h.hub.requests().last().header("authorization"));
}

TEST(DownloadManager, pauseThenResume_continuesFromThePartialFile_orStartsOverWhenRangeIsIgnored)
{
    // The second pass has a server that answers a Range request with the whole file. Appending
    // that answer to the partial file would give too many bytes, so the comparison with the served
    // bytes catches it.
    for (const bool ignoreRange : {false, true}) {
        ManagerHarness h;
        // 2 << 20 is 2 MiB per second, slow enough for the pause to arrive while the body is still
        // coming in.
        h.hub.setFileServing({.bytesPerSecond = 2 << 20});
        h.open(h.options());
        const QString id = QStringLiteral("P");
        ASSERT_TRUE(runTask(h.manager->enqueue(h.task(id))));
        ASSERT_TRUE(h.waitForProgress(id, 0.1));
        ASSERT_TRUE(runTask(h.manager->pause(id)));
        ASSERT_TRUE(h.waitForStatus(id, DownloadStatus::Paused));
        // Read only after Paused has been reported, because this size is the offset the resumed
        // request must name: with 300000 bytes on disk the header is "bytes=300000-".
        const qint64 partial = QFileInfo(h.downloaded(id) + QStringLiteral(".part")).size();
        EXPECT_GT(partial, 0);
        EXPECT_LT(partial, h.served.size());

        h.hub.setFileServing({.bytesPerSecond = 8 << 20, .ignoreRange = ignoreRange});
        ASSERT_TRUE(runTask(h.manager->resume(id)));
        ASSERT_TRUE(h.waitForStatus(id, DownloadStatus::Complete)) << ignoreRange;
        EXPECT_EQ(h.contents(h.downloaded(id)), h.served) << ignoreRange;
        // The Range header is expected in both passes, since the client cannot know beforehand
        // that the server will ignore it. If-Range makes the server send the whole file if it has
        // changed since the first part was fetched.
        const auto resumed = h.hub.requests().last();
        EXPECT_EQ(resumed.header("Range"), "bytes=" + QByteArray::number(partial) + '-');
        EXPECT_TRUE(resumed.header("If-Range"));
    }
}

TEST(DownloadManager, pauseAndResume_ofTasksNotInThatState_answerFalse)
{
    ManagerHarness h;
    h.open(h.options());
    auto locked = h.task(QStringLiteral("L"));
    locked.allowPause = false;
    // At 256 KiB per second the task is still Running while the calls below are made, so their
    // answers do not depend on a race with its completion.
    h.hub.setFileServing({.bytesPerSecond = 256 << 10});
    ASSERT_TRUE(runTask(h.manager->enqueue(locked)));
    ASSERT_TRUE(h.waitForStatus(QStringLiteral("L"), DownloadStatus::Running));
    EXPECT_FALSE(runTask(h.manager->pause(QStringLiteral("L"))));
    // Refused because the task is running, not paused; the unknown id below gets the same plain
    // false instead of an exception.
    EXPECT_FALSE(runTask(h.manager->resume(QStringLiteral("L"))));
    EXPECT_FALSE(runTask(h.manager->pause(QStringLiteral("unknown"))));
    // A task id that is not final is not accepted twice.
    EXPECT_FALSE(runTask(h.manager->enqueue(locked)));
}

// Also an address with dot segments, which the network library would resolve before sending
// it, so that another resource than the one named would be fetched.
TEST(DownloadManager, enqueue_addressThatIsNotHttpOrCannotBeSentAsGiven_isRefused)
{
    ManagerHarness h;
    h.open(h.options());
    const QString origin = h.hub.origin().toString();
    // Dot segments are tried plain and percent-encoded, in both letter cases, since %2E stands for
    // a dot: /files/x/../T1.mp4 would be fetched as /files/T1.mp4. The empty string gives an empty
    // URL.
    for (const QString &address : {QStringLiteral("file:///etc/passwd"), QStringLiteral("ftp://h/x.mp4"),
             QString(), origin + QStringLiteral("/files/%2E%2E"),
             origin + QStringLiteral("/files/T1.mp4/%2e%2E"), origin + QStringLiteral("/files/%2E/T1.mp4"),
             origin + QStringLiteral("/files/x/../T1.mp4"), origin + QStringLiteral("/files/./T1.mp4")}) {
        auto task = h.task(QStringLiteral("X"));
        task.url = QUrl(address);
        EXPECT_FALSE(runTask(h.manager->enqueue(task))) << address.toStdString();
    }
    // A refusal must leave no trace: no record was stored, and the hub saw no request.
    EXPECT_TRUE(runTask(h.manager->allRecords())->isEmpty());
    EXPECT_TRUE(h.hub.requests().isEmpty());
}

TEST(DownloadManager, cancel_runningTask_endsCanceledWithoutFiles)
{
    ManagerHarness h;
    h.hub.setFileServing({.bytesPerSecond = 256 << 10});
    h.open(h.options());
    ASSERT_TRUE(runTask(h.manager->enqueue(h.task(QStringLiteral("C")))));
    // Waiting for some progress means the cancellation hits a transfer under way, so there is
    // partial data to remove.
    ASSERT_TRUE(h.waitForProgress(QStringLiteral("C"), 0.05));
    ASSERT_TRUE(runTask(h.manager->cancel({QStringLiteral("C")})));
    ASSERT_TRUE(h.waitForStatus(QStringLiteral("C"), DownloadStatus::Canceled));
    // Ended tasks carry a negative progress that tells the outcome: -2 here for canceled, -1 for
    // failed and -3 for not found in the test below.
    EXPECT_EQ(h.statuses.last().progress, -2.0);
    EXPECT_FALSE(QFileInfo::exists(h.downloaded(QStringLiteral("C"))));
    EXPECT_FALSE(QFileInfo::exists(h.downloaded(QStringLiteral("C")) + QStringLiteral(".part")));
}

TEST(DownloadManager, failedAnswers_endInTheirStatus_andLeaveNoFile)
{
    struct Case
    {
        const char *what;
        testhub::FileServing serving;
        DownloadStatus status;
        double progress;
    };
    const Case cases[] = {
        {"404", {.notFound = true}, DownloadStatus::NotFound, -3.0},
        {"body cut off", {.cutBody = true}, DownloadStatus::Failed, -1.0},
    };
    for (const Case &c : cases) {
        ManagerHarness h;
        h.hub.setFileServing(c.serving);
        h.open(h.options());
        ASSERT_TRUE(runTask(h.manager->enqueue(h.task(QStringLiteral("F")))));
        // Waits for any final status instead of the expected one, so a task that ends wrongly
        // shows up as a mismatch below and not as a timeout. The first operand guards the
        // dereference while no status has been reported.
        ASSERT_TRUE(tolvex::testing::waitUntil([&] {
            return h.statusOf(QStringLiteral("F")) && downloader::isFinal(*h.statusOf(QStringLiteral("F")));
        }));
        EXPECT_EQ(h.statusOf(QStringLiteral("F")), c.status) << c.what;
        EXPECT_EQ(h.statuses.last().progress, c.progress) << c.what;
        EXPECT_FALSE(h.statuses.last().failure.isEmpty()) << c.what;
        EXPECT_FALSE(QFileInfo::exists(h.downloaded(QStringLiteral("F")))) << c.what;
        EXPECT_FALSE(QFileInfo::exists(h.downloaded(QStringLiteral("F")) + QStringLiteral(".part")))
            << c.what;
    }
}

namespace {

/// Lets this process write files no larger than bytes while it lives, as a disk that fills up
/// there would: the write that crosses the limit is cut short, the next one fails.
class FileSizeLimit
{
public:
    // The previous limit is read before it is changed, because the destructor puts exactly that
    // value back.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        // By default SIGXFSZ ends the process. With the signal ignored, the write past the limit
        // returns EFBIG instead, which the manager can report.
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard limit stays as it was, since an unprivileged
        // process could not raise it again afterwards.
        const rlimit limited {bytes, m_before.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    // The limit is lifted before the signal handler is put back, so no write can meet the old
    // handler while the low limit still holds.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal);
    }
    // A copy would restore the limit when it is destroyed, while the first object is still meant
    // to hold it.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_before {};
    void (*m_signal)(int) = nullptr;
};

} // namespace

TEST(DownloadManager, aDiskThatFillsUp_failsTheTaskWithTheSystemsReason)
{
    ManagerHarness h;
    h.open(h.options());
    {
        // The limit holds for the whole process, so the inner scope ends it as soon as the task
        // has failed. The served file has to be larger than 600000 bytes for the limit to be
        // reached.
        const FileSizeLimit limit(600'000);
        ASSERT_TRUE(runTask(h.manager->enqueue(h.task(QStringLiteral("A")))));
        ASSERT_TRUE(h.waitForStatus(QStringLiteral("A"), DownloadStatus::Failed));
    }
    // The expected text comes from strerror and not from a literal, so it follows the system's
    // wording and locale.
    EXPECT_EQ(h.statuses.last().failure, QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_FALSE(QFileInfo::exists(h.downloaded(QStringLiteral("A")) + QStringLiteral(".part")));
}

TEST(DownloadManager, deleteRecord_keepsTheFile)
{
    ManagerHarness h;
    h.open(h.options());
    ASSERT_TRUE(runTask(h.manager->enqueue(h.task(QStringLiteral("D")))));
    ASSERT_TRUE(h.waitForStatus(QStringLiteral("D"), DownloadStatus::Complete));
    // Deleting the record of a completed task only forgets it: the list becomes empty while the
    // downloaded file keeps its bytes.
    ASSERT_TRUE(runTask(h.manager->deleteRecord(QStringLiteral("D"))));
    EXPECT_TRUE(runTask(h.manager->allRecords())->isEmpty());
    EXPECT_EQ(h.contents(h.downloaded(QStringLiteral("D"))), h.served);
}

TEST(DownloadManager, serverThatStopsSending_failsAfterTheTimeout_andResumesToTheWholeFile)
{
    ManagerHarness h;
    // The hub sends half the body and then falls silent with the connection open, so only the
    // manager's own timeout can end the task.
    h.hub.setFileServing({.stallBody = true});
    auto options = h.options();
    options.stallTimeout = std::chrono::milliseconds(300);
    h.open(options);
    const QString id = QStringLiteral("S");
    ASSERT_TRUE(runTask(h.manager->enqueue(h.task(id))));
    ASSERT_TRUE(h.waitForStatus(id, DownloadStatus::Failed));
    EXPECT_EQ(h.statuses.last().failure, downloader::kStalledFailure);
    // Unlike a body cut off, which leaves no partial file, a stall ends in Failed but can be
    // resumed, so its partial file has to survive.
    EXPECT_TRUE(h.statuses.last().resumable());
    const QString part = h.downloaded(id) + QStringLiteral(".part");
    EXPECT_EQ(QFileInfo(part).size(), h.served.size() / 2) << "the half received is kept";

    // Normal serving has to be set before the resume, or the second request would stall too.
    h.hub.setFileServing({});
    ASSERT_TRUE(runTask(h.manager->resume(id)));
    ASSERT_TRUE(h.waitForStatus(id, DownloadStatus::Complete));
    EXPECT_EQ(h.contents(h.downloaded(id)), h.served);
    EXPECT_EQ(h.hub.requests().last().header("Range"), "bytes=" + QByteArray::number(h.served.size() / 2) + '-');
    EXPECT_FALSE(QFileInfo::exists(part));
}

TEST(DownloadManager, startUpCleanUp_removesThePartialFilesOfTheTasksItDeletes)
{
    ManagerHarness h;
    h.hub.setFileServing({.bytesPerSecond = 64 << 10});
    auto options = h.options();
    h.open(options);
    const QString id = QStringLiteral("old");
    auto task = h.task(id);
    // Backdated by eleven days, so that the clean-up at the next start takes the task for an old
    // one.
    task.creationTime = QDateTime::currentDateTimeUtc().addDays(-11);
    ASSERT_TRUE(runTask(h.manager->enqueue(task)));
    ASSERT_TRUE(h.waitForProgress(id, 0.01));
    ASSERT_TRUE(runTask(h.manager->pause(id)));
    ASSERT_TRUE(h.waitForStatus(id, DownloadStatus::Paused));
    const QString part = h.downloaded(id) + QStringLiteral(".part");
    ASSERT_TRUE(QFileInfo::exists(part));
    // The first manager is destroyed before the second opens the same database, which makes the
    // second open a real restart.
    h.manager.reset();

    options.restartDelay = std::chrono::milliseconds(0);
    h.open(options);
    // Polled, because the clean-up need not be finished when open returns.
    ASSERT_TRUE(tolvex::testing::waitUntil([&] { return runTask(h.manager->allRecords())->isEmpty(); }));
    EXPECT_FALSE(QFileInfo::exists(part));
}

TEST(DownloadManager, unreadableDatabase_isReportedWithItsReason_keptAside_andReplacedOnlyWhenAsked)
{
    ManagerHarness h;
    auto options = h.options();
    // The file is written before any manager has been opened, so its folder may not exist yet.
    QDir().mkpath(QFileInfo(options.databasePath).absolutePath());
    const QByteArray garbage = QByteArray("this is not a task list ").repeated(200);
    QFile file(options.databasePath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(garbage);
    file.close();

    h.open(options);
    // runTask passes on the exception of the failed read. Without ADD_FAILURE a read that succeeds
    // would go unnoticed.
    try {
        runTask(h.manager->allRecords());
        ADD_FAILURE() << "the unreadable database was read";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "file is not a database Unable to execute statement");
    }
    EXPECT_FALSE(runTask(h.manager->enqueue(h.task(QStringLiteral("A")))));
    EXPECT_EQ(h.contents(options.databasePath), garbage) << "nothing was written over it";

    // The answer holds the path the unreadable file was moved to. Its bytes must be unchanged
    // there, and the usual path must serve a working database again.
    const auto kept = runTask(h.manager->startAfresh());
    ASSERT_TRUE(kept);
    EXPECT_EQ(h.contents(*kept), garbage);
    EXPECT_NE(*kept, options.databasePath);
    ASSERT_TRUE(runTask(h.manager->allRecords()));
    ASSERT_TRUE(runTask(h.manager->enqueue(h.task(QStringLiteral("A")))));
    ASSERT_TRUE(h.waitForStatus(QStringLiteral("A"), DownloadStatus::Complete));
    EXPECT_FALSE(runTask(h.manager->startAfresh())) << "a sound database is never set aside";
}
