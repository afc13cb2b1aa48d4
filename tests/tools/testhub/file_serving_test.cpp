/*
 * Checks how the hub hands out recording files over HTTP and how an upload task comes to name one.
 * Each test gets a fresh hub, a clip of known bytes and a signed-in client from the fixture. Files
 * are fetched through a network manager of the fixture's own, which can set range headers, while
 * knobs and tasks go through the client as JSON posts. The control posts change the hub's state,
 * so their order within a test matters.
 */
#include "hub_client.h"
#include "testhub/test_hub.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using Json = nlohmann::ordered_json;
using testhub::HubService;
using testhub::TestHub;

namespace {

// A fixed day keeps the dates worked out from the fixture's "daysAgo" the same on whatever day the
// tests run.
const QDate kDay(2026, 3, 7);

struct FileServingTest : ::testing::Test
{
    // Declared before the hub, so the folder with the clip is removed only after the hub is gone.
    QTemporaryDir dir;
    TestHub hub;
    std::optional<HubClient> client;
    QByteArray token;
    // 600,000 bytes in two unlike halves, so a body taken from the wrong offset differs in content
    // and not just in length.
    QByteArray clip = QByteArray(300'000, 'x') + QByteArray(300'000, 'y');
    QNetworkAccessManager network;

    void SetUp() override
    {
        // Port 0 asks for a free port, so the address has to be read from origin() after this
        // call.
        ASSERT_TRUE(hub.listen(0));
        hub.setRecordingsDate(kDay);
        QFile file(dir.filePath(QStringLiteral("clip.mp4")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(clip);
        // Closing flushes the buffered bytes, so the clip is complete on disk before the hub is
        // given its name.
        file.close();
        hub.setClip(file.fileName());
        client.emplace(hub.origin());
        token = client->signIn();
    }

    // Gets the clip as file "U1" and waits for the end of the transfer. An empty argument sends no
    // such header, so fetch() asks for the whole file.
    HubReply fetch(const QByteArray &range = {}, const QByteArray &ifRange = {})
    {
        QNetworkRequest request(QUrl(hub.origin().toString() + QStringLiteral("/files/U1.mp4")));
        if (!range.isEmpty())
            request.setRawHeader("Range", range);
        if (!ifRange.isEmpty())
            request.setRawHeader("If-Range", ifRange);
        QNetworkReply *reply = network.get(request);
        tolvex::testing::waitUntil([reply] { return reply->isFinished(); });
        // The values follow the order of HubReply's fields: finished, status, body, headers. A
        // reply with no status yet gives 0.
        HubReply answer {reply->isFinished(),
            reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
            reply->rawHeaderPairs()};
        reply->deleteLater();
        return answer;
    }

    // Lists the device's upload tasks for one day. The page size is large enough that page 1 is
    // expected to hold them all. An answer object without "data" gives null, over which a loop
    // runs zero times.
    Json tasksOf(const std::string &imei, const std::string &day)
    {
        const Json query {{"pageSize", 65535}, {"pageIndex", 1}, {"deviceIds", imei},
            {"fileStartTime", day + " 00:00:00"}, {"fileEndTime", day + " 23:59:59"}};
        return client
            ->post(QStringLiteral("/gps/v2/openapi/video/history/upload/task"),
                QByteArray::fromStdString(query.dump()), token)
            .json()["data"]["records"];
    }
};

} // namespace

TEST_F(FileServingTest, files_answerRangesAgainstTheirETag)
{
    const HubReply whole = fetch();
    ASSERT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body, clip);
    const QByteArray etag = whole.header("etag");
    ASSERT_FALSE(etag.isEmpty());

    // The tag still matches, so the range counts: 10 bytes of 'x' and 300,000 of 'y', which is
    // 300,010 bytes ending at index 599,999.
    const HubReply tail = fetch("bytes=299990-", etag);
    EXPECT_EQ(tail.status, 206);
    EXPECT_EQ(tail.body, clip.mid(299990));
    EXPECT_EQ(tail.header("content-range"), "bytes 299990-599999/600000");

