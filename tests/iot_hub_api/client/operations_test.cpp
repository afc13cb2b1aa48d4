/*
 * Makes every operation of the client once against the local hub and compares the request that
 * arrived, byte for byte, with the expected path and JSON text. A table holds one row per
 * operation; its call reduces the differently typed answers to one plain outcome, so a single loop
 * can check them all. The two sign-ins have a test of their own because the table's calls need the
 * token that a sign-in stores. Two smaller tests cover the registration of response types and the
 * joining of the base URL with an operation's path.
 */
#include "hub_client_fixture.h"

#include "tolvex/hub/generated_mapping.h"

using namespace tolvex::hub;
using tolvex::testing::runTask;

namespace {

/// What one call gave: its status, the envelope's code and whether `data` holds something.
struct Outcome
{
    // The defaults describe an answer without a body: no code and no data.
    int status = 0;
    std::optional<qint64> code;
    bool hasData = false;
};

// Reduces an answer of any envelope type to the three values that the table test compares.
template<class T>
Outcome outcomeOf(const HubAnswer<T> &answer)
{
    Outcome outcome{.status = answer.status, .code = std::nullopt, .hasData = false};
    if (answer.body) {
        outcome.code = answer.body->code;
        // `data` is either an optional or a JSON value that may be null. The choice is made at
        // compile time, so the branch that does not fit the type of `data` is never instantiated
        // and need not compile for it.
        if constexpr (requires { answer.body->data.has_value(); })
            outcome.hasData = answer.body->data.has_value();
        else
            outcome.hasData = !answer.body->data.is_null();
    }
    return outcome;
}

// One row of the table: an operation, how to call it and what the hub must then have received.
struct OperationCase
{
    // Given without the "/gps" prefix, which comes from the base URL and is added again in the
    // comparison.
    const char *path;
    // Hides the operation's own record and answer types behind one signature, so that rows of
    // different operations fit into one vector.
    std::function<Outcome(VirIdeVodiduv &)> call;
    const char *body; ///< the JSON text sent; null: no body at all
    // False means that `data` is not checked, not that it must be absent.
    bool hasData;
};

// The expected JSON texts below repeat this number as a literal, so a change here has to be made
// there too.
const QString kDevice = QStringLiteral("862030000041024");

// The table is built at the first call and kept, so the returned reference stays valid. The
// lambdas do not run until the test calls them. The expected texts are compared as bytes: keys
// stand in the order in which the client writes them, and a field left unset is sent as null, not
// left out.
const std::vector<OperationCase> &operationCases()
{
    static const std::vector<OperationCase> cases = {
        {"/v2/openapi/customer/tree",
         [](VirIdeVodiduv &api) { return outcomeOf(runTask(api.v2OpenapiCustomerTreePost({}))); },
         R"({"customerId":null})", true},
        {"/v2/openapi/device/page",
         [](VirIdeVodiduv &api) {
             // `subsumption` is set to false and goes out as false, while the list operation below
             // leaves it unset and sends null, so the two must stay distinct.
             return outcomeOf(runTask(api.v2OpenapiDevicePagePost(
                 {.pageSize = 10, .pageIndex = 1, .customerId = QStringLiteral("C0001"), .subsumption = false})));
         },
         R"({"pageSize":10,"pageIndex":1,"customerId":"C0001","deviceIds":null,"deviceName":null,"deviceType":null,"activeTimeStart":null,"activeTimeEnd":null,"subsumption":false})",
         true},
        {"/v2/openapi/device/list",
         [](VirIdeVodiduv &api) {
             return outcomeOf(runTask(api.v2OpenapiDeviceListPost({.customerId = QStringLiteral("C0001")})));
         },
         R"({"customerId":"C0001","deviceIds":null,"deviceName":null,"deviceType":null,"activeTimeStart":null,"activeTimeEnd":null,"subsumption":null})",
         true},
        {"/v2/openapi/device/shadow/customer",
         [](VirIdeVodiduv &api) {
             return outcomeOf(runTask(api.v2OpenapiDeviceShadowCustomerPost({.customerId = QStringLiteral("C0001")})));
         },
         R"({"customerId":"C0001"})", true},
        {"/v2/openapi/device/expand/info",
         [](VirIdeVodiduv &api) {
             return outcomeOf(runTask(api.v2OpenapiDeviceExpandInfoPost({.deviceId = kDevice})));
         },
         R"({"deviceId":"862030000041024"})", true},
        {"/v2/openapi/device/expand/save/channel/mosaic",
         [](VirIdeVodiduv &api) {
             // A list of one number is sent as a JSON array, [0], not as a bare number.
             return outcomeOf(runTask(api.v2OpenapiDeviceExpandSaveChannelMosaicPost(
                 {.deviceId = kDevice, .channelMosaic = QList<qint64>{0}})));
         },
         R"({"deviceId":"862030000041024","channelMosaic":[0]})", false},
        {"/v2/openapi/device/expand/sync/channel/mosaic",
         [](VirIdeVodiduv &api) {
             return outcomeOf(runTask(api.v2OpenapiDeviceExpandSyncChannelMosaicPost({.deviceId = kDevice})));
         },
         R"({"deviceId":"862030000041024"})", false},
        {"/v2/openapi/user/setting/info",
         [](VirIdeVodiduv &api) { return outcomeOf(runTask(api.v2OpenapiUserSettingInfoPost())); }, "{}", true},
        {"/v2/openapi/video/nodes",
         [](VirIdeVodiduv &api) { return outcomeOf(runTask(api.v2OpenapiVideoNodesPost())); }, nullptr, true},
        {"/v2/openapi/video/live",
         [](VirIdeVodiduv &api) {
             // The empty braces leave `nodeValue` without a value, which is sent as null.
             return outcomeOf(runTask(
                 api.v2OpenapiVideoLivePost({.deviceId = kDevice, .channelId = 1, .bitstreamType = 0, .nodeValue = {}})));
         },
         R"({"deviceId":"862030000041024","channelId":1,"bitstreamType":0,"nodeValue":null})", true},
        {"/v2/openapi/video/history/list",
         [](VirIdeVodiduv &api) {
             // The day asked for is the one that the test sets as the hub's recordings date.
             return outcomeOf(runTask(api.v2OpenapiVideoHistoryListPost({.deviceId = kDevice,
                                                                         .channelId = 1,
                                                                         .startTime = QStringLiteral("2026-03-07 00:00:00"),
                                                                         .endTime = QStringLiteral("2026-03-07 23:59:59")})));
         },
         R"({"deviceId":"862030000041024","channelId":1,"startTime":"2026-03-07 00:00:00","endTime":"2026-03-07 23:59:59"})",
         true},
        {"/v2/openapi/video/history/replay/m3u8",
         [](VirIdeVodiduv &api) {
             // The five minutes asked for lie within the same recordings date.
             return outcomeOf(runTask(api.v2OpenapiVideoHistoryReplayM3u8Post({.deviceId = kDevice,
                                                                               .channelId = 1,
                                                                               .playbackType = 0,
                                                                               .fastForwardOrBackward = 0,
                                                                               .startTime = QStringLiteral("2026-03-07 10:00:00"),
                                                                               .endTime = QStringLiteral("2026-03-07 10:05:00"),
                                                                               .nodeValue = {}})));
         },
         R"({"deviceId":"862030000041024","channelId":1,"playbackType":0,"fastForwardOrBackward":0,"startTime":"2026-03-07 10:00:00","endTime":"2026-03-07 10:05:00","nodeValue":null})",
         true},
        {"/v2/openapi/video/history/replaySet",
         [](VirIdeVodiduv &api) {
             return outcomeOf(runTask(api.v2OpenapiVideoHistoryReplaySetPost(
                 {.deviceId = kDevice, .channelId = 1, .playbackControl = 2, .fastForwardOrBackward = 0})));
         },
         R"({"deviceId":"862030000041024","channelId":1,"playbackControl":2,"fastForwardOrBackward":0})", false},
        {"/v2/openapi/video/history/upload",
         [](VirIdeVodiduv &api) {
             // A size with a fraction shows that the number is sent as a real, not cut to an
             // integer.
             return outcomeOf(runTask(api.v2OpenapiVideoHistoryUploadPost({.deviceId = kDevice,
                                                                           .channelId = 1,
                                                                           .startTime = QStringLiteral("2026-03-07 10:00:00"),
                                                                           .endTime = QStringLiteral("2026-03-07 10:05:00"),
                                                                           .fileSize = 1.5})));
         },
         R"({"deviceId":"862030000041024","channelId":1,"startTime":"2026-03-07 10:00:00","endTime":"2026-03-07 10:05:00","fileSize":1.5})",
         true},
        {"/v2/openapi/video/history/upload/task",
         [](VirIdeVodiduv &api) {
             // `status` is given an explicit null, which looks the same in the text as the unset
             // fields after it.
             return outcomeOf(runTask(api.v2OpenapiVideoHistoryUploadTaskPost(
                 {.pageSize = 5, .pageIndex = 1, .deviceIds = kDevice, .status = nullptr})));
         },
         R"({"pageSize":5,"pageIndex":1,"deviceIds":"862030000041024","status":null,"startTime":null,"endTime":null,"fileStartTime":null,"fileEndTime":null,"taskId":null})",
         true},
        {"/v2/openapi/video/history/upload/stop",
         [](VirIdeVodiduv &api) {
             // The test makes no task with this id, so the row asks for an envelope with a code
             // but not for data.
             return outcomeOf(runTask(api.v2OpenapiVideoHistoryUploadStopPost({.uploadId = QStringLiteral("T-none")})));
         },
         R"({"uploadId":"T-none"})", false},
        {"/v2/openapi/video/history/task/delete",
         [](VirIdeVodiduv &api) {
             return outcomeOf(runTask(api.v2OpenapiVideoHistoryTaskDeletePost({.id = QStringLiteral("T-none")})));
         },
         R"({"id":"T-none"})", false},
    };
    return cases;
}

} // namespace

