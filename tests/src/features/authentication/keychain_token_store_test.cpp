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
    EXPECT_FALSE(runTask(store.read()));
    runTask(store.remove());
}
