/*
 * Starts a hub in the test process, gives it rules that make it fail requests for one path, and
 * checks over HTTP what a client then receives. Each test gets its own listening hub and a
 * signed-in client from the fixture, installs a rule, and sends requests whose replies show the
 * failure and the return to normal. Rules go in by a direct call or as JSON posted to the hub's
 * control endpoint. Unless marked persistent, a rule is used up by the first request it matches,
 * so the order of requests matters.
 */
#include "hub_client.h"

#include "testhub/test_hub.h"

#include <gtest/gtest.h>

#include <functional>

using Json = nlohmann::ordered_json;
using testhub::FailureRule;
using testhub::TestHub;

namespace {

const QString kNodes = QStringLiteral("/gps/v2/openapi/video/nodes");

class FailureModesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The client is built from the hub's origin, so the hub has to be listening first; that is
        // why client is an optional filled here.
        ASSERT_TRUE(hub.listen(0));
        client.emplace(hub.origin());
        token = client->signIn();
        ASSERT_FALSE(token.isEmpty());
    }

    /// Installs the rule through the C++ interface or through the control endpoint.
    void install(Json rule, bool throughEndpoint)
    {
        // The rule is a by-value copy, so adding the path leaves the caller's table of cases
        // unchanged for its second pass.
        rule["path"] = kNodes.toStdString();
        if (throughEndpoint) {
            ASSERT_EQ(
                client->post(QStringLiteral("/__control"), QByteArray::fromStdString(rule.dump())).status,
                200);
            return;
        }
        QString error;
        const auto parsed = FailureRule::fromJson(rule, &error);
        ASSERT_TRUE(parsed) << error.toStdString();
        hub.addFailure(*parsed);
    }

    // When waitMs runs out first, the reply comes back with finished false.
    HubReply nodes(int waitMs = 5000) { return client->post(kNodes, std::nullopt, token, waitMs); }

    TestHub hub;
    std::optional<HubClient> client;
    QByteArray token;
};

// One rule and the reply it must cause; check also gets the hub, as a redirect's target depends on
// its port.
struct FailureCase
{
    const char *name;
    Json rule;
    int status;
    std::function<void(const HubReply &, const TestHub &)> check;
};

} // namespace

TEST_F(FailureModesTest, oneShotRule_eachMode_failsOneRequestThenAnswersNormally)
{
    const std::vector<FailureCase> cases {
        {"500 with body", {{"mode", "status"}, {"status", 500}, {"body", "service down"}}, 500,
            [](const HubReply &r, const TestHub &) { EXPECT_EQ(r.body, "service down"); }},
        {"401", {{"mode", "status"}, {"status", 401}, {"body", ""}}, 401,
            [](const HubReply &r, const TestHub &) { EXPECT_TRUE(r.body.isEmpty()); }},
        {"401 with a proxy's page",
            {{"mode", "status"}, {"status", 401}, {"body", "<html>Sign in</html>"}, {"contentType", "text/html"}},
            401,
            [](const HubReply &r, const TestHub &) {
                EXPECT_EQ(r.body, "<html>Sign in</html>");
                EXPECT_EQ(r.header("content-type"), "text/html");
            }},
        {"other body code", {{"mode", "code"}, {"code", 7}, {"msg", "busy"}}, 200,
            [](const HubReply &r, const TestHub &) {
                // The failure is in the body while the HTTP status stays 200. ordered_json
                // compares members in sequence, so code, data and msg must come in this order,
                // with data present as null.
                EXPECT_EQ(r.json(), Json({{"code", 7}, {"data", nullptr}, {"msg", "busy"}}));
            }},
        {"body code 401", {{"mode", "code"}, {"code", 401}}, 200,
            [](const HubReply &r, const TestHub &) { EXPECT_EQ(r.json()["code"], 401); }},
        {"malformed", {{"mode", "malformed"}}, 200,
            [](const HubReply &r, const TestHub &) {
                // The header still promises JSON, so only parsing reveals the damage, as a
                // discarded value.
                EXPECT_TRUE(r.header("content-type").startsWith("application/json"));
                EXPECT_TRUE(r.json().is_discarded());
            }},
        {"redirect to another origin", {{"mode", "redirect"}}, 307,
            [](const HubReply &r, const TestHub &hub) {
                const QUrl location(QString::fromLatin1(r.header("location")));
                EXPECT_EQ(location.host(), "localhost");
                // The port is the hub's own, so the host name alone makes this another origin.
                EXPECT_EQ(location.port(), hub.port());
                EXPECT_EQ(location.path(), kNodes);
            }},
        {"redirect to a given address", {{"mode", "redirect"}, {"location", "http://127.0.0.2:9/elsewhere"}},
            307,
            [](const HubReply &r, const TestHub &) {
                EXPECT_EQ(r.header("location"), "http://127.0.0.2:9/elsewhere");
            }},
    };
    // Eight cases by two routes give 16 rounds on one hub; a rule left over from one round would
    // spoil the next.
    for (const bool throughEndpoint : {false, true}) {
        for (const FailureCase &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (throughEndpoint ? " (control endpoint)" : " (C++)"));
            install(c.rule, throughEndpoint);
            const HubReply failed = nodes();
            ASSERT_TRUE(failed.finished);
            EXPECT_EQ(failed.status, c.status);
            c.check(failed, hub);
            const HubReply next = nodes();
            EXPECT_EQ(next.status, 200);
            EXPECT_EQ(next.json()["code"], 0);
        }
    }
}

