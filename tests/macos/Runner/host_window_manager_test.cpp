/*
 * Runs the host's window manager class against a real X11 window and a real openbox process.
 * Requests such as maximizing are carried out by openbox, a separate process, so the tests ask for
 * a change and then wait for the window to show it. The environment starts openbox before the
 * first test and stops it after the last, and each test gets a fresh 800 by 500 window.
 */
#include "host_window_manager.h"

#include "core/window/window_service.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>

namespace {

/// Runs openbox on the test's X server for the whole test program: maximizing, full screen and
/// the minimum size are the window manager's to apply.
class OpenboxEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_openbox.start(QStringLiteral("openbox"), {});
        ASSERT_TRUE(m_openbox.waitForStarted());
        // The window manager runs once it frames a new window.
        QWindow probe;
        probe.resize(100, 100);
        probe.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return probe.frameMargins().top() > 0; }, 20000));
    }
    void TearDown() override
    {
        // Waiting keeps the QProcess from being destroyed while openbox still runs.
        m_openbox.terminate();
        m_openbox.waitForFinished();
    }

private:
    QProcess m_openbox;
};

class HostWindowManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(800, 500);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QQuickWindow window;
    // Declared after the window it refers to, so it is destroyed first.
    HostWindowManager manager {window};
};

TEST_F(HostWindowManagerTest, maximize_thenUnmaximize_followsWindowManager)
{
    manager.maximize();
    // State and size may arrive in separate events, so both are awaited.
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager.isMaximized() && window.width() > 800; }));
    manager.unmaximize();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !manager.isMaximized() && window.width() == 800; }));
}

TEST_F(HostWindowManagerTest, setFullScreen_onThenOff_coversScreenThenLeaves)
{
    const QRect screen = window.screen()->geometry();
    manager.setFullScreen(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager.isFullScreen() && window.geometry() == screen; }));
    manager.setFullScreen(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !manager.isFullScreen() && window.width() == 800; }));
}

TEST_F(HostWindowManagerTest, setMinimumSize_smallerResize_keepsMinimum)
{
    manager.setMinimumSize(QSizeF(800, 500));
    manager.setSize(QSizeF(300, 200));
    // A fixed wait, since a size that must not shrink gives no event to wait for.
    QTest::qWait(200);
    EXPECT_GE(window.width(), 800);
    EXPECT_GE(window.height(), 500);
}

TEST_F(HostWindowManagerTest, windowSequence_maximizedWindow_returnsToCentredStartSize)
{
    manager.maximize();
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager.isMaximized(); }));

    tolvex::window::WindowService service(manager);
    service.startWindowSequence();

    const QRect available = window.screen()->availableGeometry();
    // On a free area of 1920 by 1080 at 0,0 this gives 560,290.
    const QPoint centred(
        available.x() + (available.width() - 800) / 2, available.y() + (available.height() - 500) / 2);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return !manager.isMaximized() && window.size() == QSize(800, 500) && window.position() == centred;
    })) << window.x()
        << "," << window.y();
    EXPECT_TRUE(window.flags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window.isVisible());
}

// Registered during static initialization, as it must happen before RUN_ALL_TESTS; GoogleTest then
// owns and deletes the object.
const auto *const openbox = ::testing::AddGlobalTestEnvironment(new OpenboxEnvironment);

} // namespace
