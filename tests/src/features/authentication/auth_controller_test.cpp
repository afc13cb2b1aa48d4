/*
 * Runs the authentication controller against a local hub and checks the session it publishes, the
 * token left in the store and the requests the hub received. Each controller test calls start(),
 * which subscribes to the provider and waits for the recovery of a stored token, then triggers an
 * operation and calls settle() before looking at the result. Failures are injected as rules on the
 * hub, by path. The last test checks the password cipher by itself.
 */
#include "core/constant/localization/generated/l10n.h"
#include "core/exceptions/app_exception.h"
#include "core/state/container.h"
#include "features/authentication/application/auth_controller.h"
#include "features/initialization/iot_hub_provider.h"
#include "src/features/authentication/session_fixture.h"
#include "support/failure_rules.h"
#include "support/run_task.h"
#include "testhub/test_hub.h"

#include <gtest/gtest.h>

using namespace tolvex;
using namespace std::chrono_literals;
using auth::AuthController;
using testhub::FailureMode;
using tolvex::testing::failure;
using tolvex::testing::waitUntil;

namespace {

const QString kLoginPath = QStringLiteral("/gps/v2/system/login");
const QString kTreePath = QStringLiteral("/gps/v2/openapi/customer/tree");

/// A session against a local hub, with the token in memory.
class AuthControllerTest : public tolvex::testing::SessionFixture
{
protected:
    /// Starts the controller (and its recovery) and waits until the recovery has ended.
    AuthController &start()
    {
        // The new subscription is made before the old one is replaced, so the provider stays
        // observed when a test calls start() twice.
        m_watch = container.listen(auth::authControllerProvider, [](const AuthController::Session &) {});
        settle();
        return container.notifier(auth::authControllerProvider);
    }
    AuthController::Session session() { return container.read(auth::authControllerProvider); }
    /// Waits for the next settled state, which is not a sign-out passed on the way to an error.
    void settle(bool toError = false)
    {
        EXPECT_TRUE(waitUntil([&] {
            const auto now = session();
            return toError ? now.isError() : !now.isLoading();
        }));
    }
    std::optional<QString> storedToken() { return tolvex::testing::runTask(store->read()); }
    QString errorText() { return session().errorText(); }


private:
    // Destroyed before the container, which belongs to the base class.
    state::Subscription m_watch;
};

// Gives an empty string both for a session without a customer and for a customer without a name,
// so comparing with a real name also proves the sign-in.
QString customerName(const AuthController::Session &session)
{
    return session.isData() && session.value() ? session.value()->customerName.value_or(QString()) : QString();
}

} // namespace

TEST_F(AuthControllerTest, recovery_noStoredToken_signedOutWithoutCall)
{
    start();
    EXPECT_TRUE(session().isData());
    EXPECT_FALSE(session().value());
    EXPECT_TRUE(hub.requests().isEmpty());
    // Recovery without a token has to end before the hub client is even created.
    EXPECT_FALSE(container.contains(initialization::iotHubProvider));
}

TEST_F(AuthControllerTest, recovery_refusedToken_removesItAndFails)
{
    tolvex::testing::runTask(store->write(QStringLiteral("unknown")));
    start();
    // start() may already have returned on the signed-out state that comes before the error, so
    // the error is awaited separately.
    settle(true);
    EXPECT_EQ(errorText(), "Exception: Failed to fetch customer");
    EXPECT_FALSE(storedToken());
}

TEST_F(AuthControllerTest, recovery_transportFailure_keepsToken)
{
    tolvex::testing::runTask(store->write(QStringLiteral("kept")));
    // A malformed answer says nothing about whether the token is valid, so it must survive, unlike
    // in the refused case above.
    hub.addFailure(failure(kTreePath, FailureMode::Malformed));
    start();
    EXPECT_TRUE(session().isError());
    EXPECT_EQ(storedToken(), QStringLiteral("kept"));
}

TEST_F(AuthControllerTest, login_validCredentials_storesTokenAndSignsIn)
{
    struct Case
    {
        const char *user;
        const char *password;
        const char *rootName;
    };
    for (const Case &c : {Case{"demo", "demo1234", "Tolvex Demo Fleet"},
                          Case{"operator", "G\u00fcvenli-\u015eifre1", "Bosphorus Logistics"}}) {
        SCOPED_TRACE(c.user);
        AuthController &controller = start();
        controller.login(QString::fromUtf8(c.user), QString::fromUtf8(c.password));
        settle();
        EXPECT_EQ(customerName(session()), QString::fromUtf8(c.rootName));
        EXPECT_TRUE(storedToken());
        // Only the password is enciphered.
        const auto sent = nlohmann::ordered_json::parse(hub.requests().first().body.toStdString());
        EXPECT_EQ(sent["userNo"], c.user);
        EXPECT_EQ(sent["password"], AuthController::encryptAES(QString::fromUtf8(c.password)).toStdString());
        // Clears the recorded requests, so that first() in the next round is that round's login.
        // This also means that neither the logout below nor the next start() may send a request.
        hub.reset();
        controller.logout();
        settle();
    }
}

TEST_F(AuthControllerTest, loginApiKey_blanksInKeyAndSecret_sentAsTyped)
{
    start().loginApiKey(QStringLiteral("tvx-demo-key"), QStringLiteral("demo secret 2026"));
    settle();
    EXPECT_EQ(customerName(session()), "Tolvex Demo Fleet");
    EXPECT_EQ(hub.requests().first().body, R"({"apiKey":"tvx-demo-key","apiSecret":"demo secret 2026"})");

    // One leading blank makes the key unknown to the hub, which shows that it was not trimmed on
    // the way.
    start().loginApiKey(QStringLiteral(" tvx-demo-key"), QStringLiteral("demo secret 2026"));
    settle(true);
    EXPECT_EQ(errorText(), "10000 Failed to login\nWrong API key or API secret");
}

