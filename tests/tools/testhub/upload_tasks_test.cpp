/*
 * Follows upload tasks through their life on the hub's clock, which the tests push forward through
 * control requests instead of sleeping. A test first sets the phase lengths with steps, then
 * creates a task, advances the clock and reads the task back from the task page. The statuses seen
 * are 1 pending, 2 uploading, 3 finished, 4 failed and 5 stopped.
 */
#include "hub_client.h"
#include "testhub/test_hub.h"

#include <gtest/gtest.h>

using Json = nlohmann::ordered_json;
using testhub::HubService;
using testhub::TestHub;

namespace {

const QDate kDay(2026, 3, 7);
const QString kUpload = QStringLiteral("/gps/v2/openapi/video/history/upload");
const QString kTasks = QStringLiteral("/gps/v2/openapi/video/history/upload/task");
const QString kStop = QStringLiteral("/gps/v2/openapi/video/history/upload/stop");

/// An upload of the first recording's device and day, on the hub's clock.
struct UploadTasksTest : ::testing::Test
{
    TestHub hub;
    std::optional<HubClient> client;
    QByteArray token;
    std::string imei;
    std::string day;

    void SetUp() override
    {
        ASSERT_TRUE(hub.listen(0));
        hub.setRecordingsDate(kDay);
        client.emplace(hub.origin());
        token = client->signIn();
        const Json &segment = HubService::builtInFixture()["recordings"][0];
        imei = segment["deviceId"];
        day = kDay.addDays(-segment["daysAgo"].get<int>()).toString(Qt::ISODate).toStdString();
    }

    Json post(const QString &path, const Json &body)
    {
        return client->post(path, QByteArray::fromStdString(body.dump()), token).json();
    }
    // Everything but the start is fixed, so two calls with the same start are the same upload to
    // the hub, and another start makes a different one.
    Json create(const std::string &start)
    {
        return post(kUpload, {{"deviceId", imei}, {"channelId", 1}, {"startTime", day + " " + start},
                              {"endTime", day + " 23:00:00"}, {"fileSize", 40.0}});
    }
    // Looks the task up in the day's task page and gives a null value when it is not listed.
    Json task(const Json &id)
    {
        const Json page = post(kTasks, {{"pageSize", 65535}, {"pageIndex", 1}, {"deviceIds", imei},
                                        {"fileStartTime", day + " 00:00:00"}, {"fileEndTime", day + " 23:59:59"}});
        for (const Json &listed : page["data"]["records"]) {
            if (listed["id"] == id)
                return listed;
        }
        return {};
    }
    // A failed ASSERT leaves only this helper, not the test that called it; the failure is still
    // recorded. The same holds for advance.
    void steps(const Json &knobs)
    {
        ASSERT_EQ(client->post(QStringLiteral("/__control/uploads"), QByteArray::fromStdString(knobs.dump())).status, 200);
    }
    void advance(qint64 ms)
    {
        const Json body{{"ms", ms}};
        ASSERT_EQ(client->post(QStringLiteral("/__control/uploads/advance"), QByteArray::fromStdString(body.dump())).status,
                  200);
    }
};

TEST_F(UploadTasksTest, newTask_movesOnTheClock_pendingThenGrowingThenSuccessWithAFile)
{
    // Has to come before the array below, whose name hides this helper for the rest of the test.
    steps({{"pendingMs", 60'000}, {"uploadingMs", 100'000}});
    const Json id = create("20:00:00")["data"];
    struct Step
    {
        qint64 advanceMs;
        int status;
        double uploaded;
    };
    // Fractions of the 40 MB are checked loosely: the clock also runs in real time meanwhile.
    const Step steps[] = {{0, 1, 0}, {70'000, 2, 4}, {50'000, 2, 24}, {50'000, 3, 40}};
    // The advances add up to 0, 70, 120 and 170 s. Uploading starts at 60 s and takes 100 s, so 70
    // s gives 10/100 of 40 MB = 4, 120 s gives 24, and 170 s lies past the end at 160 s.
    for (const Step &step : steps) {
        advance(step.advanceMs);
        const Json listed = task(id);
        EXPECT_EQ(listed["status"], step.status) << step.advanceMs;
        EXPECT_NEAR(listed["fileUploadSize"].get<double>(), step.uploaded, 1.0) << step.advanceMs;
    }
    EXPECT_EQ(task(id)["fileUrl"], hub.origin().toString().toStdString() + "/files/" + id.get<std::string>() + ".mp4");
}

TEST_F(UploadTasksTest, failMidway_failsHalfwayWithoutAFile)
{
    steps({{"pendingMs", 1000}, {"uploadingMs", 100'000}, {"failMidway", true}});
    const Json id = create("20:00:00")["data"];
    // Passes the pending second and then 60 of the 100 uploading seconds, beyond the halfway point
    // at 50.
    advance(1000 + 60'000);
    const Json listed = task(id);
    EXPECT_EQ(listed["status"], 4);
    EXPECT_EQ(listed["fileUrl"], nullptr);
}

TEST_F(UploadTasksTest, refusals_repeatWithinTenSecondsAndStopOfAFinishedTask)
{
    // Both phases together last 2 s, so the 10 s advance below also finishes the first task.
    steps({{"pendingMs", 1000}, {"uploadingMs", 1000}});
    const Json first = create("20:00:00");
    ASSERT_EQ(first["code"], 0);
    EXPECT_EQ(create("20:00:00")["code"], 1) << "the same parameters again at once";
    EXPECT_EQ(create("20:30:00")["code"], 0) << "other parameters are another upload";
    advance(10'000);
    EXPECT_EQ(create("20:00:00")["code"], 0) << "10 s later it is taken again";

    ASSERT_EQ(task(first["data"])["status"], 3);
    EXPECT_EQ(post(kStop, {{"uploadId", first["data"]}})["code"], 1) << "a finished task cannot stop";
    // A start not used before, so it is not refused as a repeat. It is stopped at once, within its
    // pending second.
    const Json pending = create("21:00:00")["data"];
    EXPECT_EQ(post(kStop, {{"uploadId", pending}})["code"], 0);
    EXPECT_EQ(task(pending)["status"], 5);
    EXPECT_EQ(post(kStop, {{"uploadId", pending}})["code"], 1) << "nor a stopped one";
}

} // namespace
