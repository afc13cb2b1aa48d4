#include "core/startup/first_frame_probe.h"

#include <gtest/gtest.h>

#include <QMutex>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

namespace {

using tolvex::startup::FirstFrameProbe;

QMutex linesMutex;
QStringList probeLines;

void collectStartupLines(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (context.category && QByteArrayView(context.category) == "tolvex.startup") {
        const QMutexLocker lock(&linesMutex);
        probeLines.append(message);
    }
}

QStringList lines()
{
    const QMutexLocker lock(&linesMutex);
    return probeLines;
}

// A window that draws a new frame for every update; the probe reports one frame, the first
// whose scene was synchronised after arm().
TEST(FirstFrameProbe, arm_framesBeforeAndAfter_reportsOneLineForFirstFrameAfterArm)
{
    QLoggingCategory::setFilterRules(QStringLiteral("tolvex.startup.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(collectStartupLines);
    QQuickView window;
    window.resize(200, 100);
    FirstFrameProbe probe(window, QStringLiteral("test screen"));
    int swapped = 0;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] { ++swapped; }, Qt::QueuedConnection);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return swapped > 0; }));
    window.update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return swapped > 1; }));
    EXPECT_TRUE(lines().isEmpty());

    probe.arm();
    window.update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lines().isEmpty(); }));
    const int reportedAt = swapped;
    window.update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return swapped > reportedAt; }));
    probe.arm();
    window.update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return swapped > reportedAt + 1; }));

    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    EXPECT_EQ(lines(), QStringList{QStringLiteral("first frame shown: test screen")});
}

} // namespace
