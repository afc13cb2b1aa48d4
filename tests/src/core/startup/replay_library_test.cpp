#include "core/startup/replay_library.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <memory>
#include <optional>

namespace {

using tolvex::startup::initializeReplayPlayerLibrary;

TEST(ReplayLibrary, initializeReplayPlayerLibrary_installedLibrary_succeeds)
{
    EXPECT_EQ(initializeReplayPlayerLibrary(), QString());
}

TEST(ReplayLibrary, initializeReplayPlayerLibrary_installedLibrary_answersSuccessOnContextThread)
{
    QObject context;
    std::optional<QString> answer;
    initializeReplayPlayerLibrary(&context, [&](const QString &error) {
        EXPECT_EQ(QThread::currentThread(), context.thread());
        answer = error;
    });
    // The library loads on a worker: the answer never comes before the event loop runs.
    EXPECT_FALSE(answer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 30'000));
    EXPECT_EQ(*answer, QString());
}

TEST(ReplayLibrary, initializeReplayPlayerLibrary_contextGoneFirst_dropsAnswer)
{
    bool answered = false;
    auto context = std::make_unique<QObject>();
    initializeReplayPlayerLibrary(context.get(), [&](const QString &) { answered = true; });
    context.reset();
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(30'000));
    // Whatever the worker queued has been delivered by now.
    QTest::qWait(50);
    EXPECT_FALSE(answered);
}

} // namespace
