/*
 * Drives a state container through its rules for computing, retrying, notifying and discarding
 * holders, on a virtual clock except for one test that fetches over HTTP. A test declares
 * providers, subscribes through the container, then moves the clock or changes `input` and checks
 * values, computation counts and what the watchers heard. Changes and invalidations mark a holder
 * stale, and a later turn of the clock recomputes it or drops it if nobody holds it. Checks placed
 * before runNextTurn() or advance() therefore pin what happens at once, and those after it what a
 * turn brings. Gate holds a computation at a chosen point, and Started runs a task outside any
 * holder.
 */
#include "core/state/container.h"
#include "input_notifier.h"
#include "support/debug_lines.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHttpServer>
#include <QNetworkAccessManager>

#include <stdexcept>

using namespace std::chrono_literals;
using namespace tolvex::state;

namespace {

/// Counts computations and clean-ups of the holders a test declares.
struct Counters
{
    int computed = 0;
    int disposed = 0;
};

// GoogleTest builds a new fixture for each test, so no holder or clock time carries over.
// Subscriptions are locals of the test body and so end before the container does.
class StateTest : public ::testing::Test
{
protected:
    // Must stay declared above `container`, whose initializer uses it; members are initialized in
    // declaration order.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    Container container{clock};
    // The tests count on its value starting at 0: a source computing `base * 10` first delivers 0.
    NotifierProvider<InputNotifier> input;

    // Goes through the controller, so direct watchers of `input` hear a new value before this
    // returns, while holders computed from it wait for a turn or a read.
    void setInput(int value) { container.notifier(input).set(value); }
};

Task<int> failWith(std::exception_ptr error)
{
    std::rethrow_exception(error);
    // Never reached, but needed: without a co_return the function would be no coroutine, and the
    // error would be thrown by the plain call instead of from inside the task.
    co_return 0;
}

/// An answer the test lets through by hand, at a moment of its choosing (before a turn ran).
class Gate
{
public:
    // Keeps one handle only, so a second computation waiting at the same time would replace the
    // first, which open() could then no longer resume. The awaiter refers to the gate, so the gate
    // has to outlive the wait.
    auto wait()
    {
        struct Awaiter
        {
            Gate &gate;
            // Suspends without exception, so a computation never slips past the gate before open()
            // is called.
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> awaiting) { gate.m_waiting = awaiting; }
            void await_resume() const noexcept {}
        };
        return Awaiter{*this};
    }
    bool waiting() const { return bool(m_waiting); }
    // Empties the handle before resuming, because the resumed code may reach wait() again and
    // store a new one that must not be wiped afterwards. Needs a suspended waiter whose frame
    // still exists: resuming an empty handle is undefined behaviour.
    void open() { std::exchange(m_waiting, {}).resume(); }

private:
    std::coroutine_handle<> m_waiting;
};

/// Runs task with nobody awaiting it and keeps its result.
template<class T>
class Started
{
public:
    // The wrapper coroutine made here writes into m_result by reference, so the object has to stay
    // in place while the task is unfinished.
    explicit Started(Task<T> task)
        : m_task(keep(std::move(task), m_result))
    {
        // The error is dropped: a task that fails never reaches the emplace in keep(), and
        // result() simply stays empty.
        m_task.start([](std::exception_ptr) {});
    }
    const std::optional<T> &result() const { return m_result; }

private:
    // Takes the task by value so that the coroutine frame owns it for as long as it is awaited.
    static Task<void> keep(Task<T> task, std::optional<T> &result) { result.emplace(co_await std::move(task)); }
    // Declared above m_task, whose initializer passes it by reference; this also makes it outlive
    // the task on destruction.
    std::optional<T> m_result;
    Task<void> m_task;
};

TEST(RetryPolicyTest, defaultRetryPolicy_nthRetry_doublesFrom200msUpTo6400msAndStopsAfterTen)
{
    // The wait is 200ms doubled per retry: the sixth gives 200 * 32 = 6400ms, the seventh would
    // give 12800ms but is capped at 6400ms. Retry 10 is the last with a wait, and 11 yields none.
    const struct
    {
        int retry;
        std::optional<std::chrono::milliseconds> wait;
    } cases[] = {{1, 200ms}, {2, 400ms}, {3, 800ms}, {4, 1600ms}, {5, 3200ms}, {6, 6400ms},
                 {7, 6400ms}, {10, 6400ms}, {11, std::nullopt}};
    for (const auto &c : cases)
        EXPECT_EQ(defaultRetryPolicy(c.retry, nullptr), c.wait) << "retry " << c.retry;
}

