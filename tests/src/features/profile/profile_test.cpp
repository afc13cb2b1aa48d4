/*
 * Checks what the account views show of a session: the user's settings and the signed-in customer.
 * A test signs in at a local hub, attaches a view model to the shared container and waits for its
 * phase to change. Settings live in the container and not in the view, so the number of requests
 * at the hub tells a kept answer from a new fetch. The customer record cases need no hub, because
 * they replace the session's controller with one that is signed in from the start.
 */
#include "core/state/container.h"
#include "features/authentication/application/auth_controller.h"
#include "features/profile/application/user_settings_provider.h"
#include "features/profile/presentation/manager/signed_in_customer_model.h"
#include "features/profile/presentation/manager/user_settings_model.h"
#include "src/features/authentication/session_fixture.h"
#include "support/failure_rules.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using namespace tolvex;
using profile::SignedInCustomerModel;
using profile::UserSettingsModel;
using testhub::FailureMode;
using tolvex::testing::failure;
using tolvex::testing::waitUntil;

namespace {

const QString kSettingsPath = QStringLiteral("/gps/v2/openapi/user/setting/info");

/// A session against a local hub; the user settings are watched the way the account page does.
class ProfileTest : public tolvex::testing::SessionFixture
{
protected:
    /// Signs in with the fixture's account and waits until the session has the customer.
    void signIn(const QString &user, const QString &password)
    {
        // Held in a member so that the session stays watched after this method returns. A second
        // sign-in replaces the subscription.
        m_session = container.listen(auth::authControllerProvider, [](const auth::AuthController::Session &) {});
        // The controller first has to finish its own initial load; login() is called only after
        // that.
        ASSERT_TRUE(waitUntil([&] { return !container.read(auth::authControllerProvider).isLoading(); }));
        container.notifier(auth::authControllerProvider).login(user, password);
        ASSERT_TRUE(waitUntil([&] {
            const auto session = container.read(auth::authControllerProvider);
            // Being signed out is data as well, with an empty value, so both conditions are needed
            // to know that a customer is there.
            return session.isData() && session.value();
        }));
    }
    void signOut()
    {
        container.notifier(auth::authControllerProvider).logout();
        ASSERT_TRUE(waitUntil([&] {
            const auto session = container.read(auth::authControllerProvider);
            return session.isData() && !session.value();
        }));
    }
    /// A settings view over the container, once its first fetch has ended.
    std::unique_ptr<UserSettingsModel> showSettings()
    {
        // The caller owns the view, and the view's watch on the settings ends with it. Tests use
        // this to let one view go before the next is shown.
        auto view = std::make_unique<UserSettingsModel>();
        view->attach(container);
        EXPECT_TRUE(waitUntil([&] { return view->phase() != UserSettingsModel::Phase::Loading; }));
        return view;
    }
    // Counts every settings request since the hub started, so the expected totals include those of
    // earlier views in the same test.
    int settingsRequests() const { return tolvex::testing::requestCount(hub, kSettingsPath); }

private:
    state::Subscription m_session;
};

/// A session signed in as one customer from the start, without a service.
class SignedInAs : public auth::AuthController
{
public:
    explicit SignedInAs(hub::ApiCustomerVo customer)
        : m_customer(std::move(customer))
    {
    }
    // Returns data at once instead of loading first, so a view has its customer as soon as it is
    // attached and the test need not wait.
    Session build(state::Ref &) override { return Session::data(m_customer); }

private:
    hub::ApiCustomerVo m_customer;
};

} // namespace

