/*
 * Runs the hub client against a local test hub and checks both ends of a call: what the hub
 * received and how the call ended for its caller. A test usually signs in, gives the hub a failure
 * rule for the video-node path, makes the call, and then looks at the answer or exception, the
 * sign-out count and the recorded requests. Calls that must overlap are started as tasks and
 * awaited by polling, while the others run to their end one by one. The token and the sign-out
 * counter belong to the fixture, and the interceptor reaches them through its callbacks, so a test
 * can change the token between or during calls.
 */
#include "hub_client_fixture.h"
#include "support/failure_rules.h"
#include "support/silent_port.h"

#include "tolvex/hub/client/hub_transport_error.h"
#include "tolvex/hub/client/reply_guard.h"
#include "tolvex/hub/record_conversion_exception.h"
#include "tolvex/hub/response_conversion_error.h"

#include <QElapsedTimer>

#include <algorithm>

using namespace tolvex::hub;
using namespace std::chrono_literals;
using testhub::FailureMode;
using testhub::FailureRule;
using tolvex::testing::failure;
using tolvex::testing::runTask;

namespace {

// This is the path as the hub sees it, with the "/gps" prefix of the base URL. The redirect test
// puts it into a URL as the whole path, so the prefix has to stay.
const QString kNodesPath = QStringLiteral("/gps/v2/openapi/video/nodes");

/// How one of several calls made at once ended: its status or its failure.
struct CallOutcome
{
    bool done = false;
    // Stays empty when the call threw; `failure` stays empty when it returned.
    std::optional<int> status;
    std::string failure;
};

/// Makes `count` video-node calls at once and waits until all have ended.
std::vector<CallOutcome> callsAtOnce(VirIdeVodiduv &api, int count, int waitMs)
{
    // The client and the outcome are parameters, not captures: a coroutine's parameters live in
    // its frame, while captures live in the lambda object, which may be gone when the coroutine
    // resumes. Both are references, so the caller keeps their targets alive.
    auto call = [](VirIdeVodiduv &client, CallOutcome &outcome) -> tolvex::state::Task<void> {
        try {
            outcome.status = (co_await client.v2OpenapiVideoNodesPost()).status;
        } catch (const std::exception &error) {
            outcome.failure = error.what();
        }
        outcome.done = true;
    };
    // Sized in full before the first call starts, because each running call holds a reference to
    // its element; growing the vector later could move the elements away.
    std::vector<CallOutcome> outcomes(static_cast<std::size_t>(count));
    std::vector<tolvex::state::Task<void>> calls;
    for (CallOutcome &outcome : outcomes) {
        calls.push_back(call(api, outcome));
        // Starting does not wait for the end, so the next call begins while this one is pending.
        // The callback can ignore its exception pointer because the coroutine has already turned a
        // std::exception into `failure`.
        calls.back().start([](std::exception_ptr) {});
    }
    // An EXPECT, since the ASSERT macros return without a value and cannot be used in a function
    // that returns one. After a timeout the unfinished outcomes are returned with `done` false.
    EXPECT_TRUE(tolvex::testing::waitUntil(
        [&] { return std::all_of(outcomes.begin(), outcomes.end(), [](const CallOutcome &o) { return o.done; }); },
        waitMs));
    return outcomes;
}

} // namespace

TEST_F(HubClientTest, token_stored_isTheWholeAuthorizationHeaderByteForByte)
{
    const QString issued = signIn();
    // Drops the recorded sign-in, so that the three calls below are the only requests counted.
    hub.reset();
    runTask(api->v2OpenapiVideoNodesPost());
    // The token is read anew for each call, so the change takes effect at once. Blanks and a
    // non-ASCII letter show that the header is the token's UTF-8 bytes with no scheme put before
    // it.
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
    // A refusal comes as HTTP status 401 or as code 401 inside an HTTP 200 answer, and either one
    // signs out once. Code 10000 also makes the call fail but leaves the session alone.
    const std::vector<Case> cases = {
        {"HTTP 401", failure(kNodesPath, FailureMode::Status, [&](testhub::FailureRule &r) { r.status = 401; r.body = "no"; }), 401,
         std::nullopt, 1},
        {"HTTP 401 with a proxy's page", failure(kNodesPath, FailureMode::Status, [&](testhub::FailureRule &r) {
             r.status = 401;
             r.body = "<html><body>Proxy sign-in</body></html>";
             r.contentType = "text/html";
         }),
         401, std::nullopt, 1},
        {"code 401", failure(kNodesPath, FailureMode::BodyCode, [&](testhub::FailureRule &r) { r.code = 401; }), 200, 401, 1},
        {"code 10000", failure(kNodesPath, FailureMode::BodyCode, [&](testhub::FailureRule &r) { r.code = 10000; }), 200, 10000, 0},
    };
    signIn();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        signOuts = 0;
        // A rule that is not persistent is used up by one request, so no row's rule reaches the
        // next row.
        hub.addFailure(c.rule);
        const auto answer = runTask(api->v2OpenapiVideoNodesPost());
        EXPECT_EQ(answer.status, c.status);
        // The rows with an HTTP error status have no decoded body and therefore no code.
        EXPECT_EQ(answer.body ? answer.body->code : std::nullopt, c.code);
        EXPECT_FALSE(answer.succeeded());
        EXPECT_EQ(signOuts, c.signOuts);
    }
}

