#include "root_view_harness.h"
#include "src/features/authentication/session_fixture.h"

#include <gtest/gtest.h>

#include <QProcess>

using namespace tolvex;
using harness::showsText;

/// The root view against a local hub, read and driven over the platform's accessibility bus by a
/// separate program, as a screen reader would: the sign-in controls are found by their names and
/// a sign-in through them reaches the navigation shell.
TEST(SignInAccessibilityTest, signIn_overTheAccessibilityBus_reachesTheShell)
{
    testhub::TestHub hub;
    ASSERT_TRUE(hub.listen(0));
    harness::RootViewContainer root;
    tolvex::testing::useLocalHub(*root.container, hub, std::make_shared<auth::MemoryTokenStore>());
    QQuickView window;
    ASSERT_TRUE(harness::showRootView(window, root.container, QStringLiteral(TOLVEX_ROOT_VIEW), QSize(1280, 720)));
    // The reader types on the X server's keyboard, which reaches the window that has the input focus.
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QProcess reader;
    reader.setProcessChannelMode(QProcess::MergedChannels);
    // The reader is a program of its own, not one of the sanitized test programs.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("LD_PRELOAD"));
    reader.setProcessEnvironment(environment);
    reader.start(QStringLiteral(TOLVEX_SYSTEM_PYTHON), {QStringLiteral(TOLVEX_ATSPI_READER),
                                             QString::number(QCoreApplication::applicationPid()),
                                             QStringLiteral("demo"), QStringLiteral("demo1234"),
                                             QStringLiteral("Monitor")});
    ASSERT_TRUE(reader.waitForStarted());
    // The reader's calls are answered by this process's event loop, which the wait keeps running.
    const bool finished = QTest::qWaitFor([&] { return reader.state() == QProcess::NotRunning; }, 90'000);
    const QString output = QString::fromUtf8(reader.readAll());
    if (!finished)
        reader.kill();
    ASSERT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(reader.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(reader.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsText(window.rootObject(), "Tolvex Demo Fleet"); }, 10'000));
}