TEST_F(FailureModesTest, persistentRule_failsEveryRequestUntilReset)
{
    install({{"mode", "status"}, {"status", 503}, {"persistent", true}}, true);
    EXPECT_EQ(nodes().status, 503);
    EXPECT_EQ(nodes().status, 503);
    // The rule is still active here, which shows that it touches its own path only.
    EXPECT_EQ(
        client->post(QStringLiteral("/gps/v2/openapi/user/setting/info"), QByteArrayLiteral("{}"), token)
            .status,
        200);

    ASSERT_EQ(client->post(QStringLiteral("/__control/reset"), QByteArrayLiteral("{}")).status, 200);
    EXPECT_EQ(nodes().status, 200);
    // Reset also empties the request log: the three requests before it are gone and only the one
    // after it counts.
    EXPECT_TRUE(hub.requests().size() == 1);
}

TEST_F(FailureModesTest, hangRule_requestGetsNoAnswerWhileOthersDo)
{
    install({{"mode", "hang"}}, false);
    // No answer will come, so a short wait replaces the default five seconds.
    EXPECT_FALSE(nodes(300).finished);
    EXPECT_EQ(nodes().status, 200);
}

TEST_F(FailureModesTest, delayRule_answersNormallyOnlyAfterTheDelay)
{
    install({{"mode", "delay"}, {"delayMs", 300}}, false);
    // The client gives up first; the hub's late answer, due while the next request waits, must
    // not go to the closed connection.
    EXPECT_FALSE(nodes(100).finished);

    // The first answer falls due about 200 ms after the client gave up at 100 ms, well within this
    // request's 500 ms delay.
    install({{"mode", "delay"}, {"delayMs", 500}}, true);
    const HubReply late = nodes();
    ASSERT_TRUE(late.finished);
    EXPECT_EQ(late.json()["code"], 0);
    EXPECT_TRUE(late.json()["data"]["liveNodes"].is_array());
}

TEST_F(FailureModesTest, controlEndpoint_invalidRule_isRefused)
{
    // An unknown mode, a missing path, a delay that is text, and an array instead of an object.
    // They are posted directly because install() would fill in the missing path.
    const std::vector<Json> rules {
        {{"path", kNodes.toStdString()}, {"mode", "explode"}},
        {{"mode", "hang"}},
        {{"path", kNodes.toStdString()}, {"mode", "delay"}, {"delayMs", "long"}},
        Json::array(),
    };
    for (const Json &rule : rules) {
        SCOPED_TRACE(rule.dump());
        const HubReply reply
            = client->post(QStringLiteral("/__control"), QByteArray::fromStdString(rule.dump()));
        EXPECT_EQ(reply.status, 400);
        EXPECT_TRUE(reply.json()["error"].is_string());
    }
    // A refused rule must leave nothing behind that fails later requests.
    EXPECT_EQ(nodes().status, 200);
}
