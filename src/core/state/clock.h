#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

class QTimer;

namespace tolvex::state {

using Duration = std::chrono::milliseconds;

/// The time source and timer service behind every timer of the state holders (retries, discard
/// checks, computation timers, delays). The container owns one; tests inject a VirtualClock.
class Clock
{
public:
    using TimerId = quint64;
    virtual ~Clock() = default;
    virtual Duration now() const = 0;
    /// Calls callback once after delay; a zero delay means the next event-loop turn.
    virtual TimerId schedule(Duration delay, std::function<void()> callback) = 0;
    /// Cancels a scheduled call; ids that ran or are unknown are ignored.
    virtual void cancel(TimerId id) = 0;
};

/// A scheduled call, cancelled when the handle is destroyed or assigned over.
class TimerHandle
{
public:
    TimerHandle() = default;
    TimerHandle(Clock &clock, Duration delay, std::function<void()> callback);
    TimerHandle(TimerHandle &&other) noexcept;
    TimerHandle &operator=(TimerHandle &&other) noexcept;
    ~TimerHandle();
    explicit operator bool() const { return m_clock != nullptr; }

private:
    Clock *m_clock = nullptr;
    Clock::TimerId m_id = 0;
};

/// Real time on the Qt event loop of the calling (UI) thread.
class SystemClock final : public Clock
{
public:
    SystemClock();
    ~SystemClock() override;
    Duration now() const override;
    TimerId schedule(Duration delay, std::function<void()> callback) override;
    void cancel(TimerId id) override;

private:
    struct Pending
    {
        std::unique_ptr<QTimer> timer;
        std::function<void()> callback;
    };
    QElapsedTimer m_elapsed;
    std::map<TimerId, Pending> m_pending;
    TimerId m_lastId = 0;
};

/// Manual time for tests: nothing runs until advance() or runNextTurn().
class VirtualClock final : public Clock
{
public:
    Duration now() const override { return m_now; }
    TimerId schedule(Duration delay, std::function<void()> callback) override;
    void cancel(TimerId id) override;
    /// Moves time forward by step, running every call falling due on the way, in order of due time
    /// (calls scheduled meanwhile included).
    void advance(Duration step);
    /// Runs what is due now, as the next event-loop turn would.
    void runNextTurn() { advance(Duration::zero()); }
    std::size_t pendingCount() const { return m_queue.size(); }

private:
    Duration m_now{0};
    TimerId m_lastId = 0;
    std::map<std::pair<Duration, TimerId>, std::function<void()>> m_queue;
    std::map<TimerId, Duration> m_due;
};

} // namespace tolvex::state