TEST_F(HubClientTest, lateUnauthorizedAnswer_tokenReplacedMeanwhile_keepsNewSession)
{
    // The task is taken by value, so the coroutine's frame owns the inner call for as long as it
    // is pending.
    auto statusOf = [](tolvex::state::Task<HubAnswer<CommonResultApiVideoNodesVo>> call,
                       std::optional<int> &status) -> tolvex::state::Task<void> {
        status = (co_await std::move(call)).status;
    };
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced" : "unchanged");
        hub.reset();
        signOuts = 0;
        token = QStringLiteral("expired");
        // The delay keeps the 401 back for 300 ms, which leaves time to replace the token while
        // the request is under way.
        hub.addFailure(failure(kNodesPath, FailureMode::Delay, [&](testhub::FailureRule &r) { r.delayMs = 300; }));
        std::optional<int> status;
        tolvex::state::Task<void> pending = statusOf(api->v2OpenapiVideoNodesPost(), status);
        pending.start([](std::exception_ptr) {});
        // The request must have reached the hub with the old token before the token changes;
        // replaced earlier, the new token could be the one sent.
        ASSERT_TRUE(tolvex::testing::waitUntil([&] { return hub.requests().size() == 1; }));
        if (replaced)
            token = QStringLiteral("fresh");
        ASSERT_TRUE(tolvex::testing::waitUntil([&] { return status.has_value(); }));
        EXPECT_EQ(status, 401);
        // A 401 ends the session only if the stored token is still the one that the request
        // carried.
        EXPECT_EQ(signOuts, replaced ? 0 : 1);
    }
}

TEST_F(HubClientTest, unauthorizedCode_bodyNotTheEnvelope_signsOutAndCallerGetsDecodingError)
{
    signIn();
    hub.addFailure(failure(kNodesPath, FailureMode::Status, [&](testhub::FailureRule &r) {
        r.status = 200;
        // `data` is a text where the envelope expects an object, so decoding fails although `code`
        // is readable. The sign-out must not depend on the whole body being decoded.
        r.body = R"({"code":401,"data":"token expired","msg":"unauthorized"})";
        r.contentType = "application/json";
    }));
    try {
        runTask(api->v2OpenapiVideoNodesPost());
        // Unlike FAIL, this does not leave the test, so the sign-out count below is still checked.
        ADD_FAILURE() << "no failure";
    } catch (const RecordConversionException &error) {
        EXPECT_EQ(error.typeName(), "CommonResultApiVideoNodesVo");
        EXPECT_EQ(error.key(), "data");
        EXPECT_EQ(error.message(), "Expected a JSON object but found a JSON string.");
    }
    EXPECT_EQ(signOuts, 1);
}

TEST_F(HubClientTest, errorStatus_withBody_givesNoBodyAndTheTextAsError)
{
    signIn();
    // The bytes c3 a7 are the UTF-8 form of U+00E7, so the expected text also shows how the error
    // body is decoded.
    hub.addFailure(failure(kNodesPath, FailureMode::Status, [&](testhub::FailureRule &r) { r.status = 500; r.body = "down \xc3\xa7"; }));
    const auto answer = runTask(api->v2OpenapiVideoNodesPost());
    EXPECT_EQ(answer.status, 500);
    EXPECT_FALSE(answer.body);
    EXPECT_EQ(answer.error, QStringLiteral("down \u00e7"));
    EXPECT_EQ(signOuts, 0);
}

