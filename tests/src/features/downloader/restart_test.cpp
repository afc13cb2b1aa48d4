#include "core/constant/localization/generated/l10n.h"
#include "core/services/notification_service_provider.h"
#include "core/state/container.h"
#include "fake_kit.h"
#include "features/downloader/application/transcoding_task_ids.h"
#include "features/downloader/application/video_download_service.h"
#include "features/downloader/domain/download_meta_data.h"
#include "features/downloader/platform/process_transcoding_kit.h"
#include "features/mosaic/domain/device_mosaic_config.h"
#include "manager_harness.h"
#include "process_tree.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace tolvex;
using downloader::DownloadStatus;
using downloader::MosaicState;
using tolvex::testing::ManagerHarness;
using tolvex::testing::runTask;
using tolvex::testing::waitUntil;

namespace {

const char *const kChildMode = "TOLVEX_DOWNLOADER_CHILD";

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

/// The download service as the application builds it, on a test container and folder.
struct ServiceHarness
{
    QStringList notifications;
    state::Container container;
    std::shared_ptr<downloader::DownloadManager> manager;
    std::shared_ptr<downloader::TranscodingKit> kit;
    std::unique_ptr<downloader::VideoDownloadService> service;

    ServiceHarness(downloader::DownloadManagerOptions options,
        std::shared_ptr<downloader::TranscodingKit> transcoding, const QString &documents,
        downloader::VideoMosaicProcessor::ChannelMosaicLoader loader)
        : manager(std::make_shared<downloader::DownloadManager>(std::move(options))),
          kit(std::move(transcoding))
    {
        S::load(LocaleId {"en", std::nullopt, "US"});
        container.overrideWithValue(notificationServiceProvider,
            std::make_shared<NotificationService>(std::make_unique<RecordingClient>(notifications)));
        service = std::make_unique<downloader::VideoDownloadService>(
            container, manager, kit, std::move(loader), documents);
        service->start();
    }

    std::optional<downloader::TaskRecord> record(const QString &taskId = {})
    {
        const auto records = runTask(manager->allRecords());
        for (const auto &record : records.value_or(QList<downloader::TaskRecord>())) {
            if (taskId.isEmpty() || record.task.taskId == taskId)
                return record;
        }
        return std::nullopt;
    }
};

downloader::VideoMosaicProcessor::ChannelMosaicLoader answering(std::optional<QString> text)
{
    return [text](QString) -> state::Task<std::optional<QString>> { co_return text; };
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

/// Runs this test program as a child in `mode`, which the ChildProcess test below serves.
std::unique_ptr<QProcess> startChild(const QString &mode, const QString &folder, const QString &url)
{
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildMode), mode);
    environment.insert(QStringLiteral("TOLVEX_CHILD_FOLDER"), folder);
    environment.insert(QStringLiteral("TOLVEX_CHILD_URL"), url);
    child->setProcessEnvironment(environment);
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child->start(
        QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ChildProcess.run")});
    return child;
}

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
    if (mode.isEmpty())
        GTEST_SKIP() << "runs only as a child of the kill tests";
    const QString folder = qEnvironmentVariable("TOLVEX_CHILD_FOLDER");
    const QString url = qEnvironmentVariable("TOLVEX_CHILD_URL");
    std::shared_ptr<downloader::TranscodingKit> kit = std::make_shared<downloader::ProcessTranscodingKit>();
    ServiceHarness h(optionsIn(folder, std::chrono::hours(1)), kit, folder, answering(mosaicText()));
    runTask(h.service->startDownload(fileVo(url), QStringLiteral("Truck"), QStringLiteral("Front")));
    waitUntil([] { return false; }, 600'000);
}

TEST(Restart, killDuringADownload_losesNoRecord_andTheTaskCompletesAfterTheNextStart)
{
    ManagerHarness h(tolvex::testing::patternBytes(1 << 20));
    h.hub.setFileServing({.bytesPerSecond = 256 << 10});
    const QString part = h.dir.filePath(QStringLiteral("Downloads/DEV_CH1_77_T1.mp4.part"));
    auto child = startChild(QStringLiteral("download"), h.dir.path(),
        h.hub.origin().toString() + QStringLiteral("/files/T1.mp4"));
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(part).size() > 64 * 1024; }, 60'000));
    child->kill();
    child->waitForFinished();

