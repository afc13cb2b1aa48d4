#pragma once

#include "core/state/container.h"

#include <chrono>

namespace tolvex::downloader {

/// co_await SettledValue(container, provider): the asynchronous value of provider once it is no
/// longer loading, for code outside any computation. Its subscription keeps the holder alive
/// (and computing) until then; the resumption happens on a later turn, outside the notification.
template<class P> class SettledValue
{
public:
    using Value = typename P::Value;

    SettledValue(state::Container &container, P provider)
        : m_container(container), m_provider(std::move(provider))
    { }
    SettledValue(const SettledValue &) = delete;
    SettledValue &operator=(const SettledValue &) = delete;

    bool await_ready()
    {
        m_subscription = m_container.listen(m_provider, [this](const Value &value) { settle(value); });
        const Value current = m_container.read(m_provider);
        if (current.isLoading())
            return false;
        m_value = current;
        return true;
    }
    void await_suspend(std::coroutine_handle<> awaiting) { m_waiting = awaiting; }
    Value await_resume()
    {
        m_subscription.reset();
        return *m_value;
    }

private:
    void settle(const Value &value)
    {
        if (value.isLoading() || m_value || !m_waiting)
            return;
        m_value = value;
        m_resume = state::TimerHandle(
            m_container.clock(), std::chrono::milliseconds(0), [waiting = m_waiting] { waiting.resume(); });
    }

    state::Container &m_container;
    P m_provider;
    state::Subscription m_subscription;
    std::optional<Value> m_value;
    std::coroutine_handle<> m_waiting;
    state::TimerHandle m_resume;
};

} // namespace tolvex::downloader