TEST_F(ProfileTest, userSettings_answers_settingsNoneOrFailure)
{
    struct Case
    {
        const char *name;
        std::optional<testhub::FailureRule> rule;
        UserSettingsModel::Phase phase;
        QString timezoneOrError;
    };
    // Success without data means that the user has no settings, which is not a failure. A failing
    // HTTP status shows the response body, while a refusing code in the body shows the fixed
    // fallback text.
    const Case cases[] = {
        {"settings", std::nullopt, UserSettingsModel::Phase::Settings, QStringLiteral("+3")},
        {"code 0 without data", failure(kSettingsPath, FailureMode::BodyCode, [](auto &r) { r.code = 0; }),
         UserSettingsModel::Phase::NoSettings, QString()},
        {"status 503 gives the body", failure(kSettingsPath, FailureMode::Status, [](auto &r) { r.status = 503; r.body = "down for maintenance"; }),
         UserSettingsModel::Phase::Failed, QStringLiteral("Exception: down for maintenance")},
        {"refusing code gives the fallback", failure(kSettingsPath, FailureMode::BodyCode, [](auto &r) { r.code = 7; }),
         UserSettingsModel::Phase::Failed, QStringLiteral("Exception: Failed to fetch user settings")},
    };
    signIn(QStringLiteral("demo"), QStringLiteral("demo1234"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.rule)
            hub.addFailure(*c.rule);
        // Settings are kept once fetched, so without this the next view would show the previous
        // case's result and never meet the new rule.
        container.invalidate(profile::userSettingsProvider);
        const auto view = showSettings();
        EXPECT_EQ(view->phase(), c.phase);
        // One column serves both outcomes: the error text for a failed fetch, otherwise the time
        // zone, which is empty when there are no settings.
        EXPECT_EQ(c.phase == UserSettingsModel::Phase::Failed ? view->errorText() : view->timezone(), c.timezoneOrError);
    }
}

TEST_F(ProfileTest, userSettings_anotherAccountSignsIn_fetchedAnew)
{
    signIn(QStringLiteral("demo"), QStringLiteral("demo1234"));
    // This one view stays attached across the change of account, so it has to follow the session
    // by itself.
    const auto view = showSettings();
    EXPECT_EQ(view->timezone(), QStringLiteral("+3"));

    signOut();
    signIn(QStringLiteral("operator"), QStringLiteral("Güvenli-Şifre1"));
    // Never the previous account's zone, not even while the new one's are on their way.
    EXPECT_NE(view->timezone(), QStringLiteral("+3"));
    EXPECT_TRUE(waitUntil([&] { return view->phase() == UserSettingsModel::Phase::Settings; }));
    EXPECT_EQ(view->timezone(), QStringLiteral("+2"));
    // One request for each account; being signed out in between causes none.
    EXPECT_EQ(settingsRequests(), 2);
}

TEST_F(ProfileTest, userSettings_fetchedOnceForTheAccount_failureRetriedByTheNextView)
{
    signIn(QStringLiteral("demo"), QStringLiteral("demo1234"));
    hub.addFailure(failure(kSettingsPath, FailureMode::Status));
    // The temporary view is destroyed at the end of this statement, so the failed fetch loses its
    // watcher and the next view starts a new one.
    EXPECT_EQ(showSettings()->phase(), UserSettingsModel::Phase::Failed);
    EXPECT_EQ(settingsRequests(), 1) << "a failure is not retried on its own";

    // This view fetches successfully, since the failure rule applied to one request only. The view
    // after it reuses the answer, which leaves the total at 1 + 1 = 2.
    EXPECT_EQ(showSettings()->timezone(), QStringLiteral("+3"));
    EXPECT_EQ(showSettings()->timezone(), QStringLiteral("+3"));
    EXPECT_EQ(settingsRequests(), 2) << "settings once fetched are kept";
}

TEST_F(ProfileTest, userSettings_signedOutWhileLoading_answerArrivingFirstEndsWithoutSettings)
{
    signIn(QStringLiteral("demo"), QStringLiteral("demo1234"));
    // The 300 ms keep the answer outstanding while the sign-out runs.
    hub.addFailure(failure(kSettingsPath, FailureMode::Delay, [](auto &r) { r.delayMs = 300; }));
    UserSettingsModel view;
    view.attach(container);
    // The request must have reached the hub before the sign-out. Otherwise there would be no late
    // answer to handle.
    ASSERT_TRUE(waitUntil([&] { return settingsRequests() == 1; }));
    ASSERT_EQ(view.phase(), UserSettingsModel::Phase::Loading);

    // The sign-out outdates the loading settings; their answer comes in before the next turn
    // that would recompute them, and the view reads them while they are delivered.
    clock->hold();
    signOut();
    ASSERT_TRUE(waitUntil([&] { return view.phase() != UserSettingsModel::Phase::Loading; }));
    // Releasing the clock lets the outdated settings be recomputed. With nobody signed in that
    // ends in no settings and sends no request, so the count stays at 1.
    clock->release();
    EXPECT_TRUE(waitUntil([&] { return view.phase() == UserSettingsModel::Phase::NoSettings; }));
    EXPECT_EQ(settingsRequests(), 1);
}

