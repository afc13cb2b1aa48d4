/*
 * Drives the sign-in screen with synthetic key events against a hub on a local port, and checks
 * where the keyboard goes, what is requested and how a refusal is shown. SetUp points the
 * container at the hub before the window is shown and ends once the form is on screen, so the
 * tests start from there. Controls are recognised by the accessible name of the focused item. The
 * waits keep the event loop running until a condition holds or their time is up.
 */
#include "root_view_harness.h"
#include "src/features/authentication/session_fixture.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLoggingCategory>

using namespace tolvex;
using harness::findItem;
using harness::showsText;

namespace {

// One path both selects the requests that are counted and names the one made to fail.
const QString kLoginPath = QStringLiteral("/gps/v2/system/login");

/// The warnings of the sign-in written while it lives.
class SignInWarnings
{
public:
    // The previous handler is kept for the destructor. Until then messages come here alone and are
    // not passed on.
    SignInWarnings() { m_previous = qInstallMessageHandler(&SignInWarnings::handle); }
    ~SignInWarnings()
    {
        // The old handler goes back first, so that nothing can be appended after the lines are
        // cleared.
        qInstallMessageHandler(m_previous);
        s_lines.clear();
    }
    // A copy would put the old handler back a second time and clear the shared lines while the
    // first object still collects.
    SignInWarnings(const SignInWarnings &) = delete;
    SignInWarnings &operator=(const SignInWarnings &) = delete;

    QStringList lines() const { return s_lines; }

private:
    // Static because Qt takes a plain function pointer. The category is compared with qstrcmp,
    // which also accepts a null pointer.
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtWarningMsg && qstrcmp(context.category, "tolvex.auth.signin") == 0)
            s_lines.append(message);
    }

    QtMessageHandler m_previous = nullptr;
    // Shared by the whole class, since the static handler has no object to write to; only one
    // collector should live at a time.
    static inline QStringList s_lines;
};

