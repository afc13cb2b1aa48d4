/*
 * Builds the state a live player test starts from: the player factory is replaced by a fake, then
 * a login goes through the auth controller and SetUp waits until a session exists. After that a
 * test adds channels with select, holds a subscription from watch, and reads the outcome through
 * player or hasPlayer.
 */
#pragma once

// A signed-in session against the local hub with fake live players, for the tests of the live
// player holders and of the views that show them.
#include "fake_live_player.h"

#include "features/live/application/live_channel_selection.h"
#include "features/live/application/live_player_controller.h"
#include "src/features/authentication/session_fixture.h"
#include "support/run_task.h"

namespace tolvex::live {

inline const QString kLivePath = QStringLiteral("/gps/v2/openapi/video/live");
inline const QString kImei = QStringLiteral("862030000041024");
inline const devices::LiveKey kKey{2, kImei};
using PlayerValue = state::AsyncValue<std::shared_ptr<LivePlayer>>;

class LiveSessionFixture : public tolvex::testing::SessionFixture
{
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        // Overridden before the first listen, so nothing can pick up another factory. The
        // container shares m_factory, so a test can inspect the same fake.
        container.overrideWithValue(livePlayerFactoryProvider, std::shared_ptr<LivePlayerFactory>(m_factory));
        // Held in a member so the auth state stays watched for the whole test.
        m_session = container.listen(auth::authControllerProvider, [](const auth::AuthController::Session &) {});
        // Login waits until the initial session state is no longer loading.
        ASSERT_TRUE(tolvex::testing::waitUntil([&] { return !container.read(auth::authControllerProvider).isLoading(); }));
        container.notifier(auth::authControllerProvider).login(QStringLiteral("demo"), QStringLiteral("demo1234"));
        ASSERT_TRUE(tolvex::testing::waitUntil([&] {
            const auto session = container.read(auth::authControllerProvider);
            return session.isData() && session.value();
        }));
    }
    void select(const devices::LiveKey &key)
    {
        container.notifier(deviceChannelSelectedControllerProvider).add(key.imei, {key.channelId, QString()});
    }
    /// A view's watch of the key's player.
    state::Subscription watch(const devices::LiveKey &key = kKey)
    {
        return container.listen(livePlayerControllerProvider(key), [](const PlayerValue &) {});
    }
    PlayerValue player(const devices::LiveKey &key = kKey) { return container.read(livePlayerControllerProvider(key)); }
    bool hasPlayer(const devices::LiveKey &key = kKey)
    {
        // Data holding a null pointer counts as no player, as do loading and error.
        const PlayerValue value = player(key);
        return value.isData() && value.value();
    }

    std::shared_ptr<testing::FakeLivePlayerFactory> m_factory = std::make_shared<testing::FakeLivePlayerFactory>();
    state::Subscription m_session;
};

} // namespace tolvex::live