TEST_F(ProfileTest, signedInCustomer_followsSession)
{
    SignedInCustomerModel view;
    view.attach(container);
    // The view is attached before any sign-in and shows loading until the session has an answer,
    // rather than claiming to be signed out.
    EXPECT_EQ(view.phase(), SignedInCustomerModel::Phase::Loading);

    signIn(QStringLiteral("demo"), QStringLiteral("demo1234"));
    EXPECT_EQ(view.phase(), SignedInCustomerModel::Phase::SignedIn);
    EXPECT_FALSE(view.customerName().isEmpty());
    EXPECT_EQ(view.displayName(), view.customerName());
    // left(1) takes one UTF-16 unit, which is enough for this account's name; the record cases
    // below cover initials that need more.
    EXPECT_EQ(view.initial(), view.customerName().left(1));

    // Logging out through the view has to change the session itself, and the view then follows
    // that change back.
    view.logout();
    EXPECT_TRUE(waitUntil([&] { return view.phase() == SignedInCustomerModel::Phase::SignedOut; }));
    EXPECT_TRUE(view.customerName().isEmpty());
}

TEST_F(ProfileTest, signedInCustomer_customerRecord_namesInitialAndMail)
{
    struct Case
    {
        const char *name;
        hub::ApiCustomerVo customer;
        QString displayName;
        QString initial;
        bool hasContactMail;
    };
    // The display name falls back from customer name to contact name to id, with an empty name
    // counting as missing, but the initial comes from the customer name alone. It is a whole
    // visible character: the truck is a surrogate pair and E with U+0301 is a letter plus its
    // accent, two UTF-16 units each. An empty mail counts as none.
    const Case cases[] = {
        {"name and mail", {.id = "C1", .customerName = "Marmara Lojistik", .contactMail = "ops@example.com"},
         QStringLiteral("Marmara Lojistik"), QStringLiteral("M"), true},
        {"no mail", {.id = "C1", .customerName = "Şahin Nakliyat"}, QStringLiteral("Şahin Nakliyat"), QStringLiteral("Ş"), false},
        {"empty mail", {.id = "C1", .customerName = "Ana", .contactMail = ""}, QStringLiteral("Ana"), QStringLiteral("A"), false},
        {"surrogate pair first", {.id = "C1", .customerName = QStringLiteral("\U0001F69A Fleet")},
         QStringLiteral("\U0001F69A Fleet"), QStringLiteral("\U0001F69A"), false},
        {"combining accent kept", {.id = "C1", .customerName = QStringLiteral("E\u0301rik")},
         QStringLiteral("E\u0301rik"), QStringLiteral("E\u0301"), false},
        {"no name: contact", {.id = "C1", .contactName = "Deniz Kaya"}, QStringLiteral("Deniz Kaya"), QString(), false},
        {"empty name, no contact: id", {.id = "C1", .customerName = ""}, QStringLiteral("C1"), QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new container for each case, so no customer is carried over from the one before.
        state::Container signedIn;
        // The factory keeps its own copy of the customer and passes a further copy to each
        // controller it makes, so it can be called more than once.
        signedIn.overrideWith(auth::authControllerProvider,
                              state::NotifierProvider<auth::AuthController>(
                                  [customer = c.customer] { return std::make_unique<SignedInAs>(customer); }));
        SignedInCustomerModel view;
        view.attach(signedIn);
        EXPECT_EQ(view.phase(), SignedInCustomerModel::Phase::SignedIn);
        EXPECT_EQ(view.displayName(), c.displayName);
        EXPECT_EQ(view.initial(), c.initial);
        EXPECT_EQ(view.hasContactMail(), c.hasContactMail);
    }
}