    h.hub.setFileServing({});
    h.open(optionsIn(h.dir.path(), std::chrono::milliseconds(200)));
    const auto before = runTask(h.manager->allRecords());
    ASSERT_TRUE(before && before->size() == 1);
    EXPECT_EQ(before->first().status, DownloadStatus::Running);
    const QString id = before->first().task.taskId;
    ASSERT_TRUE(h.waitForStatus(id, DownloadStatus::Complete));
    EXPECT_EQ(h.statuses.first().status, DownloadStatus::Enqueued);
    EXPECT_EQ(h.contents(h.dir.filePath(QStringLiteral("Downloads/DEV_CH1_77_T1.mp4"))), h.served);
}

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
    auto child = startChild(
        QStringLiteral("burnin"), h.dir.path(), h.hub.origin().toString() + QStringLiteral("/files/T1.mp4"));
    ASSERT_TRUE(waitUntil(
        [&] {
            const QStringList names = filesIn(downloads);
            return std::any_of(names.cbegin(), names.cend(),
                [](const QString &name) { return name.contains(QStringLiteral("_mosaic_")); });
        },
        120'000));
    child->kill();
    child->waitForFinished();
    EXPECT_EQ(h.contents(video), h.served);

    auto kit = std::make_shared<tolvex::testing::FakeKit>();
    ServiceHarness service(
        optionsIn(h.dir.path(), std::chrono::hours(1)), kit, h.dir.path(), answering(mosaicText()));
    ASSERT_TRUE(waitUntil([&] { return kit->encodes.size() == 1 && service.service->mosaicIdle(); }));
    ASSERT_TRUE(waitUntil([&] { return service.record()->mosaic == MosaicState::Done; }));
    EXPECT_EQ(service.record()->status, DownloadStatus::Complete);
    // The cut-off job's mask and output are gone; only the re-encoded download is left.
    EXPECT_EQ(filesIn(downloads), QStringList {QStringLiteral("DEV_CH1_77_T1.mp4")});
    EXPECT_EQ(h.contents(video), QByteArray("encoded"));
}

TEST(ProcessTranscodingKit, destroyedDuringARun_endsTheProgram)
{
    auto kit = std::make_unique<downloader::ProcessTranscodingKit>();
    // Runs until stopped, at the pace of its tiny source.
    state::Task<downloader::TranscodingResult> run = kit->runFfmpeg({QStringLiteral("-nostdin"), QStringLiteral("-re"),
        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=size=32x32:rate=2"),
        QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    run.start([](std::exception_ptr) { });
    QList<pid_t> programs;
    ASSERT_TRUE(waitUntil([&] {
        programs = tolvex::testing::childProcesses(::getpid(), QStringLiteral("ffmpeg"));
        return !programs.isEmpty();
    }));
    // The application drops the kit as it quits.
    kit.reset();
    EXPECT_FALSE(tolvex::testing::processRunning(programs.first()));
}

TEST(Restart, startUpCleanUp_deletesOldAndSurplusRecords_keepingTheirFiles)
{
    ManagerHarness h;
    h.hub.setFileServing({.notFound = true});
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
    QFile kept(h.downloaded(QStringLiteral("old")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    h.manager.reset();

    options.wallClock = [now] { return now; };
    options.restartDelay = std::chrono::milliseconds(0);
    options.maxRecords = 2;
    h.open(options);
    ASSERT_TRUE(waitUntil([&] { return runTask(h.manager->allRecords())->size() == 2; }));
    QStringList left;
    const auto records = runTask(h.manager->allRecords());
    for (const auto &record : *records)
        left.append(record.task.taskId);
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
    EXPECT_FALSE(runTask(service.service->startDownload(fileVo(QString()), {}, {})));
    EXPECT_FALSE(
        runTask(service.service->startDownload(fileVo(QStringLiteral("file:///etc/passwd")), {}, {})));
    ASSERT_TRUE(runTask(
        service.service->startDownload(fileVo(url), QStringLiteral("Truck"), QStringLiteral("Front"))));
    ASSERT_TRUE(waitUntil([&] { return service.record() && service.record()->mosaic == MosaicState::Done; }));
    EXPECT_EQ(service.notifications,
        (QStringList {QStringLiteral("Download started: DEV_CH1_77_T1.mp4"),
            QStringLiteral("Download started: DEV_CH1_77_T1.mp4"),
            QStringLiteral("Download completed: DEV_CH1_77_T1.mp4")}));
    EXPECT_EQ(kit->encodes.size(), 1);
    const auto meta = downloader::DownloadMetaData::fromJsonText(service.record()->task.metaData);
    EXPECT_EQ(meta.deviceName, QStringLiteral("Truck"));
    EXPECT_EQ(meta.fileVo, fileVo(url));
}

TEST(VideoDownloadService, failedMosaicFetch_endsFailed_withTheFailedNotification)
{
    ManagerHarness h;
    auto kit = std::make_shared<tolvex::testing::FakeKit>();
    const auto failing = [](QString) -> state::Task<std::optional<QString>> {
        throw std::runtime_error("HTTP 500");
        co_return std::nullopt;
    };
    ServiceHarness service(optionsIn(h.dir.path(), std::chrono::hours(1)), kit, h.dir.path(), failing);
    ASSERT_TRUE(runTask(service.service->startDownload(
        fileVo(h.hub.origin().toString() + QStringLiteral("/files/T1.mp4")), {}, {})));
    ASSERT_TRUE(
        waitUntil([&] { return service.record() && service.record()->mosaic == MosaicState::Failed; }));
    ASSERT_TRUE(waitUntil([&] { return service.notifications.size() == 4; }));
    EXPECT_EQ(service.notifications.last(), QStringLiteral("Download failed: DEV_CH1_77_T1.mp4"));
    EXPECT_TRUE(kit->encodes.isEmpty());
    EXPECT_EQ(h.contents(h.dir.filePath(QStringLiteral("Downloads/DEV_CH1_77_T1.mp4"))), h.served);
    EXPECT_TRUE(service.container.read(downloader::transcodingTaskIdsProvider).isEmpty());
}
