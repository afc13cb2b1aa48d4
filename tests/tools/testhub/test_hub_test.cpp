/*
 * Exercises the hub's operations over HTTP, with a fresh hub and a fresh sign-in for each test.
 * Device, channel, day and task ids come from the built-in fixture through FixtureFacts, and
 * operationCases turns them into a table of valid requests. That table is walked twice: once with
 * the token to check the answers, once with bad tokens to check the refusals. Successful answers
 * pass through isSuccessEnvelope before a test looks at their data. Because Json is ordered_json,
 * key comparisons also cover the order in which the keys were sent.
 */
#include "hub_client.h"

#include "testhub/test_hub.h"

#include <gtest/gtest.h>

#include <QDate>

#include <algorithm>

#include <string>
#include <vector>

using Json = nlohmann::ordered_json;
using testhub::HubService;
using testhub::TestHub;

namespace {

// A fixed day keeps the expected dates independent of the day on which the tests run. The hub and
// FixtureFacts must use the same value, because the fixture only says how many days back a
// recording lies: with daysAgo 1 it falls on 2026-03-06.
const QDate kRecordingsDay(2026, 3, 7);

/// What a test needs to know of the fixture: a device with recordings and its upload tasks.
struct FixtureFacts
{
    std::string imei;
    int channel = 0;
    std::string day; // a day on which that channel has recordings
    std::string taskToStop;
    std::string taskToDelete;

    // Everything is taken from the first recording, so imei, channel and day belong together. The
    // lookups go through const references, which cannot add a missing key, so the fixture must
    // hold each field that is read here.
    static FixtureFacts read()
    {
        const Json &fixture = HubService::builtInFixture();
        const Json &segment = fixture["recordings"][0];
        FixtureFacts facts;
        facts.imei = segment["deviceId"];
        facts.channel = segment["channelId"];
        facts.day
            = kRecordingsDay.addDays(-segment["daysAgo"].get<int>()).toString(Qt::ISODate).toStdString();
        // Only a task that is still pending or uploading can be stopped.
        for (const Json &task : fixture["uploadTasks"]) {
            if (task["status"] == 1 || task["status"] == 2) {
                facts.taskToStop = task["id"];
                break;
            }
        }
        // May name the same task as taskToStop: operationCases lists the stop before the delete,
        // so both requests still find their task.
        facts.taskToDelete = fixture["uploadTasks"][1]["id"];
        return facts;
    }
};

/// A sign-in operation with its command.
struct SignInCase
{
    const char *path;
    Json command;
};

class TestHubTest : public ::testing::Test
{
protected:
    // Listening comes first because the origin contains the port, and the client cannot be built
    // without the origin.
    void SetUp() override
    {
        // Port 0 lets the system pick a free port, so tests running side by side do not collide.
        ASSERT_TRUE(hub.listen(0));
        hub.setRecordingsDate(kRecordingsDay);
        client.emplace(hub.origin());
        token = client->signIn();
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests use
        // the token without checking it again.
        ASSERT_FALSE(token.isEmpty());
    }

    // Adds the "/gps" prefix and the token, so callers pass the operation as it is written in
    // operationCases.
    HubReply call(const std::string &operation, const Json &body)
    {
        return client->post(
            QString::fromStdString("/gps" + operation), QByteArray::fromStdString(body.dump()), token);
    }

    // Passes no token, since these operations are the ones that hand it out.
    HubReply signIn(const SignInCase &signIn)
    {
        return client->post(QString::fromLatin1("/gps") + QLatin1String(signIn.path),
            QByteArray::fromStdString(signIn.command.dump()));
    }

