/*
 * Drives the sign-in form model as a screen would: choose the method, attach it to the session
 * container, fill two fields and send. The form validates its fields first and only then starts a
 * sign-in on the shared session, whose loading state and error it shows. The tests compare the
 * form's errors with the requests that reached the local hub, and wait on loading() to know when
 * an attempt is over. The last test covers the link to the developer page.
 */
#include "core/constant/localization/generated/l10n.h"
#include "core/state/container.h"
#include "features/authentication/application/auth_controller.h"
#include "features/authentication/presentation/manager/login_form_model.h"
#include "features/initialization/iot_hub_provider.h"
#include "src/features/authentication/session_fixture.h"
#include "support/failure_rules.h"
#include "support/run_task.h"
#include "testhub/test_hub.h"

#include <gtest/gtest.h>

#include <QDesktopServices>

using namespace tolvex;
using namespace std::chrono_literals;
using auth::LoginFormModel;
using tolvex::testing::waitUntil;

namespace {

const QString kLoginPath = QStringLiteral("/gps/v2/system/login");
const QString kRequired = QStringLiteral("This field cannot be empty.");

/// A sign-in form over a session against a local hub, with the token in memory.
class LoginFormModelTest : public tolvex::testing::SessionFixture
{
protected:
    /// A form of method, shown once the session recovery has ended signed out.
    LoginFormModel &show(LoginFormModel::Method method = LoginFormModel::Method::Password)
    {
        form.setMethod(method);
        form.attach(container);
        // Attaching may find the recovery still running, and performLogin() starts nothing while
        // the form is loading, so the wait has to come before a test sends anything.
        EXPECT_TRUE(waitUntil([&] { return !form.loading(); }));
        return form;
    }
    /// Sends the form and waits until the sign-in it started has ended.
    void send(const QString &first, const QString &second)
    {
        form.setFirstText(first);
        form.setSecondText(second);
        form.performLogin();
        EXPECT_TRUE(waitUntil([&] { return !form.loading(); }));
    }
    // The value has to be checked as well, because a signed-out session is also in the data state,
    // only without a customer.
    bool signedIn() { return container.read(auth::authControllerProvider).isData() && container.read(auth::authControllerProvider).value(); }

    // A member of the derived fixture, so it is destroyed before the container it is attached to.
    LoginFormModel form;
};

} // namespace

TEST_F(LoginFormModelTest, performLogin_emptyOrBlankField_showsRequiredWithoutRequest)
{
    struct Case
    {
        const char *first;
        const char *second;
        bool firstFails;
        bool secondFails;
    };
    show();
    // A field of only spaces or tabs counts as empty, and both fields are checked in one go: the
    // last case expects an error under each.
    for (const Case &c : {Case{"", "demo1234", true, false}, Case{"   ", "demo1234", true, false},
                          Case{"demo", "", false, true}, Case{" ", "\t ", true, true}}) {
        SCOPED_TRACE(std::string(c.first) + "|" + c.second);
        send(QString::fromLatin1(c.first), QString::fromLatin1(c.second));
        EXPECT_EQ(form.firstError(), c.firstFails ? kRequired : QString());
        EXPECT_EQ(form.secondError(), c.secondFails ? kRequired : QString());
    }
    EXPECT_TRUE(hub.requests().isEmpty());
    EXPECT_FALSE(signedIn());
}

