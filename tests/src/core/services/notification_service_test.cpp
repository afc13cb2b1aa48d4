/*
 * Checks the service that turns download events into localized notifications, with a recording
 * client in place of the desktop. Calls go through NotificationService into RecordingClient, which
 * writes them to a Log owned by the test, and the assertions read that log. Further tests fix the
 * range of accepted ids, the hash that makes an id from a task name, and how the container's
 * provider shares or replaces the service.
 */
#include "core/constant/localization/generated/l10n.h"
#include "core/services/notification_service.h"
#include "core/services/notification_service_provider.h"
#include "core/state/container.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace {

/// Records what the service hands to the platform, in order.
class RecordingClient : public NotificationClient
{
public:
    // Kept outside the client because the service takes the client over; the test can still read
    // the log afterwards.
    struct Log
    {
        QStringList calls;
        QList<DesktopNotification> shown;
    };

    explicit RecordingClient(Log &log)
        : m_log(log)
    {
    }

    void initialize() override { m_log.calls.append(QStringLiteral("initialize")); }
    void show(const DesktopNotification &notification) override
    {
        m_log.calls.append(QStringLiteral("show"));
        m_log.shown.append(notification);
    }

private:
    // Only a reference, so the log has to outlive the client.
    Log &m_log;
};

class NotificationServiceTest : public ::testing::Test
{
protected:
    // Declared before the service, since members are built in this order and destroyed in reverse:
    // the client's reference is valid for its whole life.
    RecordingClient::Log log;
    NotificationService service{std::make_unique<RecordingClient>(log)};
};

using Operation = void (NotificationService::*)(qint64, const QString &);

struct TextCase
{
    LocaleId locale;
    Operation operation;
    const char *body;
    const char *subtitle;
};

// The plain fixture takes no parameters, so the parameter interface is added beside it and the log
// and service setup is reused.
class NotificationTextTest : public NotificationServiceTest, public ::testing::WithParamInterface<TextCase>
{
};

TEST_P(NotificationTextTest, show_uiLanguage_fileNameTitleAndLocalizedTexts)
{
    // Loaded before the operation, because the service picks its texts while it runs.
    S::load(GetParam().locale);
    (service.*GetParam().operation)(42, QStringLiteral("channel_1_video.mp4"));
    ASSERT_EQ(log.shown.size(), 1);
    EXPECT_EQ(log.shown[0].id, 42);
    EXPECT_EQ(log.shown[0].title, QStringLiteral("channel_1_video.mp4"));
    // The expected texts hold Turkish and Chinese letters as UTF-8 bytes, which a Latin-1
    // conversion would garble.
    EXPECT_EQ(log.shown[0].body, QString::fromUtf8(GetParam().body));
    EXPECT_EQ(log.shown[0].subtitle, QString::fromUtf8(GetParam().subtitle));
}

const LocaleId kEnglish{"en", std::nullopt, "US"};
const LocaleId kTurkish{"tr", std::nullopt, std::nullopt};
const LocaleId kChinese{"zh", std::nullopt, "CN"};

INSTANTIATE_TEST_SUITE_P(
    Languages, NotificationTextTest,
    ::testing::Values(
        TextCase{kEnglish, &NotificationService::showDownloadStarted, "Download started", "Preparing download"},
        TextCase{kEnglish, &NotificationService::showDownloadCompleted, "Download completed",
                 "Task completed successfully"},
        TextCase{kEnglish, &NotificationService::showDownloadFailed, "Download failed",
                 "Task interrupted unexpectedly"},
        TextCase{kTurkish, &NotificationService::showDownloadStarted, "İndirme başladı", "İndirme hazırlanıyor"},
        TextCase{kTurkish, &NotificationService::showDownloadCompleted, "İndirme tamamlandı",
                 "Görev başarıyla tamamlandı"},
        TextCase{kTurkish, &NotificationService::showDownloadFailed, "İndirme başarısız",
                 "Görev beklenmedik şekilde kesildi"},
        TextCase{kChinese, &NotificationService::showDownloadStarted, "下载已开始", "正在准备下载"},
        TextCase{kChinese, &NotificationService::showDownloadFailed, "下载失败", "任务意外中断"}));