    // Declared before the client, so it is destroyed after it and outlives the client that talks
    // to it.
    TestHub hub;
    // Optional because it is built only in SetUp, once the hub's origin is known.
    std::optional<HubClient> client;
    QByteArray token;
    // Read while the test object is constructed, so it is ready before SetUp runs.
    const FixtureFacts facts = FixtureFacts::read();
};

/// The envelope of a successful answer, in key order, or a description of what is wrong.
::testing::AssertionResult isSuccessEnvelope(const HubReply &reply)
{
    // The first check that fails decides the message, so an HTTP error is reported with its body
    // before that body is parsed as JSON.
    if (reply.status != 200)
        return ::testing::AssertionFailure() << "HTTP " << reply.status << ": " << reply.body.toStdString();
    // A prefix match accepts a parameter after the type, such as "application/json;
    // charset=utf-8".
    if (!reply.header("content-type").startsWith("application/json"))
        return ::testing::AssertionFailure() << "content type " << reply.header("content-type").toStdString();
    const Json envelope = reply.json();
    std::vector<std::string> keys;
    for (const auto &item : envelope.items())
        keys.push_back(item.key());
    // Comparing the whole list rejects a missing key, an additional key and a different order:
    // code, msg, data would fail.
    if (keys != std::vector<std::string> {"code", "data", "msg"})
        return ::testing::AssertionFailure() << "envelope " << reply.body.toStdString();
    // The data member is not judged here, because it may be null, a string, a list or an object
    // depending on the operation.
    if (envelope["code"] != 0 || !envelope["msg"].is_string())
        return ::testing::AssertionFailure() << "envelope " << reply.body.toStdString();
    return ::testing::AssertionSuccess();
}

// Gives the keys in the order of the received text, so a comparison with an expected list is
// sensitive to order.
std::vector<std::string> keysOf(const Json &object)
{
    std::vector<std::string> keys;
    for (const auto &item : object.items())
        keys.push_back(item.key());
    return keys;
}

// One row of the table: a request that must succeed and the shape of its data. The path leaves out
// "/gps", which the senders add.
struct OperationCase
{
    std::string path;
    Json body; // discarded: the operation is sent without body
    Json::value_t dataKind; // kind of `data`
    std::vector<std::string> keys; // keys of `data`, or of its first entry when it is a list
};

const std::vector<std::string> kCustomerKeys {"id", "pid", "customerName", "customerType", "contactName",
    "contactTel", "contactMail", "contactAddress", "leaf", "parentCustomerName"};
const std::vector<std::string> kDeviceKeys {"id", "customerName", "deviceName", "deviceType",
    "deviceTypeNickName", "camCount", "timezone", "activeTime", "expirationTime", "iccid", "tripType",
    "tripValue", "createTime"};
const std::vector<std::string> kPageKeys {"records", "total", "size", "current"};

// Builds the requests from the fixture's facts, so that ids and times refer to things the hub
// knows. The rows share one hub and run from top to bottom, which matters for those that change
// its state.
std::vector<OperationCase> operationCases(const FixtureFacts &f)
{
    // The unused filters are sent as keys with a null value instead of being left out, so the hub
    // has to accept that form.
    const Json listFilters {{"deviceIds", nullptr}, {"deviceName", nullptr}, {"deviceType", nullptr},
        {"activeTimeStart", nullptr}, {"activeTimeEnd", nullptr}, {"subsumption", false}};
    Json pageQuery {{"pageSize", 50}, {"pageIndex", 0}, {"customerId", "C0003"}};
    // Merging keeps the two queries alike apart from paging: 3 + 6 = 9 keys for the page, 1 + 6 =
    // 7 for the list.
    pageQuery.update(listFilters);
    Json listQuery {{"customerId", "C0003"}};
    listQuery.update(listFilters);
    const std::string start = f.day + " 00:00:00";
    const std::string end = f.day + " 23:59:59";
    const Json channel {{"deviceId", f.imei}, {"channelId", f.channel}};
    // Works on a copy, so one row's additions do not leak into the next. A key in extra that the
    // channel object already has would replace its value.
    const auto with = [&channel](Json extra) {
        Json body = channel;
        body.update(extra);
        return body;
    };
    using K = Json::value_t;
    // Keep the stop before the delete, as the two may concern the same task. An empty key list
    // goes with string and null data, whose keys are not compared.
    return {
        {"/v2/system/login", {{"userNo", "demo"}, {"password", encryptPassword("demo1234").toStdString()}},
            K::string, {}},
        {"/v2/openapi/system/createToken", {{"apiKey", "tvx-demo-key"}, {"apiSecret", "demo secret 2026"}},
            K::string, {}},
        {"/v2/openapi/customer/tree", {{"customerId", nullptr}}, K::array, kCustomerKeys},
        {"/v2/openapi/device/page", pageQuery, K::object, kPageKeys},
        {"/v2/openapi/device/list", listQuery, K::array, kDeviceKeys},
        {"/v2/openapi/device/shadow/customer", {{"customerId", "C0003"}}, K::array, {"deviceData", "expand"}},
        {"/v2/openapi/device/expand/info", {{"deviceId", f.imei}}, K::object,
            {"id", "channelName", "channelMosaic"}},
        {"/v2/openapi/device/expand/save/channel/mosaic",
            {{"deviceId", f.imei}, {"channelMosaic", {1, 1, 128}}}, K::null, {}},
        {"/v2/openapi/device/expand/sync/channel/mosaic", {{"deviceId", f.imei}}, K::null, {}},
        {"/v2/openapi/user/setting/info", Json::object(), K::object,
            {"timezone", "language", "defaultMediaNode", "defaultTalkNode", "defaultReplayNode"}},
        {"/v2/openapi/video/nodes", Json(Json::value_t::discarded), K::object,
            {"liveNodes", "talkNodes", "replayNodes"}},
        {"/v2/openapi/video/live", with({{"bitstreamType", 1}, {"nodeValue", nullptr}}), K::string, {}},
        {"/v2/openapi/video/history/list", with({{"startTime", start}, {"endTime", end}}), K::array,
            {"deviceName", "channelId", "fileSize", "startTime", "endTime", "fileUrl"}},
        {"/v2/openapi/video/history/replaySet", with({{"playbackControl", 2}, {"fastForwardOrBackward", 1}}),
            K::null, {}},
        {"/v2/openapi/video/history/replay/m3u8",
            with({{"playbackType", 0}, {"fastForwardOrBackward", 1}, {"startTime", f.day + " 08:00:00"},
                {"endTime", f.day + " 08:10:00"}, {"nodeValue", "ist-replay-1"}}),
            K::object, {"m3u8Url", "websocketUrl"}},
        {"/v2/openapi/video/history/upload",
            with({{"startTime", f.day + " 08:00:00"}, {"endTime", f.day + " 08:10:00"}, {"fileSize", 12.5}}),
            K::string, {}},
        {"/v2/openapi/video/history/upload/task",
            {{"pageSize", 65535}, {"pageIndex", 1}, {"deviceIds", f.imei}, {"status", nullptr},
                {"startTime", nullptr}, {"endTime", nullptr}, {"fileStartTime", start}, {"fileEndTime", end},
                {"taskId", nullptr}},
            K::object, kPageKeys},
        {"/v2/openapi/video/history/upload/stop", {{"uploadId", f.taskToStop}}, K::null, {}},
        {"/v2/openapi/video/history/task/delete", {{"id", f.taskToDelete}}, K::null, {}},
    };
}

} // namespace

