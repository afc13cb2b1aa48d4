#pragma once

#include "core/constant/localization/generated/l10n.h"
#include "core/state/container.h"
#include "features/authentication/application/auth_controller.h"
#include "features/devices/application/wall_clock.h"
#include "src/features/authentication/session_fixture.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace tolvex::testing {

/// A wall clock that shows what the test sets.
class FixedWallClock final : public devices::WallClock
{
public:
    qint64 epochMilliseconds() const override { return now; }
    qint64 now = 1'765'000'000'000;
};

/// The fixture's customers with what the tests rely on.
namespace fleet {
/// "Bosphorus Logistics": more than 50 devices, so its first page is not its full list.
inline const QString kBigCustomer = QStringLiteral("C0003");
/// "Fixture Edge Cases": the records that only edge cases need (tools/testhub/README.md).
inline const QString kEdgeCustomer = QStringLiteral("C9001");
/// "Empty Fleet": no devices.
inline const QString kEmptyCustomer = QStringLiteral("C9002");
/// The IMEIs of the edge customer's devices, in list order.
inline QString edgeImei(int n)
{
    static const QStringList imeis{"862030000091003", "862030000091011", "862030000091029",
                                   "862030000091037", "862030000091045", "862030000091052",
                                   "862030000091060", "862030000091078"};
    return imeis.at(n);
}
inline const QString kDevicePage = QStringLiteral("/gps/v2/openapi/device/page");
inline const QString kDeviceList = QStringLiteral("/gps/v2/openapi/device/list");
inline const QString kShadows = QStringLiteral("/gps/v2/openapi/device/shadow/customer");
inline const QString kExpandInfo = QStringLiteral("/gps/v2/openapi/device/expand/info");
inline const QString kVideoNodes = QStringLiteral("/gps/v2/openapi/video/nodes");
} // namespace fleet

/// A container on a virtual clock whose service client talks to a local hub, signed in as the
/// fixture's demo account. The network runs on the event loop; the state holders' timers only
/// when the test moves the clock.
class FleetFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { S::load(LocaleId{"en", std::nullopt, "US"}); }

    void SetUp() override
    {
        ASSERT_TRUE(hub.listen(0));
        useLocalHub(container, hub, store);
        container.overrideWithValue(devices::wallClockProvider, std::shared_ptr<const devices::WallClock>(wallClock));
        signIn(QStringLiteral("demo"), QStringLiteral("demo1234"));
    }

    /// Runs the event loop and the clock's current turn until done holds; false on time-out.
    bool settle(const std::function<bool()> &done)
    {
        return waitUntil([&] {
            clock->runNextTurn();
            return done();
        });
    }
    /// Moves the virtual clock on by step, then lets what that started run to its end (done).
    bool advance(state::Duration step, const std::function<bool()> &done)
    {
        clock->advance(step);
        return settle(done);
    }

    /// Moves the clock through the default retries of a failing holder until failed holds (its
    /// last retry failed); false when it never does.
    bool retriesSpent(const std::function<bool()> &failed)
    {
        using namespace std::chrono_literals;
        for (int round = 0; round < 40; ++round) {
            // Until the answer has come and its retry is set, the holder waits on the network.
            if (!settle([&] { return failed() || clock->pendingCount() > 0; }))
                return false;
            if (failed())
                return true;
            clock->advance(6400ms);
        }
        return false;
    }

    /// For a whole view, where other timers of the clock are pending too (retries, delays):
    /// virtual time flows, 100 ms a turn of the event loop, until done holds; the network runs in
    /// real time meanwhile, so every request gets its answer.
    bool settleWhileTimeFlows(const std::function<bool()> &done)
    {
        using namespace std::chrono_literals;
        return waitUntil([&] {
            if (done())
                return true;
            clock->advance(100ms);
            return false;
        }, 30'000);
    }

    void signIn(const QString &user, const QString &password)
    {
        m_session = container.listen(auth::authControllerProvider, [](const auth::AuthController::Session &) {});
        ASSERT_TRUE(settle([&] { return !container.read(auth::authControllerProvider).isLoading(); }));
        container.notifier(auth::authControllerProvider).login(user, password);
        ASSERT_TRUE(settle([&] {
            const auto session = container.read(auth::authControllerProvider);
            return session.isData() && session.value();
        }));
    }
    void signOut()
    {
        container.notifier(auth::authControllerProvider).logout();
        ASSERT_TRUE(settle([&] {
            const auto session = container.read(auth::authControllerProvider);
            return session.isData() && !session.value();
        }));
    }
    int requests(const QString &path) const { return requestCount(hub, path); }

    testhub::TestHub hub;
    std::shared_ptr<auth::MemoryTokenStore> store = std::make_shared<auth::MemoryTokenStore>();
    std::shared_ptr<state::VirtualClock> clock = std::make_shared<state::VirtualClock>();
    std::shared_ptr<FixedWallClock> wallClock = std::make_shared<FixedWallClock>();
    state::Container container{clock};

private:
    state::Subscription m_session;
};

/// Every value a watch received, the current one first.
template<class T>
struct Recorded
{
    QList<T> values;
    state::Subscription subscription;
    const T &last() const { return values.back(); }
};

template<class P>
std::unique_ptr<Recorded<typename P::Value>> record(state::Container &container, const P &provider)
{
    auto recorded = std::make_unique<Recorded<typename P::Value>>();
    auto *values = &recorded->values;
    recorded->subscription = container.listen(
        provider, [values](const typename P::Value &value) { values->append(value); }, true);
    return recorded;
}

} // namespace tolvex::testing