TEST_F(LoginFormModelTest, performLogin_refused_showsErrorUnderSecondField)
{
    struct Case
    {
        const char *name;
        LoginFormModel::Method method;
        std::optional<testhub::FailureRule> rule;
        const char *second;
        const char *error;
    };
    // The form shows only the message of a refusal: the session error "10000 Failed to
    // login\nWrong username or password" appears without its first line. A plain error such as
    // "Exception: down" is shown whole.
    const std::vector<Case> cases = {
        {"wrong password", LoginFormModel::Method::Password, std::nullopt, "wrong", "Wrong username or password"},
        {"raw error", LoginFormModel::Method::Password,
         tolvex::testing::failure(kLoginPath, testhub::FailureMode::Status,
                                  [](testhub::FailureRule &r) { r.status = 500; r.body = "down"; }),
         "demo1234", "Exception: down"},
        {"wrong secret", LoginFormModel::Method::ApiKey, std::nullopt, "wrong", "Wrong API key or API secret"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new form for each case over the same container, so the session may still hold the
        // error of the previous case when the form attaches.
        LoginFormModel screen;
        screen.setMethod(c.method);
        screen.attach(container);
        ASSERT_TRUE(waitUntil([&] { return !screen.loading(); }));
        if (c.rule)
            hub.addFailure(*c.rule);
        screen.setFirstText(c.method == LoginFormModel::Method::Password ? QStringLiteral("demo")
                                                                         : QStringLiteral("tvx-demo-key"));
        screen.setSecondText(QString::fromLatin1(c.second));
        screen.performLogin();
        EXPECT_TRUE(waitUntil([&] { return !screen.loading(); }));
        EXPECT_EQ(screen.firstError(), QString());
        EXPECT_EQ(screen.secondError(), QString::fromLatin1(c.error));
        hub.reset();
    }
}

TEST_F(LoginFormModelTest, secondError_ownValidationFails_replacesSessionError)
{
    show();
    send(QStringLiteral("demo"), QStringLiteral("wrong"));
    ASSERT_EQ(form.secondError(), "Wrong username or password");
    // The empty password stops the attempt before the session is touched, so the session still
    // holds the old refusal; the form's own error has to win over it.
    send(QStringLiteral("demo"), QString());
    EXPECT_EQ(form.secondError(), kRequired);
}

TEST_F(LoginFormModelTest, performLogin_goodCredentials_signsIn)
{
    show();
    send(QStringLiteral("demo"), QStringLiteral("demo1234"));
    EXPECT_TRUE(signedIn());
    EXPECT_EQ(form.secondError(), QString());
}

TEST_F(LoginFormModelTest, performLogin_whileLoading_startsNoSecondSignIn)
{
    show();
    form.setFirstText(QStringLiteral("demo"));
    form.setSecondText(QStringLiteral("demo1234"));
    form.performLogin();
    // Loading has to be on as soon as performLogin() returns, since that is what makes the second
    // call below do nothing.
    EXPECT_TRUE(form.loading());
    form.performLogin();
    EXPECT_TRUE(waitUntil([&] { return !form.loading(); }));
    int logins = 0;
    // Counts the login path only, because a successful sign-in also asks for the customer.
    for (const testhub::RecordedRequest &request : hub.requests())
        logins += request.path == kLoginPath;
    EXPECT_EQ(logins, 1);
}

TEST_F(LoginFormModelTest, performLogin_blanksAroundKey_sentAsTyped)
{
    show(LoginFormModel::Method::ApiKey);
    send(QStringLiteral("tvx-demo-key"), QStringLiteral(" demo secret 2026 "));
    ASSERT_FALSE(hub.requests().isEmpty());
    // Blanks matter only for deciding whether a field is empty; the text itself is sent untrimmed.
    // The test looks at the request alone and leaves open whether the hub accepts the secret.
    EXPECT_EQ(hub.requests().first().body, R"({"apiKey":"tvx-demo-key","apiSecret":" demo secret 2026 "})");
}

TEST_F(LoginFormModelTest, toggleSecondTextShown_flipsAndKeepsText)
{
    show();
    form.setSecondText(QStringLiteral("demo1234"));
    EXPECT_FALSE(form.secondTextShown());
    form.toggleSecondTextShown();
    EXPECT_TRUE(form.secondTextShown());
    form.toggleSecondTextShown();
    EXPECT_FALSE(form.secondTextShown());
    EXPECT_EQ(form.secondText(), "demo1234");
}

/// Receives the addresses that QDesktopServices opens.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    // Called by its name through the meta-object system, so it has to stay a slot with this name
    // and a QUrl parameter. As the class is declared in a source file, the .moc include at the end
    // is needed too.
    void open(const QUrl &url) { opened.append(url); }
};

TEST_F(LoginFormModelTest, openDeveloperPage_opensHttpsDeveloperPathOnServiceHost)
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    show(LoginFormModel::Method::ApiKey);
    form.openDeveloperPage();
    // Removed before the first ASSERT, which returns from the test on failure and would leave the
    // handler pointing at the destroyed catcher.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.first(), QUrl(QStringLiteral("https://127.0.0.1/developer")));
    // Only the host is kept: http becomes https, and port 8080 and the path /gps are dropped.
    EXPECT_EQ(auth::developerPageUrl(QUrl(QStringLiteral("http://hub.example.com:8080/gps"))),
              QUrl(QStringLiteral("https://hub.example.com/developer")));
}

#include "login_form_model_test.moc"