TEST_F(TestHubTest, everyOperation_validRequest_answersSuccessEnvelopeWithItsData)
{
    const auto cases = operationCases(facts);
    // Pins the size of the table, so a row cannot drop out unnoticed. Adding an operation means
    // raising this number.
    ASSERT_EQ(cases.size(), 19u);
    for (const OperationCase &c : cases) {
        SCOPED_TRACE(c.path);
        // A discarded value has no JSON text to send, so such a row bypasses call and posts with
        // no body at all.
        const HubReply reply = c.body.is_discarded()
            ? client->post(QString::fromStdString("/gps" + c.path), std::nullopt, token)
            : call(c.path, c.body);
        // Fatal, so the first operation that fails ends the walk and the later rows do not run.
        // The trace names the path that failed.
        ASSERT_TRUE(isSuccessEnvelope(reply));
        const Json data = reply.json()["data"];
        ASSERT_EQ(data.type(), c.dataKind) << data.dump();
        if (c.dataKind == Json::value_t::array) {
            // The next line reads the first entry, which an empty list does not have.
            ASSERT_FALSE(data.empty());
            EXPECT_EQ(keysOf(data[0]), c.keys);
        } else if (c.dataKind == Json::value_t::object) {
            EXPECT_EQ(keysOf(data), c.keys);
        } else if (c.dataKind == Json::value_t::string) {
            EXPECT_FALSE(data.get<std::string>().empty());
        }
    }
}

