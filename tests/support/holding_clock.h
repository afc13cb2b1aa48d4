#pragma once

#include "core/state/clock.h"

#include <map>

namespace tolvex::testing {

/// Real time on the event loop, except that while held it keeps back what the state holders
/// schedule (their next-turn recomputations included) until release(). Lets a test put events
/// that the event loop may order either way, such as a network answer and a next turn, in the
/// order it means to check.
class HoldingClock final : public state::Clock
{
public:
    state::Duration now() const override { return m_inner.now(); }
    TimerId schedule(state::Duration delay, std::function<void()> callback) override
    {
        const TimerId id = ++m_lastId;
        if (m_holding)
            m_held.emplace(id, Held{delay, std::move(callback)});
        else
            m_started.emplace(id, m_inner.schedule(delay, std::move(callback)));
        return id;
    }
    void cancel(TimerId id) override
    {
        m_held.erase(id);
        if (const auto it = m_started.find(id); it != m_started.end()) {
            m_inner.cancel(it->second);
            m_started.erase(it);
        }
    }

    void hold() { m_holding = true; }
    /// Schedules what was held, in the order it was asked for, its delays counted from now.
    void release()
    {
        m_holding = false;
        for (auto &[id, held] : std::exchange(m_held, {}))
            m_started.emplace(id, m_inner.schedule(held.delay, std::move(held.callback)));
    }

private:
    struct Held
    {
        state::Duration delay;
        std::function<void()> callback;
    };
    state::SystemClock m_inner;
    std::map<TimerId, Held> m_held;
    std::map<TimerId, TimerId> m_started;
    TimerId m_lastId = 0;
    bool m_holding = false;
};

} // namespace tolvex::testing
