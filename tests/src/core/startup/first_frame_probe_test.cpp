#include "core/startup/first_frame_probe.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <atomic>

namespace {

using tolvex::startup::FirstFrameProbe;

// A window that draws a new frame for every update; the probe tells of one frame, the first
// whose scene was synchronised after arm().
TEST(FirstFrameProbe, arm_framesBeforeAndAfter_tellsOnceOfFirstFrameAfterArm)
{
    QQuickView window;
    window.resize(200, 100);
    FirstFrameProbe probe(window);
    std::atomic<int> shown = 0;
    QObject::connect(&probe, &FirstFrameProbe::shown, &probe, [&] { ++shown; }, Qt::DirectConnection);
    int swapped = 0;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] { ++swapped; }, Qt::QueuedConnection);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return swapped > 0; }));
    window.update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return swapped > 1; }));
    EXPECT_EQ(shown, 0);

    probe.arm();
    window.update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown > 0; }));
    const int reportedAt = swapped;
    window.update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return swapped > reportedAt; }));
    probe.arm();
    window.update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return swapped > reportedAt + 1; }));

    EXPECT_EQ(shown, 1);
}

} // namespace
