#include "features/authentication/application/keychain_token_store.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using tolvex::auth::KeychainTokenStore;
using tolvex::testing::runTask;

// Runs against the secrets service that with_unlocked_keyring.sh starts.
TEST(KeychainTokenStoreTest, writeReadRemove_secretsService_keepsTokenInTheStore)
{
    const QString service = QStringLiteral("TolvexIoTTest");
    KeychainTokenStore store(service);
    runTask(store.remove());
    EXPECT_FALSE(runTask(store.read()));

    runTask(store.write(QStringLiteral("t\u00f6ken 1")));
    EXPECT_FALSE(store.inMemory());
    // Another store object reads what the first wrote: it lives in the service, not in memory.
    KeychainTokenStore second(service);
    EXPECT_EQ(runTask(second.read()), QStringLiteral("t\u00f6ken 1"));

    runTask(second.remove());
    EXPECT_FALSE(runTask(KeychainTokenStore(service).read()));
}

// The credential store runs its jobs one at a time in order, so a change queued between two
// reads shows whether the second read went to the store again.
TEST(KeychainTokenStoreTest, read_severalAtOnceAndLater_readsTheServiceOnceForTheRun)
{
    const QString service = QStringLiteral("TolvexIoTTestOnce");
    KeychainTokenStore elsewhere(service);
    runTask(elsewhere.write(QStringLiteral("first")));

    KeychainTokenStore store(service);
    std::optional<QString> early;
    std::optional<QString> late;
    auto readInto = [](KeychainTokenStore &from, std::optional<QString> &into) -> tolvex::state::Task<void> {
        into = co_await from.read();
    };
    tolvex::state::Task<void> earlyRead = readInto(store, early);
    earlyRead.start([](std::exception_ptr) {});
    tolvex::state::Task<void> change = elsewhere.write(QStringLiteral("changed behind the store"));
    change.start([](std::exception_ptr) {});
    tolvex::state::Task<void> lateRead = readInto(store, late);
    lateRead.start([](std::exception_ptr) {});
    ASSERT_TRUE(tolvex::testing::waitUntil([&] { return early && late; }));
    EXPECT_EQ(early, QStringLiteral("first"));
    EXPECT_EQ(late, QStringLiteral("first"));
    EXPECT_EQ(runTask(store.read()), QStringLiteral("first"));

    // Its own writes and removes reach both the service and what it answers.
    runTask(store.write(QStringLiteral("second")));
    EXPECT_EQ(runTask(store.read()), QStringLiteral("second"));
    EXPECT_EQ(runTask(KeychainTokenStore(service).read()), QStringLiteral("second"));
    runTask(store.remove());
    EXPECT_FALSE(runTask(store.read()));
    EXPECT_FALSE(runTask(KeychainTokenStore(service).read()));
}

// A read after a prefetch answers what the prefetch found, queued before the change, rather than
// asking the service again.
TEST(KeychainTokenStoreTest, read_afterPrefetch_joinsThePrefetchedRead)
{
    const QString service = QStringLiteral("TolvexIoTTestPrefetch");
    KeychainTokenStore elsewhere(service);
    runTask(elsewhere.write(QStringLiteral("first")));

    KeychainTokenStore store(service);
    store.prefetch();
    store.prefetch();
    tolvex::state::Task<void> change = elsewhere.write(QStringLiteral("changed behind the store"));
    change.start([](std::exception_ptr) {});
    EXPECT_EQ(runTask(store.read()), QStringLiteral("first"));
    EXPECT_EQ(runTask(KeychainTokenStore(service).read()), QStringLiteral("changed behind the store"));
    runTask(store.remove());
}