TEST_F(TestHubTest, customerTree_rootAndChildren_walkThreeLevels)
{
    // A null customerId asks for the top of the tree, which is a single customer.
    const Json root = call("/v2/openapi/customer/tree", {{"customerId", nullptr}}).json()["data"];
    ASSERT_EQ(root.size(), 1u);
    // The loop's first pass finds children below this customer, so a true leaf does not mean that
    // it has none.
    EXPECT_EQ(root[0]["leaf"], true);
    std::string id = root[0]["id"];
    // Each pass asks for the children of id and then descends into the first of them. Three passes
    // prove three levels below the root.
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(level);
        const Json children = call("/v2/openapi/customer/tree", {{"customerId", id}}).json()["data"];
        ASSERT_FALSE(children.empty());
        // Must come before id is overwritten, as it compares the child with the parent it was
        // asked for.
        EXPECT_EQ(children[0]["pid"], id);
        id = children[0]["id"];
    }
}

TEST_F(TestHubTest, devicePage_firstPageOfFifty_holdsFiftyOfTheFullList)
{
    // Pages of this operation count from 0. Customer and subsumption must equal those of the list
    // query below, or the totals would not be comparable.
    const Json query {{"pageSize", 50}, {"pageIndex", 0}, {"customerId", "C0003"}, {"subsumption", false}};
    const Json page = call("/v2/openapi/device/page", query).json()["data"];
    const Json list
        = call("/v2/openapi/device/list", {{"customerId", "C0003"}, {"subsumption", false}}).json()["data"];
    // With 50 devices or fewer the page would hold the whole list, and the test would not show
    // that it is cut.
    ASSERT_GT(list.size(), 50u);
    EXPECT_EQ(page["records"].size(), 50u);
    // The total counts the devices of the full list, not the 50 on this page.
    EXPECT_EQ(page["total"], list.size());
    EXPECT_EQ(page["records"][0], list[0]);
}

TEST_F(TestHubTest, saveMosaic_thenExpandInfo_givesTheSavedBytesAsBase64)
{
    // Builds 290 bytes: 1, 2, then 0x80 and 287 zeros. The value 0x80 has its top bit set, so a
    // mix-up of signed and unsigned bytes would show.
    Json bytes = Json::array({1, 2});
    for (int i = 0; i < 288; ++i)
        bytes.push_back(i == 0 ? 0x80 : 0);
    ASSERT_TRUE(isSuccessEnvelope(call("/v2/openapi/device/expand/save/channel/mosaic",
        {{"deviceId", facts.imei}, {"channelMosaic", bytes}})));

    // The mosaic is sent as an array of numbers but comes back as base64 text, so it is decoded
    // before the comparison.
    const Json expand = call("/v2/openapi/device/expand/info", {{"deviceId", facts.imei}}).json()["data"];
    const QByteArray stored
        = QByteArray::fromBase64(QByteArray::fromStdString(expand["channelMosaic"].get<std::string>()));
    // Fatal, because at() below needs these positions to exist.
    ASSERT_EQ(stored.size(), 290);
    EXPECT_EQ(stored.at(0), 1);
    EXPECT_EQ(stored.at(1), 2);
    // Where char is signed, at() gives -128 for this byte; the cast makes it 128 again, equal to
    // 0x80.
    EXPECT_EQ(quint8(stored.at(2)), 0x80);
}

