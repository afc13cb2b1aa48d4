/*
 * Runs the four upload task operations of the service against the test hub and checks both
 * directions: what an answer turns into for the caller, and the exact JSON text that goes out. The
 * fixture takes its device from the first built-in recording. A request path selects an operation,
 * whose ending is flattened to one string so that a table can compare success, refusal and an
 * undecodable body alike. The last test needs no hub: it switches the time zone of the process and
 * checks the bounds of a list query.
 */
#include "core/exceptions/text_exception.h"
#include "features/replay/application/replay_upload_service.h"
#include "features/replay/application/replay_upload_tasks.h"
#include "src/features/devices/fleet_fixture.h"
#include "support/failure_rules.h"
#include "tolvex/hub/response_conversion_error.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace tolvex;
using namespace tolvex::replay;
using testhub::FailureMode;
using tolvex::testing::failure;
using tolvex::testing::runTask;

namespace {

// These paths do double duty: they aim a failure rule at a request, and outcome() uses them to
// choose the operation. A path that matches none of the first three runs the delete there.
const QString kUpload = QStringLiteral("/gps/v2/openapi/video/history/upload");
const QString kList = QStringLiteral("/gps/v2/openapi/video/history/upload/task");
const QString kStop = QStringLiteral("/gps/v2/openapi/video/history/upload/stop");
const QString kDelete = QStringLiteral("/gps/v2/openapi/video/history/task/delete");

/// The service against the hub, signed in, with the fixture's first recording's device.
class ReplayUploadServiceTest : public tolvex::testing::FleetFixture
{
protected:
    void SetUp() override
    {
        // The hub and the container are inherited, so the base gets to prepare them before they
        // are used here.
        FleetFixture::SetUp();
        const auto &recording = testhub::HubService::builtInFixture()["recordings"][0];
        imei = QString::fromStdString(recording["deviceId"].get<std::string>());
        // A recording lies daysAgo days before the date given to the hub, so moving that date
        // forward by the same number puts this one on kDay. With daysAgo 2 the hub gets 9 March
        // and the recording falls on 7 March.
        hub.setRecordingsDate(kDay.addDays(recording["daysAgo"].get<int>()));
        service = container.read(replayUploadServiceProvider);
    }

    /// What an operation ended in: "ok", or the text of its refusal or of the undecodable answer.
    QString outcome(const QString &path)
    {
        // Two exception types become text. Anything else escapes and fails the test instead of
        // being compared with an expected outcome.
        try {
            if (path == kUpload) {
                runTask(service->createUploadTask({.deviceId = imei, .channelId = 1, .startTime = QStringLiteral("2025-03-07 10:00:00"),
                                                   .endTime = QStringLiteral("2025-03-07 10:15:00"), .fileSize = 12.5}));
            } else if (path == kList) {
                runTask(service->getUploadTasks(uploadTaskQuery({kDay, imei})));
            } else if (path == kStop) {
                runTask(service->stopUploadTask(QStringLiteral("T00002")));
            } else {
                runTask(service->deleteUploadTask(QStringLiteral("T00001")));
            }
            // Reached when the task ended without throwing. The returned value is dropped, so "ok"
            // says nothing about its content.
            return QStringLiteral("ok");
        } catch (const PlainException &refused) {
            return refused.toString();
        } catch (const hub::ResponseConversionError &undecodable) {
            return QString::fromUtf8(undecodable.what());
        }
    }

    nlohmann::ordered_json lastBody(const QString &path) const
    {
        // Held in a local so that both reverse iterators below belong to the same list.
        const auto received = hub.requests();
        for (auto it = received.crbegin(); it != received.crend(); ++it) {
            if (it->path == path)
                return nlohmann::ordered_json::parse(it->body.toStdString());
        }
        // A null JSON value, which dumps as "null": a request that was never sent shows up as a
        // plain mismatch.
        return {};
    }

