/*
 * Drives the downloader through interrupted runs, restarts, sign-ins and burn-ins, and checks the
 * task records, files, notifications and list rows that remain. ManagerHarness supplies the test
 * hub and folder, while ServiceHarness puts the whole service on that same folder, so a second
 * harness there takes up the database and files of the first. The two kill tests start this
 * program again as a child, kill it at a chosen moment and then open its folder themselves.
 * Burn-ins mostly go through a fake kit, which makes the number of encodes countable and leaves
 * the bytes "encoded" in the video file. Work is asynchronous, so tests poll with waitUntil, and
 * where nothing should happen they wait a fixed time on a condition that stays false.
 */
#include "core/constant/localization/generated/l10n.h"
#include "core/routing/router_listenable.h"
#include "core/services/notification_service_provider.h"
#include "core/state/awaitables.h"
#include "core/state/container.h"
#include "fake_kit.h"
#include "features/downloader/application/transcoding_task_ids.h"
#include "features/downloader/application/video_download_service.h"
#include "features/downloader/application/video_download_service_provider.h"
#include "features/downloader/domain/download_meta_data.h"
#include "features/downloader/platform/process_transcoding_kit.h"
#include "features/downloader/presentation/download_task_table_view_model.h"
#include "features/downloader/presentation/file_launcher.h"
#include "features/mosaic/domain/device_mosaic_config.h"
#include "manager_harness.h"
#include "process_tree.h"
#include "src/core/routing/session_input.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tolvex;
using downloader::DownloadStatus;
using downloader::MosaicState;
using tolvex::testing::ManagerHarness;
using tolvex::testing::runTask;
using tolvex::testing::waitUntil;

namespace {

// Any non-empty value turns ChildProcess.run on. The value itself is not compared, so "download"
// and "burnin" run the same body; the tests differ in what the hub serves and when they kill the
// child.
const char *const kChildMode = "TOLVEX_DOWNLOADER_CHILD";

// Stores one line per notification, body first, so a body of "Download started" and a file name as
// title give "Download started: DEV_CH1_77_T1.mp4". The list is held by reference and must outlive
// the client.
class RecordingClient final : public NotificationClient
{
public:
    explicit RecordingClient(QStringList &log) : m_log(log) { }
    void initialize() override { }
    void show(const DesktopNotification &notification) override
    {
        m_log.append(notification.body + QStringLiteral(": ") + notification.title);
    }

private:
    QStringList &m_log;
};

// Builds the mosaic text a loader would answer: the 16 cells with x from 0 to 15 and y 0 are set,
// the encoded numbers become one byte apiece, and those bytes are written as Base64.
QString mosaicText()
{
    mosaic::MosaicGrid grid = mosaic::MosaicGrid::fromBytes(1, {});
    for (int x = 0; x < 16; ++x)
        grid.setCell(x, 0, true);
    QByteArray bytes;
    for (const int number : mosaic::DeviceMosaicConfig(QStringLiteral("DEV"), {grid}).encode())
        bytes.append(char(number));
    return QString::fromLatin1(bytes.toBase64());
}

// The device, channel and id set here show up in the download's name: DEV, 1 and 77 with a URL
// ending in T1.mp4 give DEV_CH1_77_T1.mp4. Tests that spell out this name depend on these values.
hub::ApiVideoHistoryFileVo fileVo(const QString &url)
{
    hub::ApiVideoHistoryFileVo vo;
    vo.id = QStringLiteral("77");
    vo.deviceId = QStringLiteral("DEV");
    vo.channelId = 1;
    vo.status = 3;
    vo.fileUrl = url;
    return vo;
}

/// The download service as the application builds it, on a test container and folder, with a
/// session the test signs in and out (signed in at first).
struct ServiceHarness
{
    // Members are destroyed in reverse order, so this order matters: the service goes before the
    // kit, manager and container it was given, and this list goes last because the container's
    // notification client writes to it.
    QStringList notifications;
    state::Container container;
    std::shared_ptr<downloader::DownloadManager> manager;
    std::shared_ptr<downloader::TranscodingKit> kit;
    std::unique_ptr<downloader::VideoDownloadService> service;
    /// The burn-ins that have ended: each time a task lost the transcoding mark the download
    /// list shows.
    int burnInsEnded = 0;

    // The overrides and the watch are set up before the service starts, so its first reads already
    // meet the test's session and notification client, and burn-ins it begins at once are counted.
    // The clock goes to the container; a test passes a VirtualClock to control time itself.
    ServiceHarness(downloader::DownloadManagerOptions options,
        std::shared_ptr<downloader::TranscodingKit> transcoding, const QString &documents,
        downloader::VideoMosaicProcessor::ChannelMosaicLoader loader,
        std::shared_ptr<state::Clock> clock = std::make_shared<state::SystemClock>())
        : container(std::move(clock)),
          manager(std::make_shared<downloader::DownloadManager>(std::move(options))),
          kit(std::move(transcoding))
    {
        // The tests compare English notification texts and row labels, so the language is fixed
        // here.
        S::load(LocaleId {"en", std::nullopt, "US"});
        // Ties the signed-in state directly to the session input, which lets setSignedIn switch it
        // without a real login.
        container.overrideWith(routing::signedInStateProvider,
            state::Provider<state::AsyncValue<bool>>(
                [](state::Ref &ref) { return ref.watch(routing::sessionInputProvider); }));
        // The harness comes up signed in. A test that needs a signed-out service calls
        // setSignedIn(false) right after construction, before it waits for anything.
        setSignedIn(true);
        container.overrideWithValue(notificationServiceProvider,
            std::make_shared<NotificationService>(std::make_unique<RecordingClient>(notifications)));
        m_transcodingWatch
            = container.listen(downloader::transcodingTaskIdsProvider, [this](const QSet<QString> &ids) {
                  // Counts ids that were in the last set but not in the new one: from {a, b} to
                  // {b} adds 1, while an added id adds 0. A burn-in that failed or never reached
                  // the encoder counts too, so tests check the mosaic state separately.
                  burnInsEnded += int((m_transcoding - ids).size());
                  m_transcoding = ids;
              });
        service = std::make_unique<downloader::VideoDownloadService>(
            container, manager, kit, std::move(loader), documents);
        service->start();
    }