// The client is initialized by the first notification and not again by the second, so the log
// starts with a single initialize.
TEST_F(NotificationServiceTest, show_severalNotifications_initializesOnceBeforeFirst)
{
    S::load(kEnglish);
    service.showDownloadStarted(1, QStringLiteral("a.mp4"));
    service.showDownloadCompleted(1, QStringLiteral("a.mp4"));
    EXPECT_EQ(log.calls, (QStringList{"initialize", "show", "show"}));
}

TEST_F(NotificationServiceTest, show_idOutsideSigned32Bits_argumentErrorAndNothingShown)
{
    S::load(kEnglish);
    // Computed in 64 bits, where 2147483648 and, below, -2147483649 still fit; in 32 bits both
    // sums would overflow.
    const qint64 tooLarge = qint64(std::numeric_limits<qint32>::max()) + 1;
    const qint64 tooSmall = qint64(std::numeric_limits<qint32>::min()) - 1;
    EXPECT_THROW(service.showDownloadStarted(tooLarge, QStringLiteral("a.mp4")), std::invalid_argument);
    EXPECT_THROW(service.showDownloadFailed(tooSmall, QStringLiteral("a.mp4")), std::invalid_argument);
    // Not even initialize was called, so the range check comes before the client is touched.
    EXPECT_TRUE(log.calls.isEmpty());

    // Both limits themselves are valid and arrive unchanged.
    service.showDownloadStarted(std::numeric_limits<qint32>::min(), QStringLiteral("a.mp4"));
    service.showDownloadStarted(std::numeric_limits<qint32>::max(), QStringLiteral("a.mp4"));
    ASSERT_EQ(log.shown.size(), 2);
    EXPECT_EQ(log.shown[0].id, std::numeric_limits<qint32>::min());
    EXPECT_EQ(log.shown[1].id, std::numeric_limits<qint32>::max());
}

TEST(NotificationIdTest, notificationId_taskId_stableFnv1aValue)
{
    // Fixed values: notifications of a task keep their id across runs and builds.
    EXPECT_EQ(NotificationService::notificationId(QStringLiteral("3f2b8c1e-5d7a-4e9b-a1c2-9f8e7d6c5b4a")), -765766839);
    EXPECT_EQ(NotificationService::notificationId(QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7")), 151384211);
    // A letter outside ASCII also fixes how the text is turned into bytes for the hash; another
    // encoding would give another id.
    EXPECT_EQ(NotificationService::notificationId(QStringLiteral("görev-1")), 2120023918);
    // With no input the hash stays at the FNV-1a starting value 2166136261, which read as a signed
    // 32-bit number is 2166136261 - 4294967296 = -2128831035.
    EXPECT_EQ(NotificationService::notificationId(QString()), -2128831035);
}

TEST(NotificationServiceProviderTest, read_unwatched_sameServiceForTheRun)
{
    tolvex::state::Container container;
    // Holding this pointer keeps the first service alive, so the comparison below cannot succeed
    // by a new service landing at the same address.
    const std::shared_ptr<NotificationService> first = container.read(notificationServiceProvider);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(container.read(notificationServiceProvider), first);
    // Nobody watches the provider, yet its entry must stay in the container after the reads.
    EXPECT_TRUE(container.contains(notificationServiceProvider));
}

TEST(NotificationServiceProviderTest, overrideWithValue_fakeClient_downloadsReachTheFake)
{
    // Declared before the container, so it outlives the service and client that the container
    // holds.
    RecordingClient::Log log;
    tolvex::state::Container container;
    // Set before the first read, so that the read below gets the service with the recording
    // client.
    container.overrideWithValue(notificationServiceProvider,
                                std::make_shared<NotificationService>(std::make_unique<RecordingClient>(log)));
    S::load(kEnglish);
    container.read(notificationServiceProvider)->showDownloadFailed(3, QStringLiteral("c.mp4"));
    ASSERT_EQ(log.shown.size(), 1);
    EXPECT_EQ(log.shown[0].body, QStringLiteral("Download failed"));
}

} // namespace