    // With another tag the client's earlier part would belong to a different file, so the range is
    // dropped and the whole clip comes with 200.
    const HubReply changed = fetch("bytes=299990-", "\"another\"");
    EXPECT_EQ(changed.status, 200);
    EXPECT_EQ(changed.body, clip);
    // The first byte asked for lies past the clip's 600,000 bytes, so there is nothing to send.
    EXPECT_EQ(fetch("bytes=700000-").status, 416);
}

TEST_F(FileServingTest, controlKnobs_ignoreRangeCutTheBodyOrAnswer404)
{
    // One knob setting and what a request for the second half of the clip then gets.
    struct Case
    {
        Json knobs;
        int status;
        qsizetype bodySize;
    };
    const Case cases[] = {
        {{{"ignoreRange", true}}, 200, 600'000},
        {{{"cutBody", true}}, 206, 150'000},
        {{{"notFound", true}}, 404, 9},
        {{{"bytesPerSecond", 2'000'000}}, 206, 300'000},
    };
    // Each row posts one knob, and its expected result also shows that the knob before it no
    // longer acts: the cut body comes with 206, which "ignoreRange" would have made 200.
    // Unhindered, the range holds 300,000 bytes. "cutBody" delivers half of them, and the rate of
    // 2,000,000 bytes a second only spreads them over about 0.15 s.
    for (const Case &c : cases) {
        ASSERT_EQ(client->post(QStringLiteral("/__control/files"), QByteArray::fromStdString(c.knobs.dump()))
                      .status,
            200);
        const HubReply reply = fetch("bytes=300000-");
        EXPECT_EQ(reply.status, c.status) << c.knobs.dump();
        EXPECT_EQ(reply.body.size(), c.bodySize) << c.knobs.dump();
    }
    // The knob takes a JSON boolean, and a number is refused instead of being read as true.
    EXPECT_EQ(client->post(QStringLiteral("/__control/files"), QByteArray(R"({"cutBody": 1})")).status, 400);
}

TEST_F(FileServingTest, aNewRate_appliesToTheTransfersUnderWay)
{
    // Gives the status back instead of asserting it, so that a failed assertion at the call ends
    // the test itself.
    const auto setRate = [&](int bytesPerSecond) {
        return client->post(QStringLiteral("/__control/files"),
                         QByteArray::fromStdString(Json {{"bytesPerSecond", bytesPerSecond}}.dump()))
            .status;
    };
    // At 1000 bytes a second the clip would take ten minutes.
    ASSERT_EQ(setRate(1000), 200);
    // Not fetch(), which would wait for the end; the test needs the reply while it is still
    // running.
    QNetworkReply *reply = network.get(QNetworkRequest(QUrl(hub.origin().toString() + QStringLiteral("/files/U1.mp4"))));
    ASSERT_TRUE(tolvex::testing::waitUntil([reply] { return reply->bytesAvailable() > 0; }));
    EXPECT_FALSE(reply->isFinished());

    // A rate of 0 lifts the limit. The running transfer must pick it up, since at the old rate it
    // would outlast the wait. The bytes that came before are still unread in the reply, so
    // readAll() gives the whole clip.
    ASSERT_EQ(setRate(0), 200);
    ASSERT_TRUE(tolvex::testing::waitUntil([reply] { return reply->isFinished(); }));
    EXPECT_EQ(reply->readAll(), clip);
    reply->deleteLater();
}

TEST_F(FileServingTest, newUploadTasks_passToUploadingThenSuccess_withAFileAddressThatCanBeMadeHostile)
{
    const Json &segment = HubService::builtInFixture()["recordings"][0];
    const std::string imei = segment["deviceId"];
    // The fixture dates its recordings backwards from the recordings' day: 1 day ago would give
    // 2026-03-06.
    const std::string day = kDay.addDays(-segment["daysAgo"].get<int>()).toString(Qt::ISODate).toStdString();
    ASSERT_EQ(
        client->post(QStringLiteral("/__control/uploads"), QByteArray(R"({"delayMs": 500})")).status, 200);
    const Json upload {{"deviceId", imei}, {"channelId", segment["channelId"]},
        {"startTime", day + " 10:00:00"}, {"endTime", day + " 10:15:00"}, {"fileSize", 40.0}};
    const std::string id = client
                               ->post(QStringLiteral("/gps/v2/openapi/video/history/upload"),
                                   QByteArray::fromStdString(upload.dump()), token)
                               .json()["data"];
    // Asks the hub anew at each call, so it shows the task's present state; null when the task is
    // not listed.
    const auto task = [&] {
        for (const Json &listed : tasksOf(imei, day)) {
            if (listed["id"] == id)
                return listed;
        }
        return Json();
    };
    // Keeps only changes of status: polls that read 1, 1, 2, 2, 3 leave {1, 2, 3}. The loop ends
    // at 3 or after 20 s, and the comparison then shows how far the task came. Polling every 20 ms
    // against the 500 ms delay leaves room to see the middle status.
    std::vector<int> seen;
    const QDeadlineTimer deadline(20'000);
    while ((seen.empty() || seen.back() != 3) && !deadline.hasExpired()) {
        const int status = task()["status"];
        if (seen.empty() || seen.back() != status)
            seen.push_back(status);
        QThread::msleep(20);
    }
    EXPECT_EQ(seen, (std::vector<int> {1, 2, 3}));
    EXPECT_EQ(task()["fileUrl"], hub.origin().toString().toStdString() + "/files/" + id + ".mp4");

    const Json hostile {{"taskId", id}, {"kind", "query"}};
    ASSERT_EQ(
        client->post(QStringLiteral("/__control/file-address"), QByteArray::fromStdString(hostile.dump()))
            .status,
        200);
    // The address is made when the tasks are listed, so a changed kind shows on a task that has
    // already finished.
    EXPECT_EQ(task()["fileUrl"],
        hub.origin().toString().toStdString() + "/files/" + id + ".mp4?token=secret&expires=1");
    const Json script {{"taskId", id}, {"kind", "nonVideo"}};
    ASSERT_EQ(
        client->post(QStringLiteral("/__control/file-address"), QByteArray::fromStdString(script.dump())).status,
        200);
    // The second kind replaces the first: the ending changes and the query is gone.
    EXPECT_EQ(task()["fileUrl"], hub.origin().toString().toStdString() + "/files/" + id + ".sh");
    EXPECT_EQ(
        client->post(
                  QStringLiteral("/__control/file-address"), QByteArray(R"({"taskId": "U1", "kind": "x"})"))
            .status,
        400);
}
