/*
 * Counts a channel's watching time down second by second: build() supplies the full duration, a
 * scheduled startTimer() begins the count, and each tick() lowers the remaining time and orders
 * the next tick until the expiry. One timer handle holds the only pending tick, so clearing it
 * stops the count; the methods that change the duration or the expiry do that before they set a
 * new state.
 */
#include "features/live/application/live_player_timer_controller.h"

#include <QDebug>

namespace tolvex::live {

LivePlayerTimerController::LivePlayerTimerController(devices::LiveKey key)
    : m_key(std::move(key))
{
}

LivePlayerTimerState LivePlayerTimerController::build(state::Ref &ref)
{
    ref.onDispose([this] {
        qDebug().noquote() << "LivePlayerTimerController.onDispose";
        stopTimer();
    });
    qDebug().noquote() << "init livePlayerTimerController";
    // Deferred because startTimer() reads state(), which gets its first value from what build()
    // returns.
    ref.schedule(state::Duration::zero(), [this] { startTimer(); });
    return {kDefaultDuration, Seconds::zero(), false};
}

void LivePlayerTimerController::startTimer()
{
    qDebug().noquote() << "LivePlayerTimerController._startTimer:" << state().toString();
    stopTimer();
    if (state().isUnlimited())
        return;
    setState({state().duration, state().duration, false});
    m_startedAt = ref().clock().now();
    m_ticks = 0;
    scheduleTick();
}

void LivePlayerTimerController::scheduleTick()
{
    ++m_ticks;
    // Counted from the start, so delays do not add up: if tick 2 runs at 2.4 s, tick 3 is still
    // due at 3 s and waits 0.6 s. An overdue tick waits zero.
    const state::Duration due = m_startedAt + std::chrono::seconds(m_ticks);
    const state::Duration wait = std::max(state::Duration::zero(), due - ref().clock().now());
    m_ticker = state::TimerHandle(ref().clock(), wait, [this] { tick(); });
}

void LivePlayerTimerController::tick()
{
    const LivePlayerTimerState current = state();
    // With a duration of 2 s, ticks 1 and 2 leave 1 and 0, and tick 3 sets the expiry, so zero
    // stands for a second first.
    if (current.remaining <= Seconds::zero()) {
        qDebug().noquote() << "LivePlayerTimerController._startTimer: isExpired after" << current.toString();
        m_ticker = {};
        setState({current.duration, current.remaining, true});
        return;
    }
    setState({current.duration, current.remaining - Seconds(1), false});
    scheduleTick();
}

void LivePlayerTimerController::stopTimer()
{
    m_ticker = {};
}

void LivePlayerTimerController::reset()
{
    qDebug().noquote() << "LivePlayerTimerController.reset";
    stopTimer();
    setState({state().duration, state().remaining, false});
    if (!state().isUnlimited())
        startTimer();
}

void LivePlayerTimerController::cancel()
{
    qDebug().noquote() << "LivePlayerTimerController.cancel";
    stopTimer();
    setState({Seconds::zero(), Seconds::zero(), false});
}

void LivePlayerTimerController::setDuration(Seconds duration)
{
    qDebug().noquote() << "LivePlayerTimerController.setDuration:" << duration.count();
    if (duration == state().duration)
        return;
    stopTimer();
    const bool expired = state().isExpired;
    setState({duration, state().remaining, expired});
    qDebug().noquote() << "LivePlayerTimerController.setDuration:" << state().toString();
    // The new duration is stored by now; counting from it waits for reset(), which also clears the
    // expiry.
    if (expired)
        return;
    setState({duration, state().remaining, false});
    if (duration != Seconds::zero())
        startTimer();
}

} // namespace tolvex::live
