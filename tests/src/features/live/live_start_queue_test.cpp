#include "features/live/application/live_start_queue.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <memory>

using tolvex::live::LiveStartQueue;

// Starts queued together run in order, each in its own pass: what was posted by one start (a
// frame, say) runs before the next start. A start whose player is gone never runs.
TEST(LiveStartQueueTest, startsQueuedTogether_runOnePerPassInOrder_notForAPlayerGone)
{
    LiveStartQueue queue;
    QObject first;
    auto gone = std::make_unique<QObject>();
    QObject last;
    QStringList started;
    bool postedByPreviousRan = true;
    bool eachAfterThePrevious = true;
    const auto startOf = [&](const QString &name) {
        return [&, name] {
            eachAfterThePrevious = eachAfterThePrevious && postedByPreviousRan;
            started.append(name);
            postedByPreviousRan = false;
            QMetaObject::invokeMethod(&queue, [&] { postedByPreviousRan = true; }, Qt::QueuedConnection);
        };
    };
    queue.enqueue(&first, startOf("first"));
    queue.enqueue(gone.get(), startOf("gone"));
    queue.enqueue(&last, startOf("last"));
    EXPECT_TRUE(started.isEmpty()) << "nothing starts within the call";
    gone.reset();

    ASSERT_TRUE(tolvex::testing::waitUntil([&] { return started.size() == 2; }, 10'000));
    queue.enqueue(&first, startOf("again"));
    ASSERT_TRUE(tolvex::testing::waitUntil([&] { return started.size() == 3; }, 10'000));
    EXPECT_EQ(started, (QStringList{"first", "last", "again"}));
    EXPECT_TRUE(eachAfterThePrevious);
}
