/*
 * Checks on a shown QWindow that the watch signals when its window is minimised and again when it
 * is hidden, while another window coming to the front leaves the count at zero.
 */
#include "features/replay/application/background_watch.h"

#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QSignalSpy>
#include <QWindow>

namespace {

using tolvex::replay::BackgroundWatch;
using tolvex::testing::waitUntil;

TEST(BackgroundWatchTest, minimisedOrHiddenWindow_isTheBackground_focusLossIsNot)
{
    QWindow window;
    window.resize(320, 180);
    window.show();
    BackgroundWatch watch;
    watch.setWindow(&window);
    QSignalSpy background(&watch, &BackgroundWatch::wentToBackground);

    QWindow other;
    other.show();
    other.requestActivate();
    QCoreApplication::processEvents();
    EXPECT_EQ(background.count(), 0) << "another window in front";

    window.showMinimized();
    ASSERT_TRUE(waitUntil([&] { return background.count() == 1; }));

    // Waiting for Windowed makes the hide start from a restored window, so the second signal
    // belongs to hide().
    window.showNormal();
    ASSERT_TRUE(waitUntil([&] { return window.visibility() == QWindow::Windowed; }));
    window.hide();
    EXPECT_TRUE(waitUntil([&] { return background.count() == 2; }));
}

} // namespace
