/*
 * Follows one operator session from a refused sign-in to signing out, with real clicks and key
 * presses on the root view. The fixture connects the view's container to a local hub and an
 * in-memory token store, so the test can check both the screen and what lies behind it: the
 * requests that were sent and the token that was kept. The steps build on each other and must keep
 * their order, and each waits for a text that belongs to the next screen before going on.
 */
#include "root_view_harness.h"
#include "src/features/authentication/session_fixture.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace tolvex;
using harness::click;
using harness::findItem;
using harness::findText;
using harness::showsText;

namespace {

const QString kLoginPath = QStringLiteral("/gps/v2/system/login");

/// The application's root view against a local hub, under a real X server, driven by clicks
/// and typing as an operator would.
class SessionFlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(hub.listen(0));
        tolvex::testing::useLocalHub(*root.container, hub, store);
        ASSERT_TRUE(harness::showRootView(window, root.container, QStringLiteral(TOLVEX_ROOT_VIEW), QSize(1280, 720)));
    }

    QQuickItem *view() { return window.rootObject(); }
    // Handles events until the text shows, and gives up with false after 10 seconds.
    bool waitForText(const QString &text) { return QTest::qWaitFor([&] { return showsText(view(), text); }, 10'000); }
    /// Replaces the text of the index-th text field of the sign-in form by typing.
    void type(int index, const QString &text)
    {
        // Counts text inputs only, as the increment is skipped for other items.
        int seen = 0;
        QQuickItem *field = findItem(view(), [&](QQuickItem *item) {
            return item->inherits("QQuickTextInput") && seen++ == index;
        });
        ASSERT_TRUE(click(field));
        QTest::keySequence(&window, QKeySequence::SelectAll);
        QTest::keyClick(&window, Qt::Key_Backspace);
        for (const QChar character : text)
            QTest::sendKeyEvent(QTest::Click, &window, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
    // Looks at the start of the class name, since the QML engine may add a suffix to it.
    QQuickItem *closeButton()
    {
        return findItem(view(), [](QQuickItem *item) {
            return QString::fromLatin1(item->metaObject()->className()).startsWith("DialogCloseButton");
        });
    }
    void screenshot(const char *name) { window.grabWindow().save(QDir(TOLVEX_SCREENSHOT_DIR).filePath(name)); }
    // Needs a signed-in session, as the value of the authentication state is read without a check.
    QString customerName()
    {
        return root.container->read(auth::authControllerProvider).value()->customerName.value_or(QString());
    }

    testhub::TestHub hub;
    std::shared_ptr<auth::MemoryTokenStore> store = std::make_shared<auth::MemoryTokenStore>();
    harness::RootViewContainer root;
    QQuickView window;
};

} // namespace

// Expects fixed words instead of reading them from the catalogue, so that a wrong or missing
// translation shows up too.
TEST_F(SessionFlowTest, signInSettingsLanguageSignOut_asAnOperatorWould)
{
    ASSERT_TRUE(waitForText("Sign in"));
    click(findText(view(), "Next"));
    EXPECT_TRUE(waitForText("This field cannot be empty."));
    // The empty form has to be refused on the spot, without a login request reaching the hub.
    EXPECT_EQ(tolvex::testing::requestCount(hub, kLoginPath), 0);

    type(0, "demo");
    type(1, "not the password");
    click(findText(view(), "Next"));
    EXPECT_TRUE(waitForText("Wrong username or password"));
    screenshot("sign_in_refused_en.png");

    // The user name is still in its field, so only the password is replaced.
    type(1, "demo1234");
    QTest::keyClick(&window, Qt::Key_Return);
    ASSERT_TRUE(waitForText("Monitor"));
    ASSERT_TRUE(waitForText(customerName()));
    QTest::qWait(300);
    screenshot("shell_en.png");

    // The customer tile opens the settings on the account page, with the user settings.
    ASSERT_TRUE(click(findText(view(), customerName())));
    ASSERT_TRUE(waitForText("User Settings"));
    EXPECT_TRUE(waitForText("+3"));
    EXPECT_TRUE(showsText(view(), "All about your account."));
    QTest::qWait(300);
    screenshot("settings_account_en.png");

    // Choosing Turkish relabels the dialog and, once it is closed, the shell.
    click(findText(view(), "Language"));
    // The list names the language in its own words, so it is found this way while the rest is
    // still in English.
    ASSERT_TRUE(click(findText(view(), "Türkçe")));
    ASSERT_TRUE(waitForText("Kullanıcı Ayarları"));
    QTest::qWait(300);
    screenshot("settings_language_tr.png");
    ASSERT_TRUE(click(closeButton()));
    ASSERT_TRUE(waitForText("İzleme"));
    // Can be checked at once, since the Turkish label that replaces this one has just been seen.
    EXPECT_FALSE(showsText(view(), "Monitor"));
    QTest::qWait(300);
    screenshot("shell_tr.png");

    // Signing out leaves for the sign-in screen and forgets the token.
    ASSERT_TRUE(click(findText(view(), customerName())));
    ASSERT_TRUE(click(findText(view(), "Çıkış Yap")));
    ASSERT_TRUE(waitForText("Giriş yap"));
    // Neither the shell nor the settings dialog may remain over the sign-in form.
    EXPECT_FALSE(showsText(view(), "İzleme"));
    EXPECT_FALSE(showsText(view(), "Kullanıcı Ayarları"));
    // Reading the store is a task that has to be run to its end; an empty optional means that no
    // token is left.
    EXPECT_EQ(tolvex::testing::runTask(store->read()), std::nullopt);
    screenshot("sign_in_tr.png");
}