TEST_F(TestHubTest, uploadTasks_createStopDelete_showInTheDaysTaskPage)
{
    // Pages of this operation are asked for from 1, unlike the device page's 0. The large page
    // size is there to get the day's tasks in one answer.
    const Json taskQuery {{"pageSize", 65535}, {"pageIndex", 1}, {"deviceIds", facts.imei},
        {"fileStartTime", facts.day + " 00:00:00"}, {"fileEndTime", facts.day + " 23:59:59"}};
    // Queries the hub anew on each call, so it can be compared before and after the delete.
    const auto taskIds = [&] {
        std::vector<std::string> ids;
        const Json page = call("/v2/openapi/video/history/upload/task", taskQuery).json()["data"];
        for (const Json &task : page["records"])
            ids.push_back(task["id"]);
        return ids;
    };
    // The data of a created upload is its id. If the hub refuses, get throws on the non-string
    // data and the test ends here.
    const Json created = call("/v2/openapi/video/history/upload",
        {{"deviceId", facts.imei}, {"channelId", facts.channel}, {"startTime", facts.day + " 10:00:00"},
            {"endTime", facts.day + " 10:15:00"}, {"fileSize", 40.0}})
                             .json()["data"]
                             .get<std::string>();
    const auto listed = taskIds();
    EXPECT_NE(std::find(listed.begin(), listed.end(), created), listed.end());

    // The stop follows the creation at once, while the task is not yet finished and can still be
    // stopped.
    ASSERT_TRUE(isSuccessEnvelope(call("/v2/openapi/video/history/upload/stop", {{"uploadId", created}})));
    ASSERT_TRUE(isSuccessEnvelope(call("/v2/openapi/video/history/task/delete", {{"id", created}})));
    const auto remaining = taskIds();
    EXPECT_EQ(std::find(remaining.begin(), remaining.end(), created), remaining.end());
    // Deleting the same id a second time is refused with code 1, which shows that the task is
    // really gone and not just hidden from the page.
    EXPECT_EQ(call("/v2/openapi/video/history/task/delete", {{"id", created}}).json()["code"], 1);
}

TEST_F(TestHubTest, signIn_knownCredentials_giveATokenThatOpensOperations)
{
    // The operator's password has letters outside ASCII, so this login also needs both sides to
    // encode the text alike.
    const std::vector<SignInCase> cases {
        {"/v2/system/login",
            {{"userNo", "operator"}, {"password", encryptPassword("Güvenli-Şifre1").toStdString()}}},
        {"/v2/openapi/system/createToken", {{"apiKey", "tvx-demo-key"}, {"apiSecret", "demo secret 2026"}}},
    };
    for (const SignInCase &c : cases) {
        SCOPED_TRACE(c.path);
        const HubReply reply = signIn(c);
        ASSERT_TRUE(isSuccessEnvelope(reply));
        // The new token is used below in place of the one from SetUp, which would work whatever
        // this sign-in returned.
        const QByteArray newToken = QByteArray::fromStdString(reply.json()["data"].get<std::string>());
        EXPECT_TRUE(isSuccessEnvelope(client->post(
            QStringLiteral("/gps/v2/openapi/user/setting/info"), QByteArrayLiteral("{}"), newToken)));
    }
}

TEST_F(TestHubTest, signIn_wrongCredentials_answerCode10000)
{
    // Each row departs from an accepted pair in one way: a longer password, an unencrypted one, an
    // unknown user, or a space added or left out. The rows with spaces require that the hub
    // compares without trimming.
    const std::vector<SignInCase> cases {
        {"/v2/system/login", {{"userNo", "demo"}, {"password", encryptPassword("demo12345").toStdString()}}},
        {"/v2/system/login", {{"userNo", "demo"}, {"password", "demo1234"}}},
        {"/v2/system/login", {{"userNo", "nobody"}, {"password", encryptPassword("demo1234").toStdString()}}},
        {"/v2/system/login", {{"userNo", "demo "}, {"password", encryptPassword("demo1234").toStdString()}}},
        {"/v2/openapi/system/createToken", {{"apiKey", "tvx-demo-key"}, {"apiSecret", "demo secret2026"}}},
        {"/v2/openapi/system/createToken", {{"apiKey", " tvx-demo-key"}, {"apiSecret", "demo secret 2026"}}},
    };
    for (const SignInCase &c : cases) {
        SCOPED_TRACE(c.command.dump());
        const HubReply reply = signIn(c);
        // A refused sign-in is still HTTP 200, and only the envelope's code tells it from a
        // success. An operation without a valid token answers HTTP 401 instead.
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.json()["code"], 10000);
        EXPECT_TRUE(reply.json()["data"].is_null());
    }
}

