/*
 * Checks that, with no session bus to reach, the token store falls back to its own memory without
 * an error: it answers what it wrote itself, while another store of the same service finds
 * nothing.
 */
#include "features/authentication/application/keychain_token_store.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using tolvex::auth::KeychainTokenStore;
using tolvex::testing::runTask;

TEST(KeychainTokenStoreTest, readWrite_noSessionBus_keepsTokenInMemoryWithoutError)
{
    KeychainTokenStore store(QStringLiteral("TolvexIoTTest"));

    EXPECT_FALSE(runTask(store.read()));
    runTask(store.write(QStringLiteral("token 1")));
    EXPECT_EQ(runTask(store.read()), QStringLiteral("token 1"));
    EXPECT_FALSE(runTask(KeychainTokenStore(QStringLiteral("TolvexIoTTest")).read()))
        << "the token lives in the memory of the store that wrote it";
    runTask(store.remove());
    EXPECT_FALSE(runTask(store.read()));
}