TEST_F(HubClientTest, hangingService_answerTimeout_failsWithTransportError)
{
    // The connect limit is far longer than the answer limit, so 300 ms of silence can only run out
    // the latter.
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
    // The 600 ms delay is three times the connect limit but well within the answer limit, so the
    // call fails if the connect limit keeps running after the request was sent. No token is
    // stored, hence the 401 answers.
    const auto patient = makeClient({.connect = 200ms, .answer = 5s});
    hub.addFailure(failure(kNodesPath, FailureMode::Delay, [&](testhub::FailureRule &r) {
        r.delayMs = 600;
        r.persistent = true;
    }));
    // The second request goes over the connection that the first one opened.
    EXPECT_EQ(runTask(patient->v2OpenapiVideoNodesPost()).status, 401);
    EXPECT_EQ(runTask(patient->v2OpenapiVideoNodesPost()).status, 401);
}

// Beyond six at once, requests wait for a connection of the six to be free: that is no failure
// to connect, however long the answers before them take.
TEST_F(HubClientTest, twentyRequestsAtOnce_eachAnswerTakesLongerThanConnectLimit_allSucceed)
{
    signIn();
    hub.reset();
    hub.addFailure(failure(kNodesPath, FailureMode::Delay, [&](testhub::FailureRule &r) {
        // Longer than the default connect limit of 10 s, so requests queued behind the first six
        // wait past that limit.
        r.delayMs = 11'000;
        r.persistent = true;
    }));
    // Six at a time, 20 calls take four rounds (6, 6, 6 and 2), about 44 s at 11 s each, which
    // fits into the 60 s allowed.
    const std::vector<CallOutcome> outcomes = callsAtOnce(*api, 20, 60'000);
    for (const CallOutcome &outcome : outcomes) {
        EXPECT_EQ(outcome.status, 200);
        EXPECT_EQ(outcome.failure, "");
    }
    EXPECT_EQ(hub.requests().size(), 20);
}

TEST_F(HubClientTest, requestsAtOnce_portAcceptsNothing_allFailAfterConnectLimit)
{
    const tolvex::testing::SilentPort silent;
    QUrl base = hub.baseUrl();
    base.setPort(silent.port());
    const auto unreachable = VirIdeVodiduv::create(base, {}, {});
    QElapsedTimer elapsed;
    elapsed.start();
    // More than one connection's worth: Qt tells only one waiting request of each attempt.
    const std::vector<CallOutcome> outcomes = callsAtOnce(*unreachable, 8, 20'000);
    // The range around the 10 s limit shows that the eight calls fail together. If the two beyond
    // the first six got their own 10 s afterwards, the whole would take about 20 s.
    EXPECT_GE(elapsed.elapsed(), 9'000);
    EXPECT_LE(elapsed.elapsed(), 15'000);
    for (const CallOutcome &outcome : outcomes) {
        EXPECT_FALSE(outcome.status);
        EXPECT_EQ(outcome.failure, "No connection to the service within 10000 ms");
    }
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
    // Status 200 shows that the redirect was followed with the token, since a call without one is
    // answered with 401.
    EXPECT_EQ(runTask(api->v2OpenapiVideoNodesPost()).status, 200);
    // Under load the network stack may send the refused call's request once more on its closing
    // connection after the reset, so only the last request, the redirected one, is looked at.
    const QList<testhub::RecordedRequest> sent = hub.requests();
    ASSERT_GE(sent.size(), 2);
    EXPECT_EQ(sent.last().header("authorization"), issued.toUtf8());
}

TEST_F(HubClientTest, malformedBody_successStatus_failsTheCall)
{
    signIn();
    hub.addFailure(failure(kNodesPath, FailureMode::Malformed));
    try {
        runTask(api->v2OpenapiVideoNodesPost());
        FAIL() << "no failure";
    } catch (const ResponseConversionError &error) {
        EXPECT_STREQ(error.what(), "The answer is a text, not a CommonResultApiVideoNodesVo.");
    }
}

TEST(ReplyGuardTest, sameOrigin_schemeHostAndPort)
{
    // The path plays no part; the three pairs below differ in scheme, port and host in turn.
    EXPECT_TRUE(ReplyGuard::sameOrigin(QUrl("https://h/a"), QUrl("https://h/b")));
    EXPECT_FALSE(ReplyGuard::sameOrigin(QUrl("https://h/a"), QUrl("http://h/a")));
    EXPECT_FALSE(ReplyGuard::sameOrigin(QUrl("http://h:1/a"), QUrl("http://h:2/a")));
    EXPECT_FALSE(ReplyGuard::sameOrigin(QUrl("http://h/a"), QUrl("http://g/a")));
}