TEST_F(TestHubTest, operations_withoutValidToken_answerHttp401)
{
    // No header and an empty header are separate cases. The hub expects the bare token, so a
    // "Bearer " prefix is refused, and the token with one more character rules out a mere prefix
    // match.
    const std::vector<std::optional<QByteArray>> authorizations {std::nullopt, QByteArray(),
        QByteArrayLiteral("Bearer ") + token, token + 'x', QByteArrayLiteral("unknown")};
    for (const OperationCase &c : operationCases(facts)) {
        // These two are called before a token exists, so they have nothing to refuse. The
        // remaining 17 operations with 5 values each make 85 requests.
        if (c.path == "/v2/system/login" || c.path == "/v2/openapi/system/createToken")
            continue;
        for (const auto &authorization : authorizations) {
            SCOPED_TRACE(c.path + " with " + authorization.value_or("no header").toStdString());
            // The operation without a body is sent with an empty one here; the answer must be 401
            // regardless of the body.
            const HubReply reply = client->post(QString::fromStdString("/gps" + c.path),
                QByteArray::fromStdString(c.body.is_discarded() ? "" : c.body.dump()), authorization);
            EXPECT_EQ(reply.status, 401);
            EXPECT_EQ(reply.json()["code"], 401);
        }
    }
}

TEST_F(TestHubTest, requestLog_recordsHeadersAndBodiesAsSent)
{
    // SetUp has already sent a sign-in. Resetting leaves just this test's two requests to count.
    hub.reset();
    client->post(QStringLiteral("/gps/v2/openapi/video/nodes"), std::nullopt, token);
    call("/v2/openapi/device/expand/info", {{"deviceId", facts.imei}});

    const HubReply log = client->get(QStringLiteral("/__control/requests"));
    ASSERT_EQ(log.status, 200);
    // Read after the log was fetched, so the count of 2 also shows that control requests are not
    // recorded.
    const auto requests = hub.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(log.json().size(), 2u);
    EXPECT_EQ(log.json()[1]["path"], "/gps/v2/openapi/device/expand/info");

    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].header("authorization"), token);
    // A request without a body must carry no content type, while the one with a JSON body does.
    EXPECT_FALSE(requests[0].header("content-type"));
    EXPECT_TRUE(requests[0].body.isEmpty());
    EXPECT_EQ(requests[1].header("content-type"), QByteArrayLiteral("application/json"));
    // Compares parsed values, so spacing in the text does not matter.
    EXPECT_EQ(Json::parse(requests[1].body.toStdString()), Json({{"deviceId", facts.imei}}));
}

TEST_F(TestHubTest, updateManifest_requiredVersionSet_servesItForEveryPlatform)
{
    const HubReply initial = client->get(QStringLiteral("/ftp/ota/desktop/macos/version.json"));
    ASSERT_EQ(initial.status, 200);
    EXPECT_EQ(initial.json()["required_version"], "1.0.0");
    EXPECT_TRUE(initial.json()["download_url"].is_string());

    // The version can be changed in two ways, by this setter and by the control endpoint below.
    // Each change is read back for another platform than the one before, since they share one
    // value.
    hub.setRequiredVersion(QStringLiteral("1.10.0"));
    EXPECT_EQ(client->get(QStringLiteral("/ftp/ota/desktop/linux/version.json")).json()["required_version"],
        "1.10.0");

    // Control requests need no token.
    const HubReply set = client->post(
        QStringLiteral("/__control/manifest"), QByteArrayLiteral(R"({"required_version": "2.0.0-beta"})"));
    ASSERT_EQ(set.status, 200);
    EXPECT_EQ(client->get(QStringLiteral("/ftp/ota/desktop/macos/version.json")).json()["required_version"],
        "2.0.0-beta");
}