/// The sign-in screen of the root view against a local hub, under a real X server, used from
/// the keyboard alone.
class SignInKeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // As with a screen reader running: the controls publish their names only then.
        QAccessible::setActive(true);
        // Port 0 lets the system pick a free port. A failed assertion in SetUp keeps the test body
        // from running.
        ASSERT_TRUE(hub.listen(0));
        tolvex::testing::useLocalHub(*root.container, hub, store);
        ASSERT_TRUE(harness::showRootView(window, root.container, QStringLiteral(TOLVEX_ROOT_VIEW), QSize(1280, 720)));
        window.requestActivate();
        ASSERT_TRUE(QTest::qWaitFor([&] { return showsText(view(), "Sign in"); }, 10'000));
    }

    QQuickItem *view() { return window.rootObject(); }
    bool waitForText(const QString &text) { return QTest::qWaitFor([&] { return showsText(view(), text); }, 10'000); }
    /// The accessible name of the item that has the keyboard, as assistive technology reads it.
    QString focusedName()
    {
        // With no focused item, or one without an accessible interface, the name is empty, so a
        // wait on it just goes on polling.
        QQuickItem *item = window.activeFocusItem();
        QAccessibleInterface *accessible = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        return accessible ? accessible->text(QAccessible::Name) : QString();
    }
    bool waitForFocus(const QString &name)
    {
        return QTest::qWaitFor([&] { return focusedName() == name; }, 5'000);
    }
    void typeText(const QString &text)
    {
        // The character travels as the event's text with an unknown key, so typing does not depend
        // on a keyboard layout.
        for (const QChar character : text)
            QTest::sendKeyEvent(QTest::Click, &window, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
    /// The names that Tab (or Shift+Tab) reaches, count presses in a row.
    QStringList tabThrough(int count, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The name is read straight after each press, without a wait, so focus has to move while
        // the key event is handled.
        QStringList names;
        for (int i = 0; i < count; ++i) {
            QTest::keyClick(&window, Qt::Key_Tab, modifiers);
            names.append(focusedName());
        }
        return names;
    }

    // Members are destroyed in reverse order: the window goes first, then the container it shows,
    // then the store and the hub.
    testhub::TestHub hub;
    std::shared_ptr<auth::MemoryTokenStore> store = std::make_shared<auth::MemoryTokenStore>();
    harness::RootViewContainer root;
    QQuickView window;
};

} // namespace

TEST_F(SignInKeyboardTest, signInScreen_opens_withTypingGoingToTheFirstField)
{
    ASSERT_TRUE(waitForFocus("Username"));
    typeText("demo");
    EXPECT_EQ(window.activeFocusItem()->property("text").toString(), "demo");
}

TEST_F(SignInKeyboardTest, tab_walksTheFormInScreenOrder_andWrapsBothWays)
{
    ASSERT_TRUE(waitForFocus("Username"));
    // The window's own buttons close the round, after the form.
    EXPECT_EQ(tabThrough(8), QStringList({"Password", "Show Password", "Next", "Language", "Minimize", "Maximize",
                                 "Close", "Username"}));
    // The same round backwards: the eighth press is again the one that returns to Username.
    EXPECT_EQ(tabThrough(8, Qt::ShiftModifier), QStringList({"Close", "Maximize", "Minimize", "Language", "Next",
                                                    "Show Password", "Password", "Username"}));
}

TEST_F(SignInKeyboardTest, languageDialog_keepsTabInside_andHandsTheKeyboardBackWhenClosed)
{
    ASSERT_TRUE(waitForFocus("Username"));
    // Four presses pass Password, Show Password and Next and stop on Language.
    tabThrough(4);
    ASSERT_EQ(focusedName(), "Language");
    QTest::keyClick(&window, Qt::Key_Space);
    ASSERT_TRUE(waitForText("System default"));

    // Round the dialog twice: its choices and its close button, never the form it covers.
    const QStringList reached = tabThrough(10);
    EXPECT_TRUE(reached.contains("System default")) << reached.join(", ").toStdString();
    EXPECT_TRUE(reached.contains("Close")) << reached.join(", ").toStdString();
    for (const char *covered : {"Username", "Password", "Show Password", "Next", "Language"})
        EXPECT_FALSE(reached.contains(covered)) << covered;

    // Where the ten presses end depends on how many choices the dialog offers, so this tabs on
    // until the close button has the keyboard.
    while (focusedName() != "Close")
        QTest::keyClick(&window, Qt::Key_Tab);
    QTest::keyClick(&window, Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !showsText(view(), "System default"); }, 5'000));
    EXPECT_TRUE(waitForFocus("Language"));
}

TEST_F(SignInKeyboardTest, enter_inTheFirstFieldStartsNothing_inTheSecondSignsIn)
{
    ASSERT_TRUE(waitForFocus("Username"));
    typeText("demo");
    QTest::keyClick(&window, Qt::Key_Return);
    // A request that must not come cannot be waited for, so a fixed pause gives it time to reach
    // the hub.
    QTest::qWait(300);
    EXPECT_EQ(tolvex::testing::requestCount(hub, kLoginPath), 0);
    // The password is still empty here, so a submit would have been expected to bring up this
    // message.
    EXPECT_FALSE(showsText(view(), "This field cannot be empty."));

    QTest::keyClick(&window, Qt::Key_Tab);
    typeText("demo1234");
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_TRUE(waitForText("Monitor"));
    EXPECT_EQ(tolvex::testing::requestCount(hub, kLoginPath), 1);
}

TEST_F(SignInKeyboardTest, refusalWithAnErrorPage_showsItsFirstLinesAsText_andLogsItWhole)
{
    // The page has 84 lines, far more than the three the form may show, and its last one carries a
    // marker for the log check.
    QByteArray page = "<!DOCTYPE html>\n<html><head><title>502 Bad Gateway</title></head>\n<body>\n";
    for (int line = 0; line < 80; ++line)
        page += "<p>The upstream server did not answer in time; this is line " + QByteArray::number(line) + ".</p>\n";
    page += "<hr><address>edge-proxy</address></body></html>\n";
    testhub::FailureRule badGateway;
    badGateway.path = kLoginPath;
    badGateway.status = 502;
    badGateway.body = page;
    hub.addFailure(badGateway);
    SignInWarnings warnings;

    ASSERT_TRUE(waitForFocus("Username"));
    typeText("demo");
    QTest::keyClick(&window, Qt::Key_Tab);
    typeText("demo1234");
    QTest::keyClick(&window, Qt::Key_Return);

    // The item's text is the complete page behind a prefix; the shortening is a matter of layout,
    // so an exact match finds it.
    const QString shown = QStringLiteral("Exception: ") + QString::fromUtf8(page);
    QQuickItem *error = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        error = findItem(view(), [&](QQuickItem *item) {
            return item->inherits("QQuickText") && item->property("text").toString() == shown;
        });
        return error != nullptr;
    }, 10'000));
    // As plain text the tags appear as characters instead of being rendered as markup.
    EXPECT_EQ(error->property("textFormat").toInt(), Qt::PlainText);
    EXPECT_LE(error->property("lineCount").toInt(), 3);
    EXPECT_TRUE(error->property("truncated").toBool());
    // The form keeps its place: the error takes the height of its few lines, not of the page.
    EXPECT_LT(error->height(), 4 * QFontMetricsF(error->property("font").value<QFont>()).lineSpacing());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !warnings.lines().isEmpty(); }, 2'000));
    // The address stands in the page's last line, so finding it shows that the logged text was not
    // cut like the one on screen.
    EXPECT_TRUE(warnings.lines().constFirst().contains("<address>edge-proxy</address>"));
}