// The two sign-ins here, the other 17 operations below: path, body, content type and envelope.
TEST_F(HubClientTest, signInOperations_validCredentials_answerToken)
{
    // The fixture reads the token with value(), so an answer without one throws here before the
    // comparison.
    EXPECT_FALSE(signIn().isEmpty());
    const auto password = runTask(api->v2SystemLoginPost({.userNo = QStringLiteral("demo"), .password = QStringLiteral("x")}));
    EXPECT_EQ(password.status, 200);
    // HTTP status and envelope code are separate: this call comes back with status 200 and yet
    // with code 10000, which the client does not count as success.
    EXPECT_EQ(password.body.value().code, 10000);
    const QList<testhub::RecordedRequest> sent = hub.requests();
    ASSERT_EQ(sent.size(), 2);
    // No reset comes after the sign-in, so both sign-ins are recorded, in the order of the calls.
    EXPECT_EQ(sent[0].path, "/gps/v2/openapi/system/createToken");
    EXPECT_EQ(sent[0].body, R"({"apiKey":"tvx-demo-key","apiSecret":"demo secret 2026"})");
    EXPECT_EQ(sent[1].path, "/gps/v2/system/login");
    EXPECT_EQ(sent[1].body, R"({"userNo":"demo","password":"x"})");
}