TEST_F(AuthControllerTest, login_refused_failsWithTheMatchingError)
{
    struct Case
    {
        const char *name;
        std::optional<testhub::FailureRule> rule;
        const char *password;
        const char *errorText;
        bool unauthorized;
    };
    const std::vector<Case> cases = {
        {"wrong password", std::nullopt, "wrong", "10000 Failed to login\nWrong username or password", true},
        {"status 500", failure(kLoginPath, FailureMode::Status, [&](testhub::FailureRule &r) { r.status = 500; r.body = "down"; }), "demo1234",
         "Exception: down", false},
        {"other code", failure(kLoginPath, FailureMode::BodyCode, [&](testhub::FailureRule &r) { r.code = 7; }),
         "demo1234", "Exception: Login failed", false},
    };
    AuthController &controller = start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.rule)
            hub.addFailure(*c.rule);
        controller.login(QStringLiteral("demo"), QString::fromLatin1(c.password));
        // In later rounds the session may still hold the previous error; since every case expects
        // a different text, a stale one would fail the next check.
        settle(true);
        EXPECT_EQ(errorText(), c.errorText);
        // Any other failure type escapes the catches and fails the test.
        try {
            // Rethrowing is the way to learn the type behind the exception pointer, which the text
            // alone does not prove.
            std::rethrow_exception(session().error());
        } catch (const UnauthorizedException &error) {
            EXPECT_TRUE(c.unauthorized);
            EXPECT_EQ(error.code(), "10000");
        } catch (const PlainException &error) {
            EXPECT_FALSE(c.unauthorized);
            EXPECT_EQ(error.toString(), c.errorText);
        }
        EXPECT_FALSE(storedToken());
    }
}

TEST_F(AuthControllerTest, login_customerTreeRefused_signsOutThenFails)
{
    AuthController &controller = start();
    // One entry per state reported, true where the session is signed out. Declared before watch,
    // whose callback writes to it, so that it outlives the subscription.
    std::vector<bool> signedOutOnTheWay;
    const auto watch = container.listen(auth::authControllerProvider, [&](const AuthController::Session &now) {
        signedOutOnTheWay.push_back(now.isData() && !now.value());
    });
    // The login itself succeeds and only the customer request after it fails, so the session has
    // to be undone: signed out first, then the error.
    hub.addFailure(failure(kTreePath, FailureMode::Status, [&](testhub::FailureRule &r) { r.status = 503; r.body = "busy"; }));
    controller.login(QStringLiteral("demo"), QStringLiteral("demo1234"));
    settle(true);
    EXPECT_EQ(errorText(), "Exception: Failed to fetch customer");
    EXPECT_FALSE(storedToken());
    EXPECT_NE(std::find(signedOutOnTheWay.begin(), signedOutOnTheWay.end(), true), signedOutOnTheWay.end());
}

TEST_F(AuthControllerTest, logout_signedOutOrIn_endsSignedOut)
{
    AuthController &controller = start();
    // Logging out without a session has to be harmless and end in plain data, not in an error.
    controller.logout();
    settle();
    EXPECT_TRUE(session().isData());
    EXPECT_FALSE(session().value());

    controller.login(QStringLiteral("demo"), QStringLiteral("demo1234"));
    settle();
    controller.logout();
    settle();
    EXPECT_FALSE(session().value());
    EXPECT_FALSE(storedToken());
}

TEST_F(AuthControllerTest, unauthorizedAnswer_anyOperation_endsTheSession)
{
    AuthController &controller = start();
    controller.login(QStringLiteral("demo"), QStringLiteral("demo1234"));
    settle();
    ASSERT_TRUE(session().value());
    const auto api = container.read(initialization::iotHubProvider);
    hub.addFailure(failure(QStringLiteral("/gps/v2/openapi/video/nodes"), FailureMode::BodyCode, [&](testhub::FailureRule &r) { r.code = 401; }));
    // The caller still receives the answer with its code; the session ends in addition to that,
    // possibly later, hence the wait below.
    EXPECT_EQ(tolvex::testing::runTask(api->v2OpenapiVideoNodesPost()).body->code, 401);
    EXPECT_TRUE(waitUntil([&] { return session().isData() && !session().value(); }));
    EXPECT_FALSE(storedToken());
    hub.reset();
    // Uses the client obtained while signed in, to show that it stops sending the authorization
    // header and does not hold on to the old token.
    tolvex::testing::runTask(api->v2OpenapiVideoNodesPost());
    EXPECT_FALSE(hub.requests().first().header("authorization"));
}

TEST(EncryptAesTest, encryptAES_knownTexts_matchTheCipher)
{
    EXPECT_EQ(AuthController::encryptAES(QString()), "mIw/4iB7HPSTrJjMjGpFTg==");
    // Even an empty text is padded to one full block of 16 bytes, which base64 writes as 24
    // characters.
    EXPECT_EQ(AuthController::encryptAES(QString()).size(), 24);
    // 14 characters but 16 UTF-8 bytes: a full block of padding follows, 32 bytes in all.
    EXPECT_EQ(QByteArray::fromBase64(AuthController::encryptAES(QStringLiteral("G\u00fcvenli-\u015eifre1")).toLatin1()).size(),
              32);
}
