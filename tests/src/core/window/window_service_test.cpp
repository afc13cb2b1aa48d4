/*
 * Checks the window start sequence, the lookup of the window manager among plugins, and the
 * class-wide full screen switch, all against the recording fake. The sequence tests start the
 * service, trigger readiness by hand and compare the whole list of calls, so order and repetition
 * count as much as content. The full screen tests share a fixture that installs a service before
 * each test and takes it out afterwards, because that switch keeps its state in the class and not
 * in an object.
 */
#include "fake_window_manager.h"

#include "core/window/window_fullscreen_manager.h"
#include "core/window/window_service.h"

#include <tolvex/host_api.h>

#include <gtest/gtest.h>

namespace {

using tolvex::window::WindowFullscreenManager;
using tolvex::window::WindowService;

// Expected for a window with no state to leave on the fake's default display. The position centres
// 800x500 in the display's 1920x1040 size, not in the full 1920x1080: (1920 - 800) / 2 = 560 and
// (1040 - 500) / 2 = 270.
const QStringList kSequenceAfterReady {
    QStringLiteral("titleBar hidden"),
    QStringLiteral("setSize 800x500"),
    QStringLiteral("setPosition 560,270"),
    QStringLiteral("setMinimumSize 800x500"),
    QStringLiteral("setBackgroundColor #00000000"),
    QStringLiteral("setSkipTaskbar 0"),
    QStringLiteral("show"),
    QStringLiteral("focus"),
};

TEST(WindowService, startWindowSequence_beforeReady_waitsThenAppliesOptionsInOrder)
{
    FakeWindowManager manager;
    WindowService service(manager);

    service.startWindowSequence();
    EXPECT_EQ(manager.calls, QStringList {QStringLiteral("waitUntilReadyToShow")});

    manager.calls.clear();
    manager.becomeReady();
    EXPECT_EQ(manager.calls, kSequenceAfterReady);
}

TEST(WindowService, startWindowSequence_fullScreenMaximizedMinimized_leavesEachBeforeSizing)
{
    FakeWindowManager manager;
    manager.fullScreen = manager.maximized = manager.minimized = true;
    manager.cursor = QPointF(2000, 10);
    // The cursor at 2000,10 lies on this second display, which starts at x 1920, so the window is
    // expected there: 1920 + (1000 - 800) / 2 = 2020 and (800 - 500) / 2 = 150.
    manager.screens.append(tolvex::Display {QSizeF(1000, 800), QPointF(1920, 0), QSizeF(1000, 800)});
    WindowService service(manager);

    service.startWindowSequence();
    manager.becomeReady();

    const QStringList expected {
        QStringLiteral("waitUntilReadyToShow"),
        QStringLiteral("titleBar hidden"),
        QStringLiteral("setFullScreen 0"),
        QStringLiteral("unmaximize"),
        QStringLiteral("restore"),
        QStringLiteral("setSize 800x500"),
        QStringLiteral("setPosition 2020,150"),
        QStringLiteral("setMinimumSize 800x500"),
        QStringLiteral("setBackgroundColor #00000000"),
        QStringLiteral("setSkipTaskbar 0"),
        QStringLiteral("show"),
        QStringLiteral("focus"),
    };
    EXPECT_EQ(manager.calls, expected);
}

TEST(WindowService, startWindowSequence_twiceBeforeReady_runsBothSequences)
{
    FakeWindowManager manager;
    WindowService service(manager);
    service.startWindowSequence();
    service.startWindowSequence();
    // Drops the two wait lines, so that only what readiness triggers is compared.
    manager.calls.clear();

    manager.becomeReady();

    EXPECT_EQ(manager.calls, kSequenceAfterReady + kSequenceAfterReady);
}

TEST(WindowService, startWindowSequence_serviceDestroyedBeforeReady_appliesNothing)
{
    FakeWindowManager manager;
    {
        WindowService service(manager);
        service.startWindowSequence();
    }
    // The callback is still queued in the fake here, but its context is expected to have gone with
    // the service, so becomeReady() skips it.
    manager.calls.clear();
    manager.becomeReady();
    EXPECT_TRUE(manager.calls.isEmpty());
}

// Registry with a single entry. It does not own the object, which has to outlive it, and any other
// name gives null.
class RegistryOf final : public tolvex::PluginRegistry
{
public:
    explicit RegistryOf(QObject *windowManager) : m_windowManager(windowManager) { }
    QObject *plugin(const QString &name) const override
    {
        return name == QLatin1String(tolvex::kWindowManagerPluginName) ? m_windowManager : nullptr;
    }
    QStringList names() const override { return {QString::fromLatin1(tolvex::kWindowManagerPluginName)}; }

private:
    QObject *m_windowManager;
};

TEST(WindowService, findManager_registeredPluginOrOtherObject_castsThroughInterface)
{
    FakeWindowManager manager;
    EXPECT_EQ(WindowService::findManager(RegistryOf(&manager)), &manager);
    // Registered under the right name but without the interface, so the lookup has to end in null
    // and not in a wrongly cast pointer.
    QObject notAWindowManager;
    EXPECT_EQ(WindowService::findManager(RegistryOf(&notAWindowManager)), nullptr);
}

class FullscreenManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { WindowFullscreenManager::setWindowService(&service); }
    // Leaving comes first because it still needs the service; the pointer is then cleared before
    // the fixture's members are destroyed.
    void TearDown() override
    {
        // The flag is class-wide: every test leaves it as it found it, off.
        WindowFullscreenManager::exitFullscreen();
        WindowFullscreenManager::setWindowService(nullptr);
    }
    QStringList requests() const { return manager.calls; }

    FakeWindowManager manager;
    // Declared after manager, which it refers to, so it is built later and destroyed earlier.
    WindowService service {manager};
};

TEST_F(FullscreenManagerTest, enterFullscreen_twice_requestsOnce)
{
    WindowFullscreenManager::enterFullscreen();
    WindowFullscreenManager::enterFullscreen();
    EXPECT_EQ(requests(), QStringList {QStringLiteral("setFullScreen 1")});
}

TEST_F(FullscreenManagerTest, exitFullscreen_withoutEnter_requestsNothing)
{
    WindowFullscreenManager::exitFullscreen();
    EXPECT_TRUE(requests().isEmpty());
}

TEST_F(FullscreenManagerTest, exitFullscreen_rightAfterEnter_endsOutOfFullScreen)
{
    WindowFullscreenManager::enterFullscreen();
    WindowFullscreenManager::exitFullscreen();
    WindowFullscreenManager::exitFullscreen();
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(
        requests(), (QStringList {QStringLiteral("setFullScreen 1"), QStringLiteral("setFullScreen 0")}));
    EXPECT_FALSE(manager.fullScreen);
}

TEST_F(FullscreenManagerTest, exitFullscreen_operatorLeftFullScreenMeanwhile_stillRequestsLeaving)
{
    WindowFullscreenManager::enterFullscreen();
    // Sets the field directly, as if the window had left full screen by other means: no call is
    // recorded and the manager class is not told, so its own flag stays on and the exit below
    // still sends a request.
    manager.fullScreen = false;
    manager.calls.clear();

    WindowFullscreenManager::exitFullscreen();
    EXPECT_EQ(requests(), QStringList {QStringLiteral("setFullScreen 0")});
}

} // namespace
