/*
 * Checks what the shell, the tray and the window caption ask of the application window, without a
 * real one. A fake manager records each request as a word in its calls list, and the tests compare
 * that list in full, so an extra or misplaced request fails as well. The fixture registers a
 * WindowService over the fake with the static WindowFullscreenManager, which is where the shell
 * model and the caption find their window, while the tray object is handed the service directly.
 */
#include "core/state/container.h"
#include "core/tray/tray_service_provider.h"
#include "core/window/window_fullscreen_manager.h"
#include "core/widgets/window_caption.h"
#include "core/window/window_service.h"
#include "fake_window_manager.h"
#include "features/shell/navigation_shell_model.h"
#include "features/shell/window_tray.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tolvex;
using window::WindowFullscreenManager;
using window::WindowService;

namespace {

/// The application window as the entry sets it, over a fake window manager.
class ShellWindowTest : public ::testing::Test
{
protected:
    ShellWindowTest() { WindowFullscreenManager::setWindowService(service.get()); }
    // Runs before the members are destroyed, so the static manager is not left pointing at a
    // deleted service when the next test starts.
    ~ShellWindowTest() override { WindowFullscreenManager::setWindowService(nullptr); }

    // Has to stay declared before the service, which is built on it and must be destroyed first.
    FakeWindowManager manager;
    std::unique_ptr<WindowService> service = std::make_unique<WindowService>(manager);
};

TEST_F(ShellWindowTest, setUp_eachNewShell_maximizesWindowAndShowsSidePanel)
{
    state::Container container;
    container.overrideWithValue(trayServiceProvider, std::make_shared<TrayService>());

    for (int signIn = 0; signIn < 2; ++signIn) {
        // Forgets the first round's requests, so that the second shell has to ask for the
        // maximizing itself. Its side panel also starts out visible, although the first round
        // ended with it hidden.
        manager.calls.clear();
        shell::NavigationShellModel model;
        model.attach(container);

        EXPECT_EQ(manager.calls, QStringList{"maximize"});
        EXPECT_TRUE(model.sidePanelVisible());
        model.toggleSidePanel();
        EXPECT_FALSE(model.sidePanelVisible());
    }
}

TEST_F(ShellWindowTest, setUp_withoutWindow_setsUpWithoutMaximizing)
{
    // Undoes what the fixture's constructor registered, as if no window existed.
    WindowFullscreenManager::setWindowService(nullptr);
    state::Container container;
    container.overrideWithValue(trayServiceProvider, std::make_shared<TrayService>());
    shell::NavigationShellModel model;
    model.attach(container);

    EXPECT_TRUE(manager.calls.isEmpty());
}

struct TrayActionCase
{
    const char *name;
    bool minimized;
    void (TrayWindow::*action)();
    QStringList expected;
};

TEST_F(ShellWindowTest, windowTray_action_asksWindowManager)
{
    const TrayActionCase cases[] = {
        {"show restores a minimized window first", true, &TrayWindow::show, {"restore", "show"}},
        {"show", false, &TrayWindow::show, {"show"}},
        {"focus", false, &TrayWindow::focus, {"focus"}},
        {"destroy closes the window", false, &TrayWindow::destroy, {"close"}},
    };
    for (const TrayActionCase &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        manager.calls.clear();
        // Set before the action, because it decides whether show is preceded by a restore.
        manager.minimized = testCase.minimized;
        shell::WindowTray tray(service.get());

        (tray.*testCase.action)();

        EXPECT_EQ(manager.calls, testCase.expected);
    }
}

// The "exit_app" action keeps the tray window after the shell and may outlive the window.
TEST_F(ShellWindowTest, windowTray_windowGone_doesNothing)
{
    shell::WindowTray tray(service.get());
    // Destroys the service while the tray still exists. The fake manager lives on, so its list can
    // show that no request arrived.
    service.reset();

    tray.show();
    tray.focus();
    tray.destroy();

    EXPECT_TRUE(manager.calls.isEmpty());
}

TEST_F(ShellWindowTest, windowCaption_eachOperation_reachesTheWindowManager)
{
    WindowCaption caption;

    // The same call twice gives "maximize" and then "unmaximize", as the second one meets a window
    // that is already maximized.
    caption.toggleMaximized();
    caption.toggleMaximized();
    caption.startMove();
    caption.startResize(Qt::RightEdge | Qt::BottomEdge);
    caption.minimize();
    caption.close();

    // The edges are recorded as a number: right is 4 and bottom is 8 in Qt, so the entry reads
    // "startResize 12".
    EXPECT_EQ(manager.calls,
        (QStringList {"maximize", "unmaximize", "startMove",
            QStringLiteral("startResize %1").arg((Qt::RightEdge | Qt::BottomEdge).toInt()), "minimize", "close"}));
}

} // namespace
