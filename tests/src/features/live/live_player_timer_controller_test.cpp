// The watching-time countdown on virtual time.
#include "core/state/container.h"
#include "features/live/application/live_player_timer_controller.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace tolvex::live {
namespace {

using State = LivePlayerTimerState;

// The container runs on a virtual clock, so time passes only when a test advances it and ten
// minutes of countdown take no real waiting.
class LivePlayerTimerControllerTest : public ::testing::Test
{
protected:
    /// Watches the channel's countdown as a cell does and lets its start run.
    void watch(const devices::LiveKey &key)
    {
        m_watches.push_back(m_container.listen(livePlayerTimerControllerProvider(key), [](const State &) {}));
        m_clock->runNextTurn();
    }
    State state(const devices::LiveKey &key = kKey) { return m_container.read(livePlayerTimerControllerProvider(key)); }
    LivePlayerTimerController &controller(const devices::LiveKey &key = kKey)
    {
        return m_container.notifier(livePlayerTimerControllerProvider(key));
    }

    // Static, because a default argument such as the one of state() cannot name a non-static
    // member.
    static inline const devices::LiveKey kKey{1, QStringLiteral("862030000041024")};
    std::shared_ptr<state::VirtualClock> m_clock = std::make_shared<state::VirtualClock>();
    // Members are initialized in the order of their declaration, so the clock has to stand above
    // the container that takes it.
    state::Container m_container{m_clock};
    // Declared last and so destroyed first: the subscriptions end while their container still
    // exists.
    std::vector<state::Subscription> m_watches;
};

// Zero is reached after 600 s but is not yet the expiry, which takes one more full tick: at
// 600.999 s the timer is still unexpired, at 601 s it is expired.
TEST_F(LivePlayerTimerControllerTest, create_countsDownEverySecond_expiresOneTickAfterZero)
{
    watch(kKey);
    EXPECT_EQ(state(), (State{600s, 600s, false}));
    m_clock->advance(1s);
    EXPECT_EQ(state(), (State{600s, 599s, false}));
    m_clock->advance(599s);
    EXPECT_EQ(state(), (State{600s, 0s, false}));
    m_clock->advance(999ms);
    EXPECT_FALSE(state().isExpired);
    m_clock->advance(1ms);
    EXPECT_EQ(state(), (State{600s, 0s, true}));
    // An expired timer no longer ticks.
    EXPECT_EQ(m_clock->pendingCount(), 0u);
}

// After 1.5 s and 0.7 s the clock stands at 2.2 s, so two whole seconds are gone and 598 remain.
// The last 0.8 s brings it to exactly 3 s, which counts as the third.
TEST_F(LivePlayerTimerControllerTest, ticks_lateTicks_doNotDrift)
{
    watch(kKey);
    // Time jumps in uneven steps; the countdown follows the clock, not the number of steps.
    m_clock->advance(1500ms);
    m_clock->advance(700ms);
    EXPECT_EQ(state().remaining, 598s);
    m_clock->advance(800ms);
    EXPECT_EQ(state().remaining, 597s);
}

// One case: act runs ten seconds into a 600 s countdown, expected is the state right after it, and
// ticking tells whether one more second changes that state.
struct Transition
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores, as GoogleTest demands.
    const char *name;
    std::function<void(LivePlayerTimerController &, state::VirtualClock &)> act;
    State expected;
    bool ticking;
};

// Takes WithParamInterface instead of TestWithParam, which would bring in a second Test base
// beside the fixture's.
class LivePlayerTimerTransitionTest : public LivePlayerTimerControllerTest,
                                      public ::testing::WithParamInterface<Transition>
{
};

TEST_P(LivePlayerTimerTransitionTest, act_fromCountingAfterTenSeconds_givesState)
{
    watch(kKey);
    m_clock->advance(10s);
    GetParam().act(controller(), *m_clock);
    EXPECT_EQ(state(), GetParam().expected) << state().toString().toStdString();
    // Compared with the state after act, not with expected, so the check finds both a countdown
    // that stopped and one that should have stopped but still runs.
    const State before = state();
    m_clock->advance(1s);
    EXPECT_EQ(state() != before, GetParam().ticking);
}