    void setSignedIn(bool signedIn)
    {
        container.notifier(routing::sessionInputProvider).set(state::AsyncValue<bool>::data(signedIn));
    }

    // Reads the stored records afresh on each call. Without an id it returns the first record,
    // which is enough for tests with one download; the result is empty when nothing matches or the
    // records could not be read.
    std::optional<downloader::TaskRecord> record(const QString &taskId = {})
    {
        const auto records = runTask(manager->allRecords());
        for (const auto &record : records.value_or(QList<downloader::TaskRecord>())) {
            if (taskId.isEmpty() || record.task.taskId == taskId)
                return record;
        }
        return std::nullopt;
    }

private:
    // The set from the last notification, kept so the next one can be compared with it.
    QSet<QString> m_transcoding;
    // Declared last so that it is destroyed first: its callback uses the members above through
    // this.
    state::Subscription m_transcodingWatch;
};

// A loader that gives the same answer whatever it is asked; an empty optional stands for no
// mosaic. The coroutine reads text from the lambda object, so that object must live until the
// returned task has ended.
downloader::VideoMosaicProcessor::ChannelMosaicLoader answering(std::optional<QString> text)
{
    return [text](QString) -> state::Task<std::optional<QString>> { co_return text; };
}

// Bare file names in name order, without subfolders, so one comparison with an expected list also
// shows up a leftover file.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

/// Runs this test program as a child in `mode`, which the ChildProcess test below serves.
std::unique_ptr<QProcess> startChild(const QString &mode, const QString &folder, const QString &url)
{
    // The caller owns the child. Destroying a QProcess that still runs kills its program, so a
    // failed assertion in a test does not leave the child behind.
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildMode), mode);
    environment.insert(QStringLiteral("TOLVEX_CHILD_FOLDER"), folder);
    environment.insert(QStringLiteral("TOLVEX_CHILD_URL"), url);
    child->setProcessEnvironment(environment);
    // The child's error output appears in this program's own, where its messages can be read when
    // a kill test fails.
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The filter limits the child to the one test that serves it. start() does not wait for the
    // program to come up, so callers poll for an effect of the child before they kill it.
    child->start(
        QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ChildProcess.run")});
    return child;
}

/// Makes this process the reaper of its children's orphans while it lives.
class OrphanReaper
{
public:
    // An orphaned process passes to its nearest living ancestor that is marked as a subreaper, and
    // waitpid works only on a process's own children. The mark must therefore be set before the
    // child is killed. It holds for the whole process, which is why the destructor clears it.
    OrphanReaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }
    ~OrphanReaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
    // Destroying a copy would clear the process-wide mark while the first object still relies on
    // it.
    OrphanReaper(const OrphanReaper &) = delete;
    OrphanReaper &operator=(const OrphanReaper &) = delete;

    /// The signal that ended pid, once it has been reaped here; 0 when it exited by itself, -1
    /// when it still ran after waitMs or is no process of ours.
    int waitForEnd(pid_t pid, int waitMs) const
    {
        int status = 0;
        pid_t reaped = 0;
        // With WNOHANG, waitpid gives 0 while pid still runs, pid once it is reaped and -1 on an
        // error. Both non-zero answers end the wait; after a timeout reaped is still 0, so the
        // comparison below turns the timeout and the error alike into -1.
        waitUntil([&] { return (reaped = ::waitpid(pid, &status, WNOHANG)) != 0; }, waitMs);
        if (reaped != pid)
            return -1;
        // A program ended by SIGKILL gives 9 here, and one that exited gives 0 whatever its exit
        // code was.
        return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
};

// The database path depends on the folder alone, which is how a later run finds the tasks of an
// earlier one. With a restartDelay of one hour, whatever waits for that delay stays out of the
// test; tests about it pass a short one.
downloader::DownloadManagerOptions optionsIn(const QString &folder, std::chrono::milliseconds restartDelay)
{
    return {.databasePath = QDir(folder).filePath(QStringLiteral("tasks.sqlite")),
        .restartDelay = restartDelay,
        .cleanupSpacing = std::chrono::milliseconds(1),
        .progressInterval = std::chrono::milliseconds(20)};
}

} // namespace

// Not a test of its own: the body of the child processes that the kill tests start and kill.
TEST(ChildProcess, run)
{
    const QString mode = qEnvironmentVariable(kChildMode);
    // In a normal run of the test program the variable is unset, so this test is skipped.
    if (mode.isEmpty())
        GTEST_SKIP() << "runs only as a child of the kill tests";
    const QString folder = qEnvironmentVariable("TOLVEX_CHILD_FOLDER");
    const QString url = qEnvironmentVariable("TOLVEX_CHILD_URL");
    // The real kit, since the burn-in test has to find and watch an actual ffmpeg process.
    std::shared_ptr<downloader::TranscodingKit> kit = std::make_shared<downloader::ProcessTranscodingKit>();
    ServiceHarness h(optionsIn(folder, std::chrono::hours(1)), kit, folder, answering(mosaicText()));
    runTask(h.service->startDownload(fileVo(url), QStringLiteral("Truck"), QStringLiteral("Front")));
    // The condition never holds, so the child keeps working until its parent kills it. If no kill
    // comes, it ends by itself after 600,000 ms, which is ten minutes.
    waitUntil([] { return false; }, 600'000);
}

// The child downloads into this harness's folder and is killed with part of the file on disk. The
// harness then opens the same database, finds the one record and sees the download through to the
// end.
TEST(Restart, killDuringADownload_losesNoRecord_andTheTaskCompletesAfterTheNextStart)
{
    ManagerHarness h(tolvex::testing::patternBytes(1 << 20));
    // 1 MiB at 256 KiB a second takes about four seconds. The part file passes 64 KiB after
    // roughly a quarter of a second, which leaves more than three seconds to kill the child in
    // mid-transfer.
    h.hub.setFileServing({.bytesPerSecond = 256 << 10});
    const QString part = h.dir.filePath(QStringLiteral("Downloads/DEV_CH1_77_T1.mp4.part"));
    auto child = startChild(QStringLiteral("download"), h.dir.path(),
        h.hub.origin().toString() + QStringLiteral("/files/T1.mp4"));
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(part).size() > 64 * 1024; }, 60'000));
    // On Unix this sends SIGKILL, so the child gets no chance to tidy up or to write a last
    // status.
    child->kill();
    child->waitForFinished();

    // Lifts the pace limit so that the resumed download does not take seconds.
    h.hub.setFileServing({});
    // The 200 ms delay leaves time to read the record as the killed child stored it, still
    // Running, before the manager takes the task up again.
    h.open(optionsIn(h.dir.path(), std::chrono::milliseconds(200)));
    const auto before = runTask(h.manager->allRecords());
    ASSERT_TRUE(before && before->size() == 1);
    EXPECT_EQ(before->first().status, DownloadStatus::Running);
    const QString id = before->first().task.taskId;
    ASSERT_TRUE(h.waitForStatus(id, DownloadStatus::Complete));
    // The first status announced in this run is Enqueued: the interrupted task goes back through
    // the queue and does not carry on as Running.
    EXPECT_EQ(h.statuses.first().status, DownloadStatus::Enqueued);
    // A full comparison, because a resumed transfer that joined its parts wrongly could still have
    // the right length.
    EXPECT_EQ(h.contents(h.dir.filePath(QStringLiteral("Downloads/DEV_CH1_77_T1.mp4"))), h.served);
}