    const QDate kDay{2025, 3, 7};
    QString imei;
    std::shared_ptr<const ReplayUploadService> service;
};

TEST_F(ReplayUploadServiceTest, operations_outcomeOfEachKindOfAnswer)
{
    struct Case
    {
        const char *what;
        // A factory, because the path is known only in the inner loop below. Empty means that the
        // hub answers normally.
        std::function<testhub::FailureRule(const QString &)> rule;
        // Create, list, stop, delete.
        QStringList outcomes;
    };
    const QString create = QStringLiteral("Exception: Failed to create upload task");
    const QString list = QStringLiteral("Exception: Failed to fetch upload tasks");
    const QString stop = QStringLiteral("Exception: Failed to stop upload task");
    const QString remove = QStringLiteral("Exception: Failed to delete upload task");
    // A refusal ends in the operation's own text, followed by ": " and the service's message if
    // there is one. A body that is not JSON ends in a conversion error instead, which names the
    // type that operation expected; stop and delete expect the same one.
    const Case cases[] = {
        {"code 0", nullptr, {"ok", "ok", "ok", "ok"}},
        {"2xx with code 1 and a message",
         [](const QString &path) {
             return failure(path, FailureMode::BodyCode, [](auto &r) { r.message = QStringLiteral("Too often"); });
         },
         {create + ": Too often", list + ": Too often", stop + ": Too often", remove + ": Too often"}},
        {"2xx without body",
         [](const QString &path) {
             // A 200 with an empty body: create and list must count it as a failure, stop and
             // delete as done.
             return failure(path, FailureMode::Status, [](auto &r) {
                 r.status = 200;
                 r.body = "";
             });
         },
         {create, list, "ok", "ok"}},
        {"4xx", [](const QString &path) { return failure(path, FailureMode::Status, [](auto &r) { r.status = 404; }); },
         {create, list, stop, remove}},
        {"5xx", [](const QString &path) { return failure(path, FailureMode::Status, [](auto &r) { r.status = 503; }); },
         {create, list, stop, remove}},
        {"a body that is not JSON", [](const QString &path) { return failure(path, FailureMode::Malformed); },
         {"The answer is a text, not a ApiTaskResultString.",
          "The answer is a text, not a CommonResultPageResultApiVideoHistoryFileVo.",
          "The answer is a text, not a CommonResult.", "The answer is a text, not a CommonResult."}},
    };
    // Same order as the outcomes of a case, since one index reads both.
    const QString paths[] = {kUpload, kList, kStop, kDelete};
    for (const Case &c : cases) {
        for (int i = 0; i < 4; ++i) {
            // Each of the 24 runs starts from a reset hub, so the rule of one cannot touch the
            // next.
            hub.reset();
            hub.setRecordingsDate(kDay);
            if (c.rule)
                hub.addFailure(c.rule(paths[i]));
            EXPECT_EQ(outcome(paths[i]), c.outcomes[i]) << c.what << " " << paths[i].toStdString();
        }
    }
}

TEST_F(ReplayUploadServiceTest, requests_carryTheServiceKeysInOrder)
{
    runTask(service->getUploadTasks(uploadTaskQuery({kDay, imei})));
    // Comparing the dumped text makes the order of the keys count, and also that unset fields
    // travel as null instead of being left out. The day itself becomes the two file time bounds.
    EXPECT_EQ(lastBody(kList).dump(),
              R"({"pageSize":65535,"pageIndex":1,"deviceIds":")" + imei.toStdString()
                  + R"(","status":null,"startTime":null,"endTime":null,"fileStartTime":"2025-03-07 00:00:00",)"
                    R"("fileEndTime":"2025-03-07 23:59:59","taskId":null})");
    runTask(service->stopUploadTask(QStringLiteral("T00002")));
    EXPECT_EQ(lastBody(kStop).dump(), R"({"uploadId":"T00002"})");
    runTask(service->deleteUploadTask(QStringLiteral("T00001")));
    EXPECT_EQ(lastBody(kDelete).dump(), R"({"id":"T00001"})");
    runTask(service->createUploadTask({.deviceId = imei, .channelId = 2, .startTime = QStringLiteral("2025-03-07 23:59:30"),
                                       .endTime = QStringLiteral("2025-03-08 00:09:30"), .fileSize = 12.0}));
    // The window crosses midnight and must keep both dates. The size has to go out as 12.0, not as
    // the integer 12.
    EXPECT_EQ(lastBody(kUpload).dump(), R"({"deviceId":")" + imei.toStdString()
                  + R"(","channelId":2,"startTime":"2025-03-07 23:59:30","endTime":"2025-03-08 00:09:30","fileSize":12.0})");
}

TEST(UploadTaskQuery, dayWhoseMidnightIsSkipped_stillHasBothBounds)
{
    // Chile moves its clocks from 00:00 to 01:00 on 2022-09-11: local midnight does not exist.
    const QByteArray previous = qgetenv("TZ");
    qputenv("TZ", "America/Santiago");
    // Makes the C library take over the new zone at once.
    tzset();
    const QDate gapDay(2022, 9, 11);
    // Guards the premise: in a zone where this midnight exists, the checks below would prove
    // nothing.
    ASSERT_FALSE(QDateTime(gapDay, QTime(0, 0)).isValid()) << "the zone has its gap at midnight";
    const hub::ApiVideoHistoryPageQuery query = uploadTaskQuery({gapDay, QStringLiteral("1")});
    EXPECT_EQ(query.fileStartTime, QStringLiteral("2022-09-11 00:00:00"));
    EXPECT_EQ(query.fileEndTime, QStringLiteral("2022-09-11 23:59:59"));
    // An unset variable also reads as empty, and an empty TZ does not mean the same as none, so it
    // is removed rather than written back.
    if (previous.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", previous);
    tzset();
}

} // namespace