// The new duration restarts the count at 5 s, so the ten seconds already gone do not matter: five
// ticks reach zero and the sixth expires the timer.
const auto expire = [](LivePlayerTimerController &timer, state::VirtualClock &clock) {
    timer.setDuration(5s);
    clock.advance(6s);
};

// A duration of zero means no limit. Setting it stops the count but leaves the 590 s remaining in
// the state, whereas cancel clears both values.
INSTANTIATE_TEST_SUITE_P(Transitions, LivePlayerTimerTransitionTest,
    ::testing::Values(
        Transition{"sameDuration_changesNothing",
            [](auto &timer, auto &) { timer.setDuration(600s); }, {600s, 590s, false}, true},
        Transition{"fiveMinutes_restartsAtFiveMinutes",
            [](auto &timer, auto &) { timer.setDuration(300s); }, {300s, 300s, false}, true},
        Transition{"zero_stopsUnlimited",
            [](auto &timer, auto &) { timer.setDuration(0s); }, {0s, 590s, false}, false},
        Transition{"cancel_makesUnlimited",
            [](auto &timer, auto &) { timer.cancel(); }, {0s, 0s, false}, false},
        Transition{"reset_restartsFromFullDuration",
            [](auto &timer, auto &) { timer.reset(); }, {600s, 600s, false}, true},
        Transition{"resetWhenUnlimited_doesNotCount",
            [](auto &timer, auto &) {
                timer.cancel();
                // Reset starts from the stored duration, which cancel has made zero, so there is
                // nothing to count.
                timer.reset();
            },
            {0s, 0s, false}, false},
        Transition{"expiry_stopsTicking", expire, {5s, 0s, true}, false},
        Transition{"setDurationWhileExpired_keepsExpiry",
            [](auto &timer, auto &clock) {
                expire(timer, clock);
                // On an expired timer this only stores the new duration; the expiry stays until a
                // reset.
                timer.setDuration(120s);
            },
            {120s, 0s, true}, false},
        Transition{"resetAfterExpiry_countsTheNewDuration",
            [](auto &timer, auto &clock) {
                expire(timer, clock);
                timer.setDuration(120s);
                // Clears the expiry and starts from the 120 s stored just before, not from the 5 s
                // that ran out.
                timer.reset();
            },
            {120s, 120s, false}, true},
        Transition{"resetAfterExpiryWithZero_isUnlimited",
            [](auto &timer, auto &clock) {
                expire(timer, clock);
                timer.setDuration(0s);
                timer.reset();
            },
            {0s, 0s, false}, false}),
    [](const auto &info) { return std::string(info.param.name); });

// The first channel is watched for 3 + 1 s and the second for 1 s only, which leaves 596 s and 599
// s. Both keys share one device, so the channel alone keeps them apart.
TEST_F(LivePlayerTimerControllerTest, channels_countIndependently_andEndWithTheirWatchers)
{
    const devices::LiveKey other{2, kKey.imei};
    watch(kKey);
    m_clock->advance(3s);
    watch(other);
    m_clock->advance(1s);
    EXPECT_EQ(state(kKey).remaining, 596s);
    EXPECT_EQ(state(other).remaining, 599s);

    m_watches.clear();
    // Gives the discarding its turn, and a countdown left running the chance to tick.
    m_clock->advance(1s);
    // Discarded, a countdown leaves no timer behind; a new one starts again from 600 s.
    EXPECT_FALSE(m_container.contains(livePlayerTimerControllerProvider(kKey)));
    EXPECT_EQ(m_clock->pendingCount(), 0u);
    watch(kKey);
    EXPECT_EQ(state(kKey).remaining, 600s);
}

// Durations are written as hours without padding, two-digit minutes and seconds, and six decimals:
// 600 s reads 0:10:00.000000.
TEST(LivePlayerTimerStateTest, toString_namesEveryField)
{
    EXPECT_EQ((State{600s, 59s, false}).toString(),
        QStringLiteral("LivePlayerTimerState(duration: 0:10:00.000000, remaining: 0:00:59.000000, isExpired: false)"));
}

} // namespace
} // namespace tolvex::live
