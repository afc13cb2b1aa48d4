#include "hub_client_fixture.h"
#include "support/failure_rules.h"

#include "tolvex/hub/client/hub_transport_error.h"
#include "tolvex/hub/client/reply_guard.h"

using namespace tolvex::hub;
using namespace std::chrono_literals;
using testhub::FailureMode;
using testhub::FailureRule;
using tolvex::testing::failure;
using tolvex::testing::runTask;

namespace {

const QString kNodesPath = QStringLiteral("/gps/v2/openapi/video/nodes");

} // namespace

TEST_F(HubClientTest, token_stored_isTheWholeAuthorizationHeaderByteForByte)
{
    const QString issued = signIn();
    hub.reset();
    runTask(api->v2OpenapiVideoNodesPost());
    token = QStringLiteral("Bearer-less t\u00f6ken with blanks");
    runTask(api->v2OpenapiVideoNodesPost());
    token.reset();
    runTask(api->v2OpenapiVideoNodesPost());

    const QList<testhub::RecordedRequest> sent = hub.requests();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].header("authorization"), issued.toUtf8());
    EXPECT_EQ(sent[1].header("authorization"), QStringLiteral("Bearer-less t\u00f6ken with blanks").toUtf8());
    EXPECT_FALSE(sent[2].header("authorization"));
}

TEST_F(HubClientTest, unauthorizedAnswer_eitherForm_signsOutAndStillReachesCaller)
{
    struct Case
    {
        const char *name;
        FailureRule rule;
        int status;
        std::optional<qint64> code;
        int signOuts;
    };
    const std::vector<Case> cases = {
        {"HTTP 401", failure(kNodesPath, FailureMode::Status, [&](testhub::FailureRule &r) { r.status = 401; r.body = "no"; }), 401,
         std::nullopt, 1},
        {"code 401", failure(kNodesPath, FailureMode::BodyCode, [&](testhub::FailureRule &r) { r.code = 401; }), 200, 401, 1},
        {"code 10000", failure(kNodesPath, FailureMode::BodyCode, [&](testhub::FailureRule &r) { r.code = 10000; }), 200, 10000, 0},
    };
    signIn();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        signOuts = 0;
        hub.addFailure(c.rule);
        const auto answer = runTask(api->v2OpenapiVideoNodesPost());
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.body ? answer.body->code : std::nullopt, c.code);
        EXPECT_FALSE(answer.succeeded());
        EXPECT_EQ(signOuts, c.signOuts);
    }
}

TEST_F(HubClientTest, lateUnauthorizedAnswer_tokenReplacedMeanwhile_keepsNewSession)
{
    auto statusOf = [](tolvex::state::Task<HubAnswer<CommonResultApiVideoNodesVo>> call,
                       std::optional<int> &status) -> tolvex::state::Task<void> {
        status = (co_await std::move(call)).status;
    };
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced" : "unchanged");
        hub.reset();
        signOuts = 0;
        token = QStringLiteral("expired");
        hub.addFailure(failure(kNodesPath, FailureMode::Delay, [&](testhub::FailureRule &r) { r.delayMs = 300; }));
        std::optional<int> status;
        tolvex::state::Task<void> pending = statusOf(api->v2OpenapiVideoNodesPost(), status);
        pending.start([](std::exception_ptr) {});
        ASSERT_TRUE(tolvex::testing::waitUntil([&] { return hub.requests().size() == 1; }));
        if (replaced)
            token = QStringLiteral("fresh");
        ASSERT_TRUE(tolvex::testing::waitUntil([&] { return status.has_value(); }));
        EXPECT_EQ(status, 401);
        EXPECT_EQ(signOuts, replaced ? 0 : 1);
    }
}

TEST_F(HubClientTest, errorStatus_withBody_givesNoBodyAndTheTextAsError)
{
    signIn();
    hub.addFailure(failure(kNodesPath, FailureMode::Status, [&](testhub::FailureRule &r) { r.status = 500; r.body = "down \xc3\xa7"; }));
    const auto answer = runTask(api->v2OpenapiVideoNodesPost());
    EXPECT_EQ(answer.status, 500);
    EXPECT_FALSE(answer.body);
    EXPECT_EQ(answer.error, QStringLiteral("down \u00e7"));
    EXPECT_EQ(signOuts, 0);
}

TEST_F(HubClientTest, hangingService_answerTimeout_failsWithTransportError)
{
    const auto impatient = makeClient({.connect = 10s, .answer = 300ms});
    hub.addFailure(failure(kNodesPath, FailureMode::Hang));
    try {
        runTask(impatient->v2OpenapiVideoNodesPost());
        FAIL() << "no failure";
    } catch (const HubTransportError &error) {
        EXPECT_STREQ(error.what(), "No answer from the service within 300 ms");
    }
}

TEST_F(HubClientTest, slowAnswer_withinAnswerTimeout_arrives)
{
    const auto patient = makeClient({.connect = 200ms, .answer = 5s});
    hub.addFailure(failure(kNodesPath, FailureMode::Delay, [&](testhub::FailureRule &r) { r.delayMs = 600; }));
    EXPECT_EQ(runTask(patient->v2OpenapiVideoNodesPost()).status, 401);
}

TEST_F(HubClientTest, redirect_toAnotherOrigin_isRefusedWithoutCarryingToken)
{
    const QString issued = signIn();
    hub.reset();
    hub.addFailure(failure(kNodesPath, FailureMode::Redirect));
    EXPECT_THROW(runTask(api->v2OpenapiVideoNodesPost()), HubTransportError);
    ASSERT_EQ(hub.requests().size(), 1);

    QUrl sameOrigin = hub.baseUrl();
    sameOrigin.setPath(kNodesPath);
    hub.reset();
    hub.addFailure(failure(kNodesPath, FailureMode::Redirect, [&](testhub::FailureRule &r) { r.location = sameOrigin; }));
    EXPECT_EQ(runTask(api->v2OpenapiVideoNodesPost()).status, 200);
    const QList<testhub::RecordedRequest> sent = hub.requests();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1].header("authorization"), issued.toUtf8());
}

TEST_F(HubClientTest, malformedBody_successStatus_failsTheCall)
{
    signIn();
    hub.addFailure(failure(kNodesPath, FailureMode::Malformed));
    EXPECT_ANY_THROW(runTask(api->v2OpenapiVideoNodesPost()));
}

TEST(ReplyGuardTest, sameOrigin_schemeHostAndPort)
{
    EXPECT_TRUE(ReplyGuard::sameOrigin(QUrl("https://h/a"), QUrl("https://h/b")));
    EXPECT_FALSE(ReplyGuard::sameOrigin(QUrl("https://h/a"), QUrl("http://h/a")));
    EXPECT_FALSE(ReplyGuard::sameOrigin(QUrl("http://h:1/a"), QUrl("http://h:2/a")));
    EXPECT_FALSE(ReplyGuard::sameOrigin(QUrl("http://h/a"), QUrl("http://g/a")));
}