TEST_F(StateTest, retry_failingComputation_followsScheduleReadsLoadingAndShowsErrorAfterLastRetry)
{
    Counters counters;
    AsyncProvider<int> failing([&counters](Ref &) {
        ++counters.computed;
        return failWith(std::make_exception_ptr(std::runtime_error("offline")));
    });
    // Listening starts the first computation at once, which is why the count is 1 before the clock
    // has moved.
    Subscription watch = container.listen(failing, [](const AsyncValue<int> &) {});
    ASSERT_EQ(counters.computed, 1);
    // One wait per retry; together they come to 38.2s.
    const std::chrono::milliseconds waits[] = {200ms, 400ms, 800ms, 1600ms, 3200ms,
                                               6400ms, 6400ms, 6400ms, 6400ms, 6400ms};
    for (int retry = 0; retry < 10; ++retry) {
        // While a retry is still due the failure is not shown: readers see loading until the
        // policy gives up.
        EXPECT_TRUE(container.read(failing).isLoading()) << "before retry " << retry + 1;
        // Stops one millisecond short, then takes the last step, so a retry that comes early or
        // late fails the test. For the first wait: 199ms leaves the count at 1, 200ms makes it 2.
        clock->advance(waits[retry] - 1ms);
        EXPECT_EQ(counters.computed, retry + 1);
        clock->advance(1ms);
        EXPECT_EQ(counters.computed, retry + 2);
    }
    const AsyncValue<int> last = container.read(failing);
    EXPECT_TRUE(last.isError());
    EXPECT_EQ(last.errorText(), "offline");
    // Far longer than the largest wait of 6.4s, so a further retry would show up in the count: 1
    // first run + 10 retries = 11.
    clock->advance(60s);
    EXPECT_EQ(counters.computed, 11);
}

TEST_F(StateTest, retry_dependencyOrProgrammingError_isNotRetried)
{
    // std::out_of_range derives from std::logic_error, so the list covers a standard programming
    // error next to the library's own two types.
    const std::exception_ptr errors[] = {
        std::make_exception_ptr(DependencyError(std::make_exception_ptr(std::runtime_error("down")))),
        std::make_exception_ptr(ProgrammingError("null device")),
        std::make_exception_ptr(std::out_of_range("no such channel")),
    };
    for (const std::exception_ptr &error : errors) {
        int computed = 0;
        // No retry option is given, so it is the default behaviour that must tell these errors
        // from the std::runtime_error retried ten times above.
        AsyncProvider<int> failing([&computed, error](Ref &) {
            ++computed;
            return failWith(error);
        });
        Subscription watch = container.listen(failing, [](const AsyncValue<int> &) {});
        EXPECT_TRUE(container.read(failing).isError()) << errorText(error).toStdString();
        clock->advance(60s);
        EXPECT_EQ(computed, 1) << errorText(error).toStdString();
    }
}