// The child's burn-in runs a real ffmpeg and is killed with it. The test then checks three things
// in turn: the encoder died too, the download is intact, and a new service on the same folder
// finishes the job.
TEST(Restart, killDuringABurnIn_keepsTheDownload_andTheNextStartQueuesThePendingJob)
{
    QTemporaryDir clips;
    const QString clip = clips.filePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(tolvex::testing::makeClip(clip, 640, 360, 30));
    QFile clipFile(clip);
    clipFile.open(QIODevice::ReadOnly);
    ManagerHarness h(clipFile.readAll());
    const QString downloads = h.dir.filePath(QStringLiteral("Downloads"));
    const QString video = QDir(downloads).filePath(QStringLiteral("DEV_CH1_77_T1.mp4"));
    // The killed child's programs come to this process, so their end is seen by waiting for them,
    // and their numbers cannot pass to another process meanwhile.
    const OrphanReaper reaper;
    auto child = startChild(
        QStringLiteral("burnin"), h.dir.path(), h.hub.origin().toString() + QStringLiteral("/files/T1.mp4"));
    QList<pid_t> encoders;
    // An ffmpeg among the child's processes means the download is complete and its encode has
    // begun. The long limit covers starting the child, the download and the probe.
    ASSERT_TRUE(waitUntil(
        [&] {
            encoders = tolvex::testing::childProcesses(pid_t(child->processId()), QStringLiteral("ffmpeg"));
            return !encoders.isEmpty();
        },
        120'000));
    child->kill();
    child->waitForFinished();
    // The 30-s clip takes the encoder far longer than this to finish on its own.
    EXPECT_EQ(reaper.waitForEnd(encoders.first(), 5'000), SIGKILL)
        << "the burn-in's ffmpeg outlived the killed application";
    // The encoder had not touched the download itself: its output goes to a separate file until it
    // is whole.
    EXPECT_EQ(h.contents(video), h.served);

    // A fake kit for the second run makes the re-encode quick and gives it recognisable bytes.
    auto kit = std::make_shared<tolvex::testing::FakeKit>();
    ServiceHarness service(
        optionsIn(h.dir.path(), std::chrono::hours(1)), kit, h.dir.path(), answering(mosaicText()));
    // Nobody calls startDownload here, so the one encode comes from the pending state the child
    // left in the database. The one-hour restart delay does not hold it back.
    ASSERT_TRUE(waitUntil([&] { return kit->encodes.size() == 1 && service.burnInsEnded == 1; }));
    ASSERT_TRUE(waitUntil([&] { return service.record()->mosaic == MosaicState::Done; }));
    EXPECT_EQ(service.record()->status, DownloadStatus::Complete);
    // The cut-off job's mask and output are gone; only the re-encoded download is left.
    EXPECT_EQ(filesIn(downloads), QStringList {QStringLiteral("DEV_CH1_77_T1.mp4")});
    EXPECT_EQ(h.contents(video), QByteArray("encoded"));
}

// Keeps the task alive while the kit goes away, as happens when the application quits during a
// burn-in.
TEST(ProcessTranscodingKit, destroyedDuringARun_endsTheProgram)
{
    auto kit = std::make_unique<downloader::ProcessTranscodingKit>();
    // Runs until stopped, at the pace of its tiny source.
    state::Task<downloader::TranscodingResult> run = kit->runFfmpeg({QStringLiteral("-nostdin"), QStringLiteral("-re"),
        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=size=32x32:rate=2"),
        QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    // The task does nothing until it is started. The callback ignores the outcome, since the run
    // is cut off on purpose.
    run.start([](std::exception_ptr) { });
    QList<pid_t> programs;
    ASSERT_TRUE(waitUntil([&] {
        programs = tolvex::testing::childProcesses(::getpid(), QStringLiteral("ffmpeg"));
        return !programs.isEmpty();
    }));
    // The application drops the kit as it quits.
    kit.reset();
    // Checked without waiting: the program must have ended by the time the kit's destructor
    // returns.
    EXPECT_FALSE(tolvex::testing::processRunning(programs.first()));
}

TEST(Restart, startUpCleanUp_deletesOldAndSurplusRecords_keepingTheirFiles)
{
    ManagerHarness h;
    // Each task ends quickly as NotFound, a final state that writes no video, so four records are
    // made without four downloads.
    h.hub.setFileServing({.notFound = true});
    // A fixed date, handed to the second run as its clock, keeps the ages the same on whatever day
    // the test runs.
    const QDateTime now = QDateTime(QDate(2026, 3, 20), QTime(12, 0), Qt::UTC);
    auto options = h.options();
    h.open(options);
    const struct
    {
        const char *id;
        int daysAgo;
    } tasks[] = {{"old", 11}, {"oldest-kept", 9}, {"newer", 2}, {"newest", 0}};
    for (const auto &task : tasks) {
        auto made = h.task(QString::fromLatin1(task.id));
        made.creationTime = now.addDays(-task.daysAgo);
        ASSERT_TRUE(runTask(h.manager->enqueue(made)));
        ASSERT_TRUE(h.waitForStatus(made.taskId, DownloadStatus::NotFound));
    }
    // The failed download left no file, so an empty one is put at the old task's path to show that
    // deleting a record does not delete the file.
    QFile kept(h.downloaded(QStringLiteral("old")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    // Ends the first run before the second opens the same database.
    h.manager.reset();

    options.wallClock = [now] { return now; };
    options.restartDelay = std::chrono::milliseconds(0);
    // With ages of 11, 9, 2 and 0 days, a limit of two leaves the records of 2 and 0 days.
    options.maxRecords = 2;
    h.open(options);
    // Records are deleted in the background, so the count is polled; the read below then sees the
    // settled state.
    ASSERT_TRUE(waitUntil([&] { return runTask(h.manager->allRecords())->size() == 2; }));
    QStringList left;
    const auto records = runTask(h.manager->allRecords());
    for (const auto &record : *records)
        left.append(record.task.taskId);
    // The comparison includes the order: allRecords gives the older record first.
    EXPECT_EQ(left, (QStringList {QStringLiteral("newer"), QStringLiteral("newest")}));
    EXPECT_TRUE(QFileInfo::exists(h.downloaded(QStringLiteral("old"))));
}

TEST(VideoDownloadService, statuses_raiseNotifications_andACompletedTaskIsBurntOnce)
{
    QTemporaryDir clips;
    const QString clip = clips.filePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(tolvex::testing::makeClip(clip, 320, 180, 1));
    QFile clipFile(clip);
    clipFile.open(QIODevice::ReadOnly);
    ManagerHarness h(clipFile.readAll());
    auto kit = std::make_shared<tolvex::testing::FakeKit>();
    ServiceHarness service(
        optionsIn(h.dir.path(), std::chrono::hours(1)), kit, h.dir.path(), answering(mosaicText()));
    const QString url = h.hub.origin().toString() + QStringLiteral("/files/T1.mp4");
    // A missing URL and one with the file scheme are refused with false. Neither may raise a
    // notification, which the exact list further down confirms.
    EXPECT_FALSE(runTask(service.service->startDownload(fileVo(QString()), {}, {})));
    EXPECT_FALSE(
        runTask(service.service->startDownload(fileVo(QStringLiteral("file:///etc/passwd")), {}, {})));
    ASSERT_TRUE(runTask(
        service.service->startDownload(fileVo(url), QStringLiteral("Truck"), QStringLiteral("Front"))));
    ASSERT_TRUE(waitUntil([&] { return service.record() && service.record()->mosaic == MosaicState::Done; }));
    // The whole list is compared, so an extra, missing or reordered notification fails the test.
    // No text about the burn-in is expected when it succeeds.
    EXPECT_EQ(service.notifications,
        (QStringList {QStringLiteral("Download started: DEV_CH1_77_T1.mp4"),
            QStringLiteral("Download started: DEV_CH1_77_T1.mp4"),
            QStringLiteral("Download completed: DEV_CH1_77_T1.mp4")}));
    EXPECT_EQ(kit->encodes.size(), 1);
    // The names and the file details travel as JSON text inside the stored task; reading them back
    // shows that nothing was lost on the way.
    const auto meta = downloader::DownloadMetaData::fromJsonText(service.record()->task.metaData);
    EXPECT_EQ(meta.deviceName, QStringLiteral("Truck"));
    EXPECT_EQ(meta.fileVo, fileVo(url));
}

TEST(VideoDownloadService, mosaicThatCannotBeFetched_staysPending_andBurnsAtTheNextSignIn)
{
    ManagerHarness h;
    auto kit = std::make_shared<tolvex::testing::FakeKit>();
    // Declared before the service, because the loader keeps a reference to it for as long as the
    // service may call it.
    bool answers = false;
    const auto loader = [&answers](QString) -> state::Task<std::optional<QString>> {
        // A throw inside the coroutine ends the task with an exception, as a failed request would.
        // An empty optional would instead be an answer: no mosaic.
        if (!answers)
            throw std::runtime_error("HTTP 500");
        co_return mosaicText();
    };
    ServiceHarness service(optionsIn(h.dir.path(), std::chrono::hours(1)), kit, h.dir.path(), loader);
    ASSERT_TRUE(runTask(service.service->startDownload(
        fileVo(h.hub.origin().toString() + QStringLiteral("/files/T1.mp4")), {}, {})));
    // The transcoding mark comes and goes even though nothing is encoded, so a count of 1 tells
    // that the failed attempt is over and its outcome can be checked.
    ASSERT_TRUE(waitUntil([&] {
        return service.record() && service.record()->status == DownloadStatus::Complete
            && service.burnInsEnded == 1;
    }));
    EXPECT_EQ(service.record()->mosaic, MosaicState::Pending) << "a fetch that failed is no failed mosaic";
    EXPECT_FALSE(service.notifications.contains(QStringLiteral("Download failed: DEV_CH1_77_T1.mp4")));
    EXPECT_FALSE(service.notifications.contains(QStringLiteral("Mosaic failed: DEV_CH1_77_T1.mp4")));
    EXPECT_TRUE(kit->encodes.isEmpty());
    EXPECT_EQ(h.contents(h.dir.filePath(QStringLiteral("Downloads/DEV_CH1_77_T1.mp4"))), h.served);
    EXPECT_TRUE(service.container.read(downloader::transcodingTaskIdsProvider).isEmpty());

    // The service answers again, and the operator signs in anew: the waiting job runs.
    answers = true;
    // The pause separates the two changes. Set back to back, they might reach a listener as a
    // value that never changed, and no new sign-in would be seen.
    service.setSignedIn(false);
    waitUntil([] { return false; }, 50);
    service.setSignedIn(true);
    ASSERT_TRUE(waitUntil([&] { return service.record()->mosaic == MosaicState::Done; }));
    EXPECT_EQ(kit->encodes.size(), 1);
    EXPECT_EQ(h.contents(h.dir.filePath(QStringLiteral("Downloads/DEV_CH1_77_T1.mp4"))), QByteArray("encoded"));
}

// A virtual clock steps through the retry times, so the 30-second spacing is checked without
// waiting for it.
TEST(VideoDownloadService, mosaicThatCannotBeFetched_isFetchedAgainWhileSignedIn_untilTheServiceGivesIt)
{
    ManagerHarness h;
    auto kit = std::make_shared<tolvex::testing::FakeKit>();
    int fetches = 0;
    const auto loader = [&fetches](QString) -> state::Task<std::optional<QString>> {
        // Fetches 1 and 2 fail and fetch 3 answers, so two retries are needed.
        if (++fetches < 3)
            throw std::runtime_error("HTTP 503");
        co_return mosaicText();
    };
    auto clock = std::make_shared<state::VirtualClock>();
    ServiceHarness service(optionsIn(h.dir.path(), std::chrono::hours(1)), kit, h.dir.path(), loader, clock);
    ASSERT_TRUE(runTask(service.service->startDownload(
        fileVo(h.hub.origin().toString() + QStringLiteral("/files/T1.mp4")), {}, {})));
    // Time moves only after the first attempt has ended; moved earlier, it might not count towards
    // the wait for the retry.
    ASSERT_TRUE(waitUntil([&] { return fetches == 1 && service.burnInsEnded == 1; }));
    // 29 s brings no fetch and one more second does, which pins the retry at 30 s after the
    // failure. The 50 ms of real time in between lets a fetch that came too early show itself.
    clock->advance(std::chrono::seconds(29));
    waitUntil([] { return false; }, 50);
    EXPECT_EQ(fetches, 1) << "not before its time";
    clock->advance(std::chrono::seconds(1));
    ASSERT_TRUE(waitUntil([&] { return fetches == 2 && service.burnInsEnded == 2; }));
    EXPECT_EQ(service.record()->mosaic, MosaicState::Pending);
    // The wait after the second failure is again 30 s; it does not grow.
    clock->advance(std::chrono::seconds(30));
    ASSERT_TRUE(waitUntil([&] { return service.record()->mosaic == MosaicState::Done; }));
    EXPECT_EQ(fetches, 3);
    EXPECT_EQ(kit->encodes.size(), 1);
    // Five minutes is ten retry periods, so a retry timer that was still running would show here.
    clock->advance(std::chrono::minutes(5));
    waitUntil([] { return false; }, 50);
    EXPECT_EQ(fetches, 3) << "no fetch once it is burnt in";
}

TEST(VideoDownloadService, pendingBurnInsOfAnEarlierRun_waitForASignedInSession)
{
    ManagerHarness h;
    auto kit = std::make_shared<tolvex::testing::FakeKit>();
    QString taskId;
    {
        // A run that ends with the download complete and its burn-in still pending.
        ServiceHarness first(optionsIn(h.dir.path(), std::chrono::hours(1)), kit, h.dir.path(), answering(mosaicText()));
        // Signing out before the download starts keeps the completed task from being burnt in
        // during this run.
        first.setSignedIn(false);
        ASSERT_TRUE(runTask(first.service->startDownload(
            fileVo(h.hub.origin().toString() + QStringLiteral("/files/T1.mp4")), {}, {})));
        ASSERT_TRUE(waitUntil([&] { return first.record() && first.record()->status == DownloadStatus::Complete; }));
        // Gives a burn-in that wrongly ignores the session time to start before the state is
        // checked.
        waitUntil([] { return false; }, 100);
        EXPECT_EQ(first.record()->mosaic, MosaicState::Pending);
        // Kept beyond this block, whose end destroys the first service and its manager, so that
        // the same task can be looked up in the next run.
        taskId = first.record()->task.taskId;
    }
    EXPECT_TRUE(kit->encodes.isEmpty());

    ServiceHarness next(optionsIn(h.dir.path(), std::chrono::hours(1)), kit, h.dir.path(), answering(mosaicText()));
    next.setSignedIn(false);
    // The pending job is already in the database at start-up; the wait shows that only the session
    // holds it back.
    waitUntil([] { return false; }, 300);
    EXPECT_TRUE(kit->encodes.isEmpty()) << "no burn-in runs signed out";
    EXPECT_EQ(next.record(taskId)->mosaic, MosaicState::Pending);
    next.setSignedIn(true);
    ASSERT_TRUE(waitUntil([&] { return next.record(taskId)->mosaic == MosaicState::Done; }));
    EXPECT_EQ(kit->encodes.size(), 1);
}

TEST(VideoDownloadService, failedBurnIn_isMosaicFailed_withItsOwnNotification_andRetryFromTheRowBurnsItIn)
{
    ManagerHarness h;
    auto kit = std::make_shared<tolvex::testing::FakeKit>();
    // A non-zero code makes the encode fail; the later {0, {}} makes the retry succeed.
    kit->encodeResult = {1, QStringLiteral("encoder error")};
    ServiceHarness service(optionsIn(h.dir.path(), std::chrono::hours(1)), kit, h.dir.path(), answering(mosaicText()));
    // The harness owns the service through a unique_ptr, so the shared pointer gets a deleter that
    // does nothing; the default one would delete the service twice.
    service.container.overrideWithValue(downloader::downloadTaskSourceProvider,
        std::shared_ptr<downloader::DownloadTaskSource>(service.service.get(), [](downloader::DownloadTaskSource *) {}));
    // Declared after the service harness and so destroyed before it, since it works on that
    // harness's container and service.
    downloader::DownloadTaskTableViewModel list;
    list.attach(service.container);
    ASSERT_TRUE(runTask(service.service->startDownload(
        fileVo(h.hub.origin().toString() + QStringLiteral("/files/T1.mp4")), {}, {})));
    ASSERT_TRUE(waitUntil([&] { return service.record() && service.record()->mosaic == MosaicState::Failed; }));
    const QString video = h.dir.filePath(QStringLiteral("Downloads/DEV_CH1_77_T1.mp4"));
    EXPECT_EQ(h.contents(video), h.served) << "the download stays as it was";
    // The notification may come after the record has been written, so it gets a wait of its own.
    ASSERT_TRUE(waitUntil([&] { return !service.notifications.isEmpty()
                                       && service.notifications.last().startsWith(QStringLiteral("Mosaic failed")); }));
    EXPECT_EQ(service.notifications.last(), QStringLiteral("Mosaic failed: DEV_CH1_77_T1.mp4"));
    EXPECT_FALSE(service.notifications.contains(QStringLiteral("Download failed: DEV_CH1_77_T1.mp4")));

    // Looks the row up again at each use, since a list update may replace what rowAt returned
    // before. It gives nullptr unless there is exactly one row, so callers test it first.
    const auto row = [&] { return list.table()->rowCount() == 1 ? list.table()->rowAt(0) : nullptr; };
    ASSERT_TRUE(waitUntil([&] { return row() && row()->statusLabel == QStringLiteral("Mosaic failed"); }));
    EXPECT_TRUE(row()->canRetryMosaic);
    EXPECT_FALSE(row()->canOpen) << "an unmasked file never looks finished";

    kit->encodeResult = {0, {}};
    // Goes through the list's own action to the service, as a click on the row would.
    list.retryMosaic(row()->taskId);
    ASSERT_TRUE(waitUntil([&] { return service.record()->mosaic == MosaicState::Done; }));
    // One failed encode and one from the retry. The video was not downloaded again: the file kept
    // from the first attempt is encoded.
    EXPECT_EQ(kit->encodes.size(), 2);
    EXPECT_EQ(h.contents(video), QByteArray("encoded"));
    ASSERT_TRUE(waitUntil([&] { return row() && row()->statusLabel == QStringLiteral("Complete"); }));
    EXPECT_FALSE(row()->canRetryMosaic);
}

// A source name of 300 characters: the download and every name its burn-in makes fit the file
// system.
TEST(VideoDownloadService, aLongSourceName_downloadsAndBurnsIn)
{
    ManagerHarness h;
    auto kit = std::make_shared<tolvex::testing::FakeKit>();
    ServiceHarness service(
        optionsIn(h.dir.path(), std::chrono::hours(1)), kit, h.dir.path(), answering(mosaicText()));
    // 304 characters with the extension, above the 255 bytes that common Linux file systems allow
    // for one name.
    const QString source = QString(300, QLatin1Char('a')) + QStringLiteral(".mp4");
    ASSERT_TRUE(runTask(service.service->startDownload(
        fileVo(h.hub.origin().toString() + QStringLiteral("/files/") + source), {}, {})));
    // Waits for any final status, not just Complete, so that a failure is reported below with its
    // stored reason and does not simply time out.
    ASSERT_TRUE(waitUntil([&] {
        return service.record() && isFinal(service.record()->status) && service.burnInsEnded == 1
            && service.record()->mosaic != MosaicState::Pending;
    }));
    EXPECT_EQ(service.record()->status, DownloadStatus::Complete) << service.record()->failure.toStdString();
    EXPECT_EQ(service.record()->mosaic, MosaicState::Done);
    const QStringList files = filesIn(h.dir.filePath(QStringLiteral("Downloads")));
    ASSERT_EQ(files.size(), 1);
    // The start of the name and its extension survive the shortening; the extension matters
    // because the list decides by file type what it may open.
    EXPECT_TRUE(files.first().startsWith(QStringLiteral("DEV_CH1_77_aaa")));
    EXPECT_TRUE(files.first().endsWith(QStringLiteral(".mp4")));
    // Reads the path from the record, which must hold the shortened name for the file to be found.
    EXPECT_EQ(h.contents(service.record()->task.filePath()), QByteArray("encoded"));
}

namespace {

/// A transcoding kit whose probe answers a moment later, as a real one does, and that notes
/// whether each encode found its mask file.
class SlowProbeKit final : public downloader::TranscodingKit
{
public:
    tolvex::testing::FakeKit fake;
    QList<bool> maskFound;

    state::Task<downloader::TranscodingResult> runFfprobe(QStringList arguments) override
    {
        // The pause lets other work run between the probe and the encode. A clean-up that had not
        // finished by then could delete the new mask, and runFfmpeg would note it as missing.
        co_await state::delay(m_clock, std::chrono::milliseconds(20));
        co_return co_await fake.runFfprobe(std::move(arguments));
    }
    state::Task<downloader::TranscodingResult> runFfmpeg(QStringList arguments) override
    {
        // Relies on the mask path being the fifth ffmpeg argument; if the order of arguments
        // changes, this index must change with it. The check comes first, since the mask matters
        // at the moment the encode starts.
        maskFound.append(QFileInfo::exists(arguments.at(4)));
        co_return co_await fake.runFfmpeg(std::move(arguments));
    }

private:
    state::SystemClock m_clock;
};

/// Runs the service signed out until both tasks are complete, their burn-ins left pending.
void completeSignedOut(ManagerHarness &h, const QStringList &paths)
{
    // A failed ASSERT leaves only this function, not the test that called it. The kit here is
    // separate from the caller's, so encodes of this run do not count there.
    ServiceHarness first(optionsIn(h.dir.path(), std::chrono::hours(1)),
        std::make_shared<tolvex::testing::FakeKit>(), h.dir.path(), answering(mosaicText()));
    first.setSignedIn(false);
    for (const QString &path : paths)
        ASSERT_TRUE(runTask(first.service->startDownload(fileVo(h.hub.origin().toString() + path), {}, {})));
    // The size is compared as well, because all_of is true for an empty list and would accept a
    // state in which not every task is stored yet.
    ASSERT_TRUE(waitUntil([&] {
        const auto records = runTask(first.manager->allRecords());
        return records && records->size() == paths.size()
            && std::all_of(records->cbegin(), records->cend(),
                [](const auto &record) { return record.status == DownloadStatus::Complete; });
    }));
}

} // namespace

// The start-up clean-up takes every mask file in the folder: no job of the new run has one yet.
TEST(VideoDownloadService, startUpCleanUp_endsBeforeTheFirstBurnInStarts)
{
    ManagerHarness h;
    completeSignedOut(h, {QStringLiteral("/files/T1.mp4"), QStringLiteral("/files/T2.mp4")});
    auto kit = std::make_shared<SlowProbeKit>();
    ServiceHarness next(
        optionsIn(h.dir.path(), std::chrono::hours(1)), kit, h.dir.path(), answering(mosaicText()));
    // Failed counts as settled too, so a burn-in that lost its mask reaches the checks below and
    // is named there. A read that gives no records counts as not yet settled.
    const auto stored = [&] {
        const auto records = runTask(next.manager->allRecords());
        return records && std::all_of(records->cbegin(), records->cend(), [](const auto &record) {
            return record.mosaic == MosaicState::Done || record.mosaic == MosaicState::Failed;
        });
    };
    // Needs both conditions: the mark may go before the record is written, and the stored state
    // alone does not say that both marks have gone.
    ASSERT_TRUE(waitUntil([&] { return next.burnInsEnded == 2 && stored(); }));
    EXPECT_EQ(kit->maskFound, (QList<bool> {true, true}));
    const auto records = runTask(next.manager->allRecords());
    for (const auto &record : *records)
        EXPECT_EQ(record.mosaic, MosaicState::Done) << record.task.filename.toStdString();
}

// What a run that ends after the burnt-in output took the download's place, or just before, leaves
// in the database: the next start finishes that burn-in without encoding the file again.
TEST(VideoDownloadService, aBurnInCutOffWhileReplacingTheDownload_neverEncodesAgain)
{
    // Covers the two sides of the replacement: with true the video already holds the encoded
    // bytes, with false it still holds the download and the finished output lies beside it. In
    // both cases the record says the burn-in is not done.
    for (const bool replaced : {true, false}) {
        SCOPED_TRACE(replaced);
        ManagerHarness h;
        auto kit = std::make_shared<tolvex::testing::FakeKit>();
        std::optional<downloader::TaskRecord> beforeDone;
        {
            ServiceHarness first(
                optionsIn(h.dir.path(), std::chrono::hours(1)), kit, h.dir.path(), answering(mosaicText()));
            // Keeps the last record written before Done, so the database can be put back to the
            // state just before the final write. The variable lives outside the block because the
            // second run's checks use its path.
            QObject::connect(first.manager.get(), &downloader::DownloadManager::recordWritten,
                [&](const downloader::TaskRecord &record) {
                    if (record.mosaic != MosaicState::Done)
                        beforeDone = record;
                });
            ASSERT_TRUE(runTask(first.service->startDownload(
                fileVo(h.hub.origin().toString() + QStringLiteral("/files/T1.mp4")), {}, {})));
            ASSERT_TRUE(
                waitUntil([&] { return first.record() && first.record()->mosaic == MosaicState::Done; }));
            // The run ends before its last write.
            ASSERT_TRUE(runTask(first.manager->setMosaicState(beforeDone->task.taskId, beforeDone->mosaic)));
        }
        const QString video = beforeDone->task.filePath();
        if (!replaced) {
            // The output is whole beside the download, which is still as downloaded.
            QFile::rename(video,
                downloader::VideoMosaicProcessor::outputPath(video, QStringLiteral("1700000000000_7")));
            // The rename moved the encoded bytes to an output name, so the served bytes are
            // written back as the video, giving the state just before the replacement.
            QFile raw(video);
            ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
            raw.write(h.served);
        }
        ServiceHarness next(
            optionsIn(h.dir.path(), std::chrono::hours(1)), kit, h.dir.path(), answering(mosaicText()));
        ASSERT_TRUE(waitUntil([&] { return next.record() && next.record()->mosaic == MosaicState::Done; }));
        EXPECT_EQ(next.record()->mosaic, MosaicState::Done);
        // Both runs share one kit, so the count covers them together; a second encode would make
        // it 2.
        EXPECT_EQ(kit->encodes.size(), 1) << "encoded once, in the first run";
        EXPECT_EQ(h.contents(video), QByteArray("encoded"));
        // The finished output was moved into place or removed, and no mask is left either.
        EXPECT_EQ(filesIn(QFileInfo(video).absolutePath()), QStringList {QFileInfo(video).fileName()});
    }
}

namespace {

// Notes the URLs and reports success, so no program is started on the test machine.
class OpenedFiles final : public downloader::FileLauncher
{
public:
    QList<QUrl> opened;
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
};

} // namespace

// The download list's rows against the real service, manager and hub: what Cancel, Remove, Open
// and Show in File Manager leave on disk and in the task database.
TEST(VideoDownloadService, listRows_cancelRemoveAndOpen_leaveOnDiskWhatTheyShould)
{
    ManagerHarness h;
    auto kit = std::make_shared<tolvex::testing::FakeKit>();
    // The hub has no mosaic for these files, so a completed video keeps the bytes that were
    // served, as the check after Remove expects.
    ServiceHarness service(optionsIn(h.dir.path(), std::chrono::hours(1)), kit, h.dir.path(), answering(std::nullopt));
    auto launcher = std::make_shared<OpenedFiles>();
    state::Container &container = service.container;
    // These overrides come before attach, so the list meets the test's service, launcher and
    // folder from its first read.
    container.overrideWithValue(downloader::downloadTaskSourceProvider,
        std::shared_ptr<downloader::DownloadTaskSource>(service.service.get(), [](downloader::DownloadTaskSource *) {}));
    container.overrideWithValue(downloader::fileLauncherProvider, std::shared_ptr<downloader::FileLauncher>(launcher));
    container.overrideWithValue(downloader::applicationDocumentsFolderProvider, h.dir.path());
    downloader::DownloadTaskTableViewModel list;
    list.attach(container);
    const QString folder = h.dir.filePath(QStringLiteral("Downloads"));
    // "T1.mp4" gives Downloads/DEV_CH1_77_T1.mp4, and "T1.mp4.part" gives the partial file beside
    // it.
    const auto pathOf = [&](const QString &segment) { return folder + QStringLiteral("/DEV_CH1_77_") + segment; };
    // Finds the row by path on each call, because row numbers shift when tasks are added or
    // removed; -1 means there is no such row.
    const auto rowOf = [&](const QString &segment) {
        for (int row = 0; row < list.table()->rowCount(); ++row) {
            if (list.table()->rowAt(row)->filePath == pathOf(segment))
                return row;
        }
        return -1;
    };
    const auto taskOf = [&](const QString &segment) {
        const int row = rowOf(segment);
        return row < 0 ? QString() : list.table()->rowAt(row)->taskId;
    };
    // Asks the database and not the list, so the test can tell a row that vanished from a record
    // that was deleted.
    const auto recordOf = [&](const QString &segment) -> std::optional<downloader::TaskRecord> {
        for (const auto &record : runTask(service.manager->allRecords()).value_or(
                 QList<downloader::TaskRecord>())) {
            if (record.task.filePath() == pathOf(segment))
                return record;
        }
        return std::nullopt;
    };
    const auto start = [&](const QString &segment) {
        return runTask(service.service->startDownload(
            fileVo(h.hub.origin().toString() + QStringLiteral("/files/") + segment), QStringLiteral("Truck"),
            QStringLiteral("Front")));
    };
    // Reads the label through the model's role, the way a view does; a missing row gives an empty
    // string, which matches none of the expected labels.
    const auto statusOf = [&](const QString &segment) {
        const int row = rowOf(segment);
        return row < 0 ? QString() : list.table()->index(row, 0).data(downloader::DownloadTaskTableModel::StatusLabelRole).toString();
    };

    // Cancel of a running download: no partial file stays.
    h.hub.setFileServing({.bytesPerSecond = 128 << 10});
    ASSERT_TRUE(start(QStringLiteral("T1.mp4")));
    // A part file with content shows that the transfer is under way, so Cancel meets a running
    // download and not a queued one.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(pathOf(QStringLiteral("T1.mp4.part"))).size() > 0; }));
    ASSERT_EQ(statusOf(QStringLiteral("T1.mp4")), QStringLiteral("Running"));
    list.cancel(taskOf(QStringLiteral("T1.mp4")));
    ASSERT_TRUE(waitUntil([&] {
        const auto record = recordOf(QStringLiteral("T1.mp4"));
        return record && record->status == DownloadStatus::Canceled;
    }));
    // Checked without a further wait: the partial file must be gone by the time the canceled
    // record can be read.
    EXPECT_FALSE(QFileInfo::exists(pathOf(QStringLiteral("T1.mp4.part"))));
    EXPECT_FALSE(QFileInfo::exists(pathOf(QStringLiteral("T1.mp4"))));
    // The manager wrote the canceled record before it answered: the row stays, canceled.
    ASSERT_TRUE(waitUntil([&] { return statusOf(QStringLiteral("T1.mp4")) == QStringLiteral("Canceled"); }));
    // Gives a late update time to arrive, which must neither drop the row nor change its label.
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(statusOf(QStringLiteral("T1.mp4")), QStringLiteral("Canceled"));

    // Open, then Remove of a complete video: the record goes, the file stays.
    h.hub.setFileServing({});
    ASSERT_TRUE(start(QStringLiteral("T2.mp4")));
    ASSERT_TRUE(waitUntil([&] { return statusOf(QStringLiteral("T2.mp4")) == QStringLiteral("Complete"); }));
    list.activate(taskOf(QStringLiteral("T2.mp4")));
    // Compared right after activate, so the list has to call the launcher before it returns.
    ASSERT_EQ(launcher->opened, QList<QUrl>({QUrl::fromLocalFile(pathOf(QStringLiteral("T2.mp4")))}));
    list.remove(taskOf(QStringLiteral("T2.mp4")));
    ASSERT_TRUE(waitUntil([&] { return rowOf(QStringLiteral("T2.mp4")) < 0; }));
    EXPECT_FALSE(recordOf(QStringLiteral("T2.mp4")));
    EXPECT_EQ(h.contents(pathOf(QStringLiteral("T2.mp4"))), h.served);

    // A complete file that is no video is never opened, only shown in its folder.
    ASSERT_TRUE(start(QStringLiteral("T3.sh")));
    ASSERT_TRUE(waitUntil([&] { return statusOf(QStringLiteral("T3.sh")) == QStringLiteral("Complete"); }));
    const QString script = taskOf(QStringLiteral("T3.sh"));
    EXPECT_FALSE(list.table()
                     ->index(rowOf(QStringLiteral("T3.sh")), 0)
                     .data(downloader::DownloadTaskTableModel::CanOpenRole)
                     .toBool());
    list.activate(script);
    list.open(script);
    list.showInFolder(script);
    // The first entry is the T2 video. The three calls on the script add just one more, the
    // folder, so the script itself was not passed to the launcher.
    EXPECT_EQ(launcher->opened.size(), 2);
    EXPECT_EQ(launcher->opened.last(), QUrl::fromLocalFile(folder));

    // Cancel of a failed download keeps its record: only Remove deletes one.
    h.hub.setFileServing({.notFound = true});
    ASSERT_TRUE(start(QStringLiteral("T4.mp4")));
    // The row says "Failed" while the record holds the more exact NotFound, which is checked
    // further down.
    ASSERT_TRUE(waitUntil([&] { return statusOf(QStringLiteral("T4.mp4")) == QStringLiteral("Failed"); }));
    list.cancel(taskOf(QStringLiteral("T4.mp4")));
    // No change is expected, so there is nothing to poll for; the wait gives a wrongful deletion
    // time to happen.
    waitUntil([] { return false; }, 200);
    ASSERT_TRUE(recordOf(QStringLiteral("T4.mp4")));
    EXPECT_EQ(recordOf(QStringLiteral("T4.mp4"))->status, DownloadStatus::NotFound);
    EXPECT_FALSE(QFileInfo::exists(pathOf(QStringLiteral("T4.mp4"))));
}
