/*
 * Runs the inhibitor against a fake screen saver service on the session bus and checks that an
 * inhibition ends once it is no longer wanted. The bus answers later, so the tests wait for the
 * server's state instead of reading it right after setAwake(). SetUp fails a test when there is no
 * session bus to connect to.
 */
#include "features/replay/application/screen_saver_inhibitor.h"

#include "fake_screen_saver.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace {

using tolvex::replay::ScreenSaverInhibitor;
using tolvex::testing::waitUntil;

class ScreenSaverInhibitorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
        ASSERT_TRUE(server.start());
    }

    FakeScreenSaver server;
};

TEST_F(ScreenSaverInhibitorTest, awakeThenNot_inhibitsOnceAndLiftsIt)
{
    ScreenSaverInhibitor inhibitor(QDBusConnection::sessionBus(), QStringLiteral("TolvexIoT"), QStringLiteral("replay"));
    inhibitor.setAwake(true);
    inhibitor.setAwake(true);
    ASSERT_TRUE(waitUntil([&] { return server.inhibitions().size() == 1; }));
    EXPECT_EQ(server.lastApplication(), QStringLiteral("TolvexIoT"));
    inhibitor.setAwake(false);
    ASSERT_TRUE(waitUntil([&] { return server.inhibitions().isEmpty(); }));
    // Counted at the end, when a second request from the repeated setAwake(true) would have had
    // time to arrive.
    EXPECT_EQ(server.inhibitCalls(), 1);
}

TEST_F(ScreenSaverInhibitorTest, notWantedBeforeTheCookieCame_isLiftedWhenItComes)
{
    ScreenSaverInhibitor inhibitor(QDBusConnection::sessionBus(), QStringLiteral("TolvexIoT"), QStringLiteral("replay"));
    inhibitor.setAwake(true);
    inhibitor.setAwake(false);
    // Once the service has handed out the cookie, the inhibitor lifts it at once.
    EXPECT_TRUE(waitUntil([&] { return server.inhibitCalls() == 1 && server.inhibitions().isEmpty(); }));
}

TEST_F(ScreenSaverInhibitorTest, destroyedWhileAwake_liftsTheInhibition)
{
    {
        // The inner scope destroys the inhibitor while it is awake; the server outlives it and can
        // show the release.
        ScreenSaverInhibitor inhibitor(
            QDBusConnection::sessionBus(), QStringLiteral("TolvexIoT"), QStringLiteral("replay"));
        inhibitor.setAwake(true);
        ASSERT_TRUE(waitUntil([&] { return server.inhibitions().size() == 1; }));
    }
    EXPECT_TRUE(waitUntil([&] { return server.inhibitions().isEmpty(); }));
}

} // namespace