TEST_F(StateTest, futureAndSettled_dependencyFails_failWaiterWithDependencyErrorWrappingItWithoutRetry)
{
    const struct
    {
        const char *name;
        bool keepWatching;
    } cases[] = {{"future", true}, {"settled", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AsyncProvider<int> source(
            [](Ref &ref) -> Task<int> {
                // Keeps the source unfinished while the waiter starts, so the failure reaches a
                // waiter that is already suspended. The source itself has noRetry; with the
                // default policy it would still be loading after these 10ms.
                co_await ref.delay(10ms);
                co_return co_await failWith(std::make_exception_ptr(std::runtime_error("refused")));
            },
            {.retry = noRetry});
        int computed = 0;
        // Uses the default policy, so a count that stays at 1 shows that a wrapped dependency
        // error is not retried.
        AsyncProvider<int> waiter([&](Ref &ref) -> Task<int> {
            ++computed;
            // Only the chosen branch is evaluated, so each case awaits the source in one way.
            co_return (c.keepWatching ? co_await ref.future(source) : co_await ref.settled(source)) + 1;
        });
        Subscription watch = container.listen(waiter, [](const AsyncValue<int> &) {});
        clock->advance(10ms);
        const AsyncValue<int> value = container.read(waiter);
        ASSERT_TRUE(value.isError());
        // The text is that of the wrapped cause; the wrapper shows only in the type of the error.
        EXPECT_EQ(value.errorText(), "refused");
        try {
            // Rethrown to test its type: an error other than DependencyError is not caught here
            // and fails the test.
            std::rethrow_exception(value.error());
        } catch (const DependencyError &error) {
            EXPECT_EQ(errorText(error.cause()), "refused");
        }
        clock->advance(60s);
        EXPECT_EQ(computed, 1);
    }
}

TEST_F(StateTest, future_dependencyDelivers_resumesWaiterAndRecomputesOnLaterChange)
{
    AsyncProvider<int> source([this](Ref &ref) -> Task<int> {
        // Watched before the await, so a change of `input` makes the source stale, and through
        // future() the waiter as well.
        const int base = ref.watch(input);
        co_await ref.delay(100ms);
        co_return base * 10;
    });
    AsyncProvider<int> waiter([&](Ref &ref) -> Task<int> { co_return co_await ref.future(source) + 1; });
    Subscription watch = container.listen(waiter, [](const AsyncValue<int> &) {});
    clock->advance(100ms);
    EXPECT_EQ(container.read(waiter).value(), 1);
    setInput(2);
    // The recomputation and its 100ms delay both fit into this advance. The waiter goes from 0 *
    // 10 + 1 = 1 to 2 * 10 + 1 = 21.
    clock->advance(100ms);
    EXPECT_EQ(container.read(waiter).value(), 21);
}

TEST_F(StateTest, settled_dependencyDelivers_resumesWaiterOnceAndStopsWatching)
{
    int sourceComputed = 0;
    AsyncProvider<int> source([&](Ref &ref) -> Task<int> {
        ++sourceComputed;
        const int base = ref.watch(input);
        co_await ref.delay(100ms);
        co_return base * 10;
    });
    int computed = 0;
    AsyncProvider<int> waiter([&](Ref &ref) -> Task<int> {
        ++computed;
        co_return co_await ref.settled(source) + 1;
    });
    // Holds `input` in its own right: once the source is discarded nothing else would, and the
    // value set below would be lost with it.
    Subscription keepInput = container.listen(input, [](const int &) {});
    Subscription watch = container.listen(waiter, [](const AsyncValue<int> &) {});
    clock->advance(100ms);
    EXPECT_EQ(container.read(waiter).value(), 1);

    // Once settled, nothing holds the source: it goes, and the waiter no longer reaches it.
    clock->runNextTurn();
    EXPECT_FALSE(container.contains(source));
    setInput(2);
    clock->advance(1s);
    EXPECT_EQ(computed, 1);

    // Held by someone else, a settled source is read at once; its later changes pass the waiter by.
    Subscription keepSource = container.listen(source, [](const AsyncValue<int> &) {});
    // Lets the source's second computation finish with 2 * 10 = 20, so that it is settled before
    // the waiter asks for it.
    clock->advance(100ms);
    // The waiter does not watch the source, so it has to be invalidated by hand. One turn is
    // enough to reach 21, since a source with a value is not waited for.
    container.invalidate(waiter);
    clock->runNextTurn();
    EXPECT_EQ(container.read(waiter).value(), 21);
    setInput(3);
    clock->advance(100ms);
    EXPECT_EQ(container.read(source).value(), 30);
    EXPECT_EQ(container.read(waiter).value(), 21);
    EXPECT_EQ(computed, 2);
    // One run each for the inputs 0, 2 and 3; the run for 3 changed the source to 30 and left the
    // waiter at 21.
    EXPECT_EQ(sourceComputed, 3);
}

TEST_F(StateTest, retry_ownPolicy_decidesWaitAndLimit)
{
    int computed = 0;
    AsyncProvider<int> failing(
        [&computed](Ref &) {
            ++computed;
            return failWith(std::make_exception_ptr(std::runtime_error("busy")));
        },
        {.retry = [](int retry, std::exception_ptr) { return retry == 1 ? std::optional<Duration>(50ms) : std::nullopt; }});
    Subscription watch = container.listen(failing, [](const AsyncValue<int> &) {});
    // The own policy allows a single retry after 50ms, so the default's 200ms plays no part. The
    // second failure gets no wait and is shown at once.
    clock->advance(49ms);
    EXPECT_EQ(computed, 1);
    EXPECT_TRUE(container.read(failing).isLoading());
    clock->advance(1ms);
    EXPECT_EQ(computed, 2);
    EXPECT_TRUE(container.read(failing).isError());
    clock->advance(60s);
    EXPECT_EQ(computed, 2);
}

TEST_F(StateTest, retry_streamDeliversThenFails_stopsAfterTheLimitWithTheDeliveredValueKept)
{
    int computed = 0;
    StreamProvider<int> stream([&computed](Ref &, Sink<int> sink) -> Task<void> {
        ++computed;
        // Delivers its run number before failing, so the kept value tells which run it came from.
        // A delivery does not restart the retry count, or the runs would not end at 11.
        sink.add(computed);
        throw std::runtime_error("list failed");
        co_return;
    });
    Subscription watch = container.listen(stream, [](const AsyncValue<int> &) {});
    // Well past the 38.2s that the ten default waits add up to.
    clock->advance(5min);
    EXPECT_EQ(computed, 11);
    const AsyncValue<int> &state = container.read(stream);
    EXPECT_TRUE(state.isError());
    EXPECT_EQ(state.value(), 11);
}

TEST_F(StateTest, retry_afterInvalidation_countStartsAgain)
{
    int computed = 0;
    AsyncProvider<int> failing([&computed](Ref &) {
        ++computed;
        return failWith(std::make_exception_ptr(std::runtime_error("busy")));
    });
    Subscription watch = container.listen(failing, [](const AsyncValue<int> &) {});
    // Covers the first two retries, hence three runs; the next one would be due after 800ms.
    clock->advance(200ms + 400ms);
    ASSERT_EQ(computed, 3);
    container.invalidate(failing);
    clock->runNextTurn();
    ASSERT_EQ(computed, 4);
    // Enough only if the count restarted: a continued one would ask for at least 800ms here.
    clock->advance(200ms);
    EXPECT_EQ(computed, 5);
}

TEST_F(StateTest, discard_lastWatchGone_discardsOnNextTurnNotInSameTurn)
{
    Counters counters;
    Provider<int> holder([&counters](Ref &ref) {
        ++counters.computed;
        ref.onDispose([&counters] { ++counters.disposed; });
        return 1;
    });
    Subscription first = container.listen(holder, [](const int &) {});
    first.reset();
    // Taken in the same turn in which the last watch went, as when a view is rebuilt; the holder
    // must survive with its value, not be computed again.
    Subscription rebuilt = container.listen(holder, [](const int &) {});
    clock->runNextTurn();
    EXPECT_TRUE(container.contains(holder));
    EXPECT_EQ(counters.computed, 1);
    rebuilt.reset();
    // Dropping the last watch does not discard yet; that is left to the turn, which also runs the
    // onDispose callback.
    EXPECT_TRUE(container.contains(holder));
    clock->runNextTurn();
    EXPECT_FALSE(container.contains(holder));
    EXPECT_EQ(counters.disposed, 1);
}

TEST_F(StateTest, keepForRun_withoutWatchers_staysAlive)
{
    Provider<int> holder([](Ref &) { return 1; }, {.keepForRun = true});
    // Only read, never listened to, so nothing but the option holds it.
    EXPECT_EQ(container.read(holder), 1);
    clock->advance(1h);
    EXPECT_TRUE(container.contains(holder));
}

TEST_F(StateTest, keepAlive_afterSuccess_survivesWithoutWatchersUntilInvalidationDiscardsIt)
{
    int computed = 0;
    AsyncProvider<int> kept([&computed](Ref &ref) -> Task<int> {
        ++computed;
        co_await ref.delay(10ms);
        // Called after the await, once the work has succeeded; from here the holder stays without
        // a watcher.
        ref.keepAlive();
        co_return 7;
    });
    Subscription watch = container.listen(kept, [](const AsyncValue<int> &) {});
    clock->advance(10ms);
    watch.reset();
    clock->advance(1h);
    ASSERT_TRUE(container.contains(kept));
    // Without watchers an invalidated holder is discarded rather than recomputed, which is why the
    // count stays at 1.
    container.invalidate(kept);
    clock->runNextTurn();
    EXPECT_FALSE(container.contains(kept));
    EXPECT_EQ(computed, 1);
}

TEST_F(StateTest, keepAlive_failedComputation_isNotKept)
{
    AsyncProvider<int> failing([](Ref &ref) {
        ref.keepAlive();
        // A programming error is not retried, so the computation has failed for good before the
        // watch is dropped, and the earlier keepAlive() must count for nothing.
        return failWith(std::make_exception_ptr(ProgrammingError("missing")));
    });
    Subscription watch = container.listen(failing, [](const AsyncValue<int> &) {});
    watch.reset();
    clock->runNextTurn();
    EXPECT_FALSE(container.contains(failing));
}

TEST_F(StateTest, pausedWatch_inputChanges_holderStaysStaleUntilResumed)
{
    int computed = 0;
    Provider<int> doubled([&](Ref &ref) {
        ++computed;
        return ref.watch(input) * 2;
    });
    QList<int> seen;
    Subscription watch = container.listen(doubled, [&seen](const int &value) { seen.append(value); });
    watch.setPaused(true);
    // Leaves the holder stale but uncomputed, as its only watch is paused; even a whole second of
    // turns does not bring it up to date.
    setInput(3);
    clock->advance(1s);
    EXPECT_EQ(computed, 1);
    EXPECT_TRUE(seen.isEmpty());
    watch.setPaused(false);
    clock->runNextTurn();
    EXPECT_EQ(computed, 2);
    // The first value, 0, is missing because listen() does not call back with the value it finds.
    EXPECT_EQ(seen, QList<int>{6});
}

// A paused watch of a holder that changes in place (a controller, a stream's next part) is not
// run: it would read, and a read brings stale holders behind it up to date. Resumed, it hears
// the current value once, also when nothing was recomputed for it.
TEST_F(StateTest, pausedWatch_watchedHolderChanges_isNotRunUntilResumedThenHearsTheValueOnce)
{
    int computed = 0;
    Provider<int> tripled([&](Ref &ref) {
        ++computed;
        return ref.read(input) * 3;
    });
    QList<int> heard;
    Subscription watch = container.listen(input, [&](const int &value) {
        heard.append(value);
        // Reading from inside the callback makes a wrongly run watch visible: `tripled` would be
        // computed and its count leave 0.
        container.read(tripled);
    });
    watch.setPaused(true);
    setInput(2);
    // Of two changes during the pause only the latest is told on resuming, so 2 is never heard.
    setInput(5);
    clock->advance(1s);
    EXPECT_TRUE(heard.isEmpty()) << "a paused watch was run";
    EXPECT_EQ(computed, 0);

    watch.setPaused(false);
    EXPECT_EQ(heard, QList<int> {5});
    // Pauses and resumes with no change in between: the same 5 is told again, because resuming
    // tells the current value whether or not it was heard before.
    watch.setPaused(true);
    watch.setPaused(false);
    EXPECT_EQ(heard, (QList<int> {5, 5})) << "each resume tells the value once";
    // No turn runs before the check: a controller's change reaches an unpaused watch directly.
    setInput(6);
    EXPECT_EQ(heard, (QList<int> {5, 5, 6}));
}

TEST_F(StateTest, listenPaused_computesNothingUntilResumed_thenDeliversTheFirstValueOnce)
{
    Counters counters;
    Gate gate;
    AsyncProvider<int> fetched([&](Ref &) -> Task<int> {
        ++counters.computed;
        // Holds the computation open so that loading and the value arrive as two separate calls.
        co_await gate.wait();
        co_return 7;
    });
    QList<AsyncValue<int>> heard;
    Subscription watch
        = container.listenPaused(fetched, [&](const AsyncValue<int> &value) { heard.append(value); });
    // Unheld holders are discarded on a turn, so several turns give the container every chance to
    // drop this one.
    for (int turn = 0; turn < 3; ++turn)
        clock->runNextTurn();
    EXPECT_TRUE(container.contains(fetched)) << "the paused watch does not hold its holder";
    EXPECT_EQ(counters.computed, 0);
    EXPECT_TRUE(heard.isEmpty());

    // Resuming computes at once, without a turn, and the watch hears the loading state that
    // results.
    watch.setPaused(false);
    EXPECT_EQ(counters.computed, 1);
    ASSERT_EQ(heard.size(), 1);
    EXPECT_TRUE(heard.last().isLoading());
    gate.open();
    ASSERT_EQ(heard.size(), 2);
    EXPECT_EQ(heard.last(), AsyncValue<int>::data(7));
}

TEST_F(StateTest, loadReason_refreshVersusChangedInput_setsMatchingFlagAndKeepsPreviousValue)
{
    AsyncProvider<int> remote([this](Ref &ref) -> Task<int> {
        const int base = ref.watch(input);
        co_await ref.delay(100ms);
        co_return base + 100;
    });
    Subscription watch = container.listen(remote, [](const AsyncValue<int> &) {});
    // A first load is neither: both flags describe loading again, when an earlier value exists.
    EXPECT_FALSE(container.read(remote).isRefreshing() || container.read(remote).isReloading());
    clock->advance(100ms);

    container.invalidate(remote);
    clock->runNextTurn();
    AsyncValue<int> value = container.read(remote);
    EXPECT_TRUE(value.isRefreshing());
    EXPECT_FALSE(value.isReloading());
    EXPECT_EQ(value.value(), 100);
    // Lets the refresh finish, so the next load has the changed input as its sole reason.
    clock->advance(100ms);

    // The value shown stays at 0 + 100 = 100 until the new run delivers 5 + 100 = 105.
    setInput(5);
    clock->runNextTurn();
    value = container.read(remote);
    EXPECT_TRUE(value.isReloading());
    EXPECT_FALSE(value.isRefreshing());
    EXPECT_EQ(value.value(), 100);
    clock->advance(100ms);
    EXPECT_EQ(container.read(remote).value(), 105);
}

TEST_F(StateTest, family_equalKeys_shareOneElement)
{
    int computed = 0;
    Family<Provider<QString>, QString> greeting([&computed](Ref &, QString name) {
        ++computed;
        return QStringLiteral("hello ") + name;
    });
    Subscription a = container.listen(greeting(QStringLiteral("ada")), [](const QString &) {});
    Subscription b = container.listen(greeting(QStringLiteral("ada")), [](const QString &) {});
    Subscription c = container.listen(greeting(QStringLiteral("bob")), [](const QString &) {});
    EXPECT_EQ(container.read(greeting(QStringLiteral("bob"))), "hello bob");
    // Three subscriptions but two distinct keys, "ada" and "bob", so two computations.
    EXPECT_EQ(computed, 2);
    // Given the family itself instead of one key, this marks both elements: 2 + 2 = 4 runs.
    container.invalidate(greeting);
    clock->runNextTurn();
    EXPECT_EQ(computed, 4);
}

/// A countdown per key: each key's controller keeps its own state.
class CountdownNotifier : public Notifier<int>
{
public:
    // Receives the key of the family: countdown(10) is served by a controller built with 10.
    explicit CountdownNotifier(int start)
        : m_start(start)
    {
    }
    int build(Ref &) override { return m_start; }
    // Works from the current state, not from m_start, so ticks add up.
    void tick() { setState(state() - 1); }

private:
    int m_start;
};

TEST_F(StateTest, family_controllersPerKey_keepTheirOwnState)
{
    const Family<NotifierProvider<CountdownNotifier>, int> countdown;
    Subscription a = container.listen(countdown(10), [](const int &) {});
    Subscription b = container.listen(countdown(20), [](const int &) {});
    // Asking twice with an equal key has to reach the same controller: 10 - 1 - 1 = 8, while 20
    // loses only its own tick and ends at 19.
    container.notifier(countdown(10)).tick();
    container.notifier(countdown(10)).tick();
    container.notifier(countdown(20)).tick();
    EXPECT_EQ(container.read(countdown(10)), 8);
    EXPECT_EQ(container.read(countdown(20)), 19);
}

TEST(StateTeardownTest, containerDestroyed_whileComputationsAwait_endsThemWithoutResuming)
{
    auto clock = std::make_shared<VirtualClock>();
    int resumed = 0;
    AsyncProvider<int> slow([](Ref &ref) -> Task<int> {
        co_await ref.delay(1s);
        co_return 1;
    });
    AsyncProvider<int> waiter([&](Ref &ref) -> Task<int> {
        const int value = co_await ref.future(slow);
        ++resumed;
        co_return value;
    });
    {
        Container container(clock);
        Subscription watch = container.listen(waiter, [](const AsyncValue<int> &) {});
        // Stops halfway through the delay, so both computations are suspended, one on the clock
        // and one on the other, when the block ends. The watch is declared after the container and
        // therefore goes first.
        clock->advance(500ms);
    }
    // The clock outlives the container and passes the moment the delay was due; a timer left
    // behind would resume a destroyed frame.
    clock->advance(2s);
    EXPECT_EQ(resumed, 0);
    EXPECT_EQ(clock->pendingCount(), 0u);
}

TEST_F(StateTest, onDispose_runsBeforeRecomputationAndAtDiscardAndOwnedTimersStop)
{
    Counters counters;
    int ticks = 0;
    Provider<int> holder([&](Ref &ref) {
        ++counters.computed;
        // Registered anew by every run, so each run is cleaned up once: the first before the
        // recomputation, the second at the discard.
        ref.onDispose([&counters] { ++counters.disposed; });
        ref.schedule(1s, [&ticks] { ++ticks; });
        return ref.watch(input);
    });
    Subscription watch = container.listen(holder, [](const int &) {});
    setInput(1);
    clock->runNextTurn();
    EXPECT_EQ(counters.computed, 2);
    EXPECT_EQ(counters.disposed, 1);
    watch.reset();
    clock->runNextTurn();
    EXPECT_EQ(counters.disposed, 2);
    // Long enough for the 1s timers of both runs, had they not been stopped along with the run
    // that scheduled them.
    clock->advance(2s);
    EXPECT_EQ(ticks, 0);
}

TEST_F(StateTest, stream_resultOfEndedComputation_isIgnored)
{
    QList<Sink<int>> sinks;
    StreamProvider<int> stream([&sinks](Ref &, Sink<int> sink) -> Task<void> {
        // The coroutine ends right away but its sink is kept, so parts can be added later for as
        // long as that run is the current one.
        sinks.append(sink);
        co_return;
    });
    Subscription watch = container.listen(stream, [](const AsyncValue<int> &) {});
    sinks[0].add(1);
    EXPECT_EQ(container.read(stream).value(), 1);
    container.invalidate(stream);
    clock->runNextTurn();
    ASSERT_EQ(sinks.size(), 2);
    // The sink belongs to the replaced run, so 99 is dropped; the holder still being in its
    // refresh shows that it did not count as a delivery either.
    sinks[0].add(99);
    EXPECT_TRUE(container.read(stream).isRefreshing());
    sinks[1].add(2);
    sinks[1].add(3);
    EXPECT_EQ(container.read(stream).value(), 3);
    watch.reset();
    clock->runNextTurn();
    // The holder is gone by now; adding must neither fail nor bring it back.
    sinks[1].add(4);
    EXPECT_FALSE(container.contains(stream));
}

TEST_F(StateTest, asyncComputation_holderDiscardedWhileAwaiting_frameIsDestroyedNotResumed)
{
    int finished = 0;
    AsyncProvider<int> slow([&finished](Ref &ref) -> Task<int> {
        co_await ref.delay(1s);
        ++finished;
        co_return 1;
    });
    Subscription watch = container.listen(slow, [](const AsyncValue<int> &) {});
    watch.reset();
    // Discards the holder in the middle of its delay, with the container still alive; the frame
    // must go with it and take its timer along.
    clock->runNextTurn();
    clock->advance(2s);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(clock->pendingCount(), 0u);
}

TEST_F(StateTest, equalValue_notifiesNobody_computedOrController)
{
    Provider<bool> isPositive([this](Ref &ref) { return ref.watch(input) > 0; });
    int controllerNotifications = 0;
    int computedNotifications = 0;
    Subscription a = container.listen(input, [&](const int &) { ++controllerNotifications; });
    Subscription b = container.listen(isPositive, [&](const bool &) { ++computedNotifications; });
    setInput(1);
    clock->runNextTurn();
    setInput(1);
    // The first set repeats the value 1 and is silent, so the controller tells two changes, 0 to 1
    // and 1 to 2. The computed holder turns from false to true once and stays true for 2.
    setInput(2);
    clock->runNextTurn();
    EXPECT_EQ(controllerNotifications, 2);
    EXPECT_EQ(computedNotifications, 1);
}

TEST_F(StateTest, watchProjection_otherPartChanges_doesNotRecompute)
{
    int computed = 0;
    Provider<bool> isEven([&](Ref &ref) {
        ++computed;
        // The holder depends on the projected result: 0 to 2 stays even and recomputes nothing,
        // while 3 turns it to false and causes the second run.
        return ref.watch(input, [](int value) { return value % 2 == 0; });
    });
    Subscription watch = container.listen(isEven, [](const bool &) {});
    setInput(2);
    clock->runNextTurn();
    EXPECT_EQ(computed, 1);
    setInput(3);
    clock->runNextTurn();
    EXPECT_EQ(computed, 2);
    EXPECT_FALSE(container.read(isEven));
}

TEST_F(StateTest, override_providerAndFamily_replaceTheirComputations)
{
    AsyncProvider<QString> service([](Ref &) -> Task<QString> { co_return QStringLiteral("real"); });
    Family<Provider<int>, int> square([](Ref &, int n) { return n * n; });
    // Both replacements are in place before the first read. The plain string given for an
    // asynchronous provider is readable at once as data, without a turn.
    container.overrideWithValue(service, QStringLiteral("fake"));
    container.overrideWith(square, Family<Provider<int>, int>([](Ref &, int n) { return -n; }));
    EXPECT_EQ(container.read(service).value(), "fake");
    EXPECT_EQ(container.read(square(4)), -4);
}

/// A controller with an asynchronous action.
class SaveNotifier : public Notifier<AsyncValue<int>>
{
public:
    // Starts with data rather than loading, so a first save already counts as a refresh.
    AsyncValue<int> build(Ref &) override { return AsyncValue<int>::data(0); }
    // launch() ties the action to the holder: when the holder is discarded the unfinished frame is
    // destroyed.
    void save(int value) { launch(doSave(value)); }

private:
    Task<void> doSave(int value)
    {
        // Runs before the first await, so the refreshing state is visible as soon as save()
        // returns.
        setState(state().toLoading(LoadReason::Refresh));
        co_await ref().delay(100ms);
        if (mounted())
            setState(AsyncValue<int>::data(value));
    }
};

TEST_F(StateTest, controllerAction_completesWhileMountedAndIsDestroyedWithItsHolder)
{
    NotifierProvider<SaveNotifier> saver;
    Subscription watch = container.listen(saver, [](const AsyncValue<int> &) {});
    container.notifier(saver).save(5);
    EXPECT_TRUE(container.read(saver).isRefreshing());
    clock->advance(100ms);
    EXPECT_EQ(container.read(saver).value(), 5);

    // Left unfinished on purpose: the holder is dropped during the 100ms delay, and no timer may
    // remain.
    container.notifier(saver).save(6);
    watch.reset();
    clock->runNextTurn();
    clock->advance(1s);
    EXPECT_FALSE(container.contains(saver));
    EXPECT_EQ(clock->pendingCount(), 0u);
}

TEST_F(StateTest, invalidate_marksOnly_watchersHearOnNextTurnAndReadCatchesUpAtOnce)
{
    int computed = 0;
    Provider<int> counter([&computed](Ref &) { return ++computed; });
    QList<int> seen;
    Subscription watch = container.listen(counter, [&seen](const int &value) { seen.append(value); });
    container.invalidate(counter);
    EXPECT_EQ(computed, 1);
    EXPECT_TRUE(seen.isEmpty());
    clock->runNextTurn();
    EXPECT_EQ(seen, QList<int>{2});

    container.invalidate(counter);
    // A read does not wait for the turn: it recomputes the stale holder and its watcher hears 3
    // right away. The turn that follows finds nothing left to do, so the count stays at 3.
    EXPECT_EQ(container.read(counter), 3);
    EXPECT_EQ(seen, (QList<int>{2, 3}));
    clock->runNextTurn();
    EXPECT_EQ(computed, 3);
}

TEST_F(StateTest, delivery_holderRefreshedWhileLoading_watcherReadsDeliveredValueAndRecomputeWaitsForNextTurn)
{
    // The answer of a computation that was refreshed meanwhile reaches a watcher that reads the
    // holder: directly (a view) or through a projection (a dependent holder).
    const struct
    {
        const char *name;
        bool throughProjection;
    } cases[] = {{"view", false}, {"projection", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Gate gate;
        int computed = 0;
        AsyncProvider<int> remote([&](Ref &) -> Task<int> {
            // Copied into the frame, so the answer names its own run even if the counter has moved
            // on by the time the gate opens.
            const int run = ++computed;
            co_await gate.wait();
            co_return run;
        });
        Provider<int> projected([&](Ref &ref) {
            // Gives 0 only before the first answer. A reload keeps the previous value, so the
            // projection does not fall back to 0 between 1 and 2.
            return ref.watch(remote, [](const AsyncValue<int> &value) { return value.hasValue() ? value.value() : 0; });
        });
        QList<int> seen;
        Subscription watch =
            c.throughProjection
                ? container.listen(projected, [&seen](const int &value) { seen.append(value); })
                : container.listen(remote, [&seen](const AsyncValue<int> &value) {
                      if (value.isData())
                          seen.append(value.value());
                  });
        // Marks the holder stale while its first run is still waiting; the answer let through next
        // is 1 and must be delivered all the same, without a second run in the same turn.
        container.invalidate(remote);
        gate.open();
        EXPECT_EQ(computed, 1);

        clock->runNextTurn();
        EXPECT_EQ(computed, 2);
        EXPECT_EQ(seen, QList<int>{1});
        // Guards the next open(), which needs the second run to have reached the gate.
        ASSERT_TRUE(gate.waiting());
        gate.open();
        // The projected holder is recomputed on a turn, so it takes one more before its watcher
        // hears 2.
        clock->runNextTurn();
        EXPECT_EQ(seen, (QList<int>{1, 2}));
    }
}

TEST_F(StateTest, notify_watcherThrows_loggedOnceWithHolderNameAndNeitherHolderNorOtherWatchersChange)
{
    const struct
    {
        const char *name;
        std::exception_ptr failure;
        bool expectData;
    } cases[] = {{"delivery", nullptr, true},
                 {"failure", std::make_exception_ptr(std::runtime_error("offline")), false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Made afresh for each case, so the lines of one are not counted in the other.
        DebugLines warnings(QtWarningMsg);
        int computed = 0;
        AsyncProvider<int> remote(
            [&](Ref &ref) -> Task<int> {
                ++computed;
                co_await ref.delay(10ms);
                if (c.failure)
                    std::rethrow_exception(c.failure);
                co_return 7;
            },
            {.name = QStringLiteral("vehicleList"), .retry = c.failure ? noRetry : defaultRetryPolicy});
        // Ignores loading and so throws once per case, on the final state; that gives exactly one
        // warning.
        Subscription broken = container.listen(remote, [](const AsyncValue<int> &value) {
            if (!value.isLoading())
                throw std::runtime_error("the view broke");
        });
        std::optional<AsyncValue<int>> heard;
        Subscription other = container.listen(remote, [&heard](const AsyncValue<int> &value) { heard = value; });
        clock->advance(10ms);
        ASSERT_TRUE(heard);
        EXPECT_EQ(heard->isData(), c.expectData);
        EXPECT_EQ(container.read(remote), *heard);
        // The delivering case has the default policy, so an exception from the watcher mistaken
        // for a failed computation would be retried within this minute and raise the count.
        clock->advance(60s);
        EXPECT_EQ(computed, 1);
        const QStringList lines = warnings.take();
        ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(lines[0].contains(QStringLiteral("vehicleList")) && lines[0].contains(QStringLiteral("the view broke")))
            << lines[0].toStdString();
    }
}

TEST_F(StateTest, notify_watcherOfControllerOrComputedThrows_setterReturnsAndValueStands)
{
    DebugLines warnings(QtWarningMsg);
    Provider<int> doubled([this](Ref &ref) { return ref.watch(input) * 2; });
    const auto fail = [](const int &) { throw std::runtime_error("the view broke"); };
    Subscription a = container.listen(input, fail);
    Subscription b = container.listen(doubled, fail);
    // The watcher of `input` throws while the setter is running, the one of `doubled` only on the
    // turn below; that makes the two warnings.
    EXPECT_NO_THROW(setInput(4));
    clock->runNextTurn();
    EXPECT_EQ(container.read(input), 4);
    EXPECT_EQ(container.read(doubled), 8);
    EXPECT_EQ(warnings.take().size(), 2);
}

/// A controller with a step that callers await themselves, outside launch().
class SlowNotifier : public Notifier<int>
{
public:
    int build(Ref &) override { return 0; }
    Task<bool> setLater(int value)
    {
        // Taken before the await and kept in the coroutine frame. Afterwards the controller may no
        // longer exist, so this has to be tested before any member, mounted() included, is
        // touched.
        const Liveness alive = liveness();
        co_await ref().delay(100ms);
        if (!alive)
            co_return false;
        setState(value);
        co_return mounted();
    }
};

TEST_F(StateTest, liveness_testedAfterAwait_tellsWhetherTheHolderOutlivedIt)
{
    for (const bool discard : {false, true}) {
        SCOPED_TRACE(discard ? "discarded" : "kept");
        NotifierProvider<SlowNotifier> slow;
        Subscription watch = container.listen(slow, [](const int &) {});
        // Started here rather than through launch(), so the step is not destroyed with the holder
        // and has to find out for itself whether the controller still exists.
        Started<bool> step(container.notifier(slow).setLater(5));
        if (discard) {
            watch.reset();
            clock->runNextTurn();
            ASSERT_FALSE(container.contains(slow));
        }
        clock->advance(100ms);
        // A result is due in both cases: true when the holder was kept, false when it went during
        // the delay.
        ASSERT_TRUE(step.result());
        EXPECT_EQ(*step.result(), !discard);
        if (!discard) {
            EXPECT_EQ(container.read(slow), 5);
        }
    }
}

TEST(StateNetworkTest, finished_pendingReply_resumesComputationWithItsBody)
{
    QHttpServer server;
    server.route(QStringLiteral("/hello"), [] { return QStringLiteral("hello"); });
    // Port 0 lets the system pick a free one, so parallel runs do not collide; a return of 0 means
    // that listening failed.
    const quint16 port = server.listen(QHostAddress::LocalHost, 0);
    ASSERT_NE(port, 0);
    Container container(std::make_shared<SystemClock>());
    QNetworkAccessManager network;
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/hello").arg(port));
    AsyncProvider<QByteArray> body([&network, url](Ref &) -> Task<QByteArray> {
        // The frame owns the reply, which is thus freed when the computation ends or is destroyed.
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(url)));
        // Once a reply has finished no more data arrives, so the readAll() after it returns the
        // whole body.
        co_await finished(reply.get());
        co_return reply->readAll();
    });
    std::optional<QByteArray> received;
    Subscription watch = container.listen(body, [&received](const AsyncValue<QByteArray> &value) {
        if (value.isData())
            received = value.value();
    });
    tolvex::testing::waitUntil([&] { return received.has_value(); });
    EXPECT_EQ(received, QByteArray("hello"));
}

} // namespace