TEST_F(HubClientTest, everyOperation_signedIn_sendsItsRecordAndDecodesItsEnvelope)
{
    signIn();
    // Set before the loop, because the history rows ask for 7 March 2026.
    hub.setRecordingsDate(QDate(2026, 3, 7));
    for (const OperationCase &operation : operationCases()) {
        SCOPED_TRACE(operation.path);
        // Clears the sign-in or the previous row's request, so that exactly one request belongs to
        // this row. The token stays usable afterwards, as the 200 below requires.
        hub.reset();
        const Outcome outcome = operation.call(*api);
        const QList<testhub::RecordedRequest> sent = hub.requests();
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].method, "POST");
        EXPECT_EQ(sent[0].path, QStringLiteral("/gps") + QLatin1String(operation.path));
        EXPECT_EQ(outcome.status, 200);
        if (operation.body) {
            EXPECT_EQ(sent[0].body, QByteArray(operation.body));
            EXPECT_EQ(sent[0].header("content-type"), QByteArray("application/json"));
        } else {
            // An operation without a body must not claim a content type either. This differs from
            // the user settings row, which sends an empty object and so has one.
            EXPECT_TRUE(sent[0].body.isEmpty());
            EXPECT_FALSE(sent[0].header("content-type"));
        }
        // Any code will do for rows without data, such as the one that stops an upload which was
        // never started; the others must give 0.
        EXPECT_TRUE(outcome.code.has_value());
        if (operation.hasData) {
            EXPECT_EQ(outcome.code, 0);
            EXPECT_TRUE(outcome.hasData);
        }
    }
}

TEST_F(HubClientTest, operations_calledRepeatedly_registerEachResponseTypeOnce)
{
    signIn();
    runTask(api->v2OpenapiVideoNodesPost());
    // Taken after both response types have been used once, the token's by the sign-in and the
    // nodes' by the call above. Comparing with this count, not a fixed number, keeps the test
    // independent of what other tests have registered.
    const std::size_t entries = generatedMapping().size();
    runTask(api->v2OpenapiVideoNodesPost());
    // Empty credentials are enough, since only the type of the answer matters here.
    runTask(api->v2OpenapiSystemCreateTokenPost({}));
    EXPECT_EQ(generatedMapping().size(), entries);
}

TEST(HubHttpClientTest, operationUrl_anySlashes_joinsWithOne)
{
    for (const char *base : {"http://h/gps", "http://h/gps/", "http://h/gps//"}) {
        const HubHttpClient client(QUrl(QString::fromLatin1(base)), {}, {});
        EXPECT_EQ(client.operationUrl(QStringLiteral("/v2/system/login")), QUrl("http://h/gps/v2/system/login"));
        EXPECT_EQ(client.operationUrl(QStringLiteral("v2/system/login")), QUrl("http://h/gps/v2/system/login"));
    }
}
