/*
 * Implements cancellable timers on two clocks. SystemClock keeps one QTimer per pending call and
 * runs it from the event loop, while VirtualClock keeps a queue sorted by due time that moves only
 * in advance(). TimerHandle ties a scheduled call to an owner's lifetime through either clock,
 * which has to outlive the handle.
 */
#include "core/state/clock.h"

#include <QTimer>

namespace tolvex::state {

TimerHandle::TimerHandle(Clock &clock, Duration delay, std::function<void()> callback)
    : m_clock(&clock)
    , m_id(clock.schedule(delay, std::move(callback)))
{
}

// The source loses its clock, so its destructor does not cancel the call that now belongs to this
// handle.
TimerHandle::TimerHandle(TimerHandle &&other) noexcept
    : m_clock(std::exchange(other.m_clock, nullptr))
    , m_id(std::exchange(other.m_id, 0))
{
}

TimerHandle &TimerHandle::operator=(TimerHandle &&other) noexcept
{
    // Without this check, assigning a handle to itself would cancel its own call.
    if (this != &other) {
        if (m_clock)
            m_clock->cancel(m_id);
        m_clock = std::exchange(other.m_clock, nullptr);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

// The call may have run already; the handle is not told, and relies on cancel() ignoring such ids.
TimerHandle::~TimerHandle()
{
    if (m_clock)
        m_clock->cancel(m_id);
}

SystemClock::SystemClock()
{
    m_elapsed.start();
}

SystemClock::~SystemClock() = default;

Duration SystemClock::now() const
{
    return Duration(m_elapsed.elapsed());
}

Clock::TimerId SystemClock::schedule(Duration delay, std::function<void()> callback)
{
    const TimerId id = ++m_lastId;
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer.get(), &QTimer::timeout, [this, id] {
        auto it = m_pending.find(id);
        if (it == m_pending.end())
            return;
        // The timer is inside its own signal: let the event loop delete it.
        it->second.timer.release()->deleteLater();
        // The callback is moved out and its entry erased before it runs, so it can schedule new
        // calls, or cancel its own id without effect.
        auto run = std::move(it->second.callback);
        m_pending.erase(it);
        run();
    });
    // Even a zero delay fires only from the event loop, so the entry added on the next line is in
    // place by then.
    timer->start(delay);
    m_pending.emplace(id, Pending{std::move(timer), std::move(callback)});
    return id;
}

void SystemClock::cancel(TimerId id)
{
    m_pending.erase(id);
}

Clock::TimerId VirtualClock::schedule(Duration delay, std::function<void()> callback)
{
    const TimerId id = ++m_lastId;
    // A negative delay counts as zero; otherwise advance() would set the time back to a due time
    // already past.
    const Duration due = m_now + std::max(delay, Duration::zero());
    // Ids grow, so calls with the same due time run in the order they were scheduled.
    m_queue.emplace(std::pair(due, id), std::move(callback));
    m_due.emplace(id, due);
    return id;
}

void VirtualClock::cancel(TimerId id)
{
    auto it = m_due.find(id);
    if (it == m_due.end())
        return;
    m_queue.erase(std::pair(it->second, id));
    m_due.erase(it);
}

// Time stops at each due call, so callbacks see their own due time in now(). From 0,
// advance(200ms) with a call at 100 that schedules another 50 later runs them at 100 and 150, then
// ends at 200.
void VirtualClock::advance(Duration step)
{
    const Duration target = m_now + step;
    while (!m_queue.empty() && m_queue.begin()->first.first <= target) {
        // Taken out of the queue before running, so the callback may change the queue while the
        // node keeps it alive.
        auto node = m_queue.extract(m_queue.begin());
        m_due.erase(node.key().second);
        m_now = node.key().first;
        node.mapped()();
    }
    m_now = target;
}

} // namespace tolvex::state
