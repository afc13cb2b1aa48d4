#pragma once

#include "core/state/provider.h"
#include "core/state/ref.h"

#include <list>
#include <map>
#include <memory>
#include <vector>

namespace tolvex::state {

/// The living instance of one provider inside a container: its value, its watchers, the holders
/// its computation watches and what that computation owns. Only the container creates and
/// discards elements; code outside the mechanism talks to providers, not elements.
class ElementBase
{
public:
    ElementBase(Container &container, std::unique_ptr<ProviderBase> provider);
    virtual ~ElementBase();
    ElementBase(const ElementBase &) = delete;
    ElementBase &operator=(const ElementBase &) = delete;

    const ProviderBase &provider() const { return *m_provider; }
    Container &container() { return m_container; }
    Clock &clock();
    Ref &ref() { return m_ref; }
    bool disposed() const { return m_disposed; }
    /// Expires when the element is discarded (or its container closes).
    std::weak_ptr<const void> lifeToken() const { return m_life; }
    /// The provider's name for log lines, or a placeholder when it has none.
    QString name() const;

    /// onChange runs on every notification; dependent is the element that watches, or null for
    /// an outside subscription, which may start paused.
    quint64 addWatch(std::function<void()> onChange, ElementBase *dependent = nullptr, bool paused = false);
    void removeWatch(quint64 id);
    /// A paused watch keeps the element but hears nothing and makes it compute nothing; resuming
    /// brings the element up to date and runs the watch once, as a notification would.
    void setWatchPaused(quint64 id, bool paused);
    /// Watched by an unpaused outside watch, directly or through active dependents.
    bool isActive() const;

    /// Marks the value out of date and drops the keep-after-success mark; nothing else happens
    /// now. On the next turn the element recomputes if actively watched, stays stale if only
    /// paused watches hold it, or is discarded if nothing holds it.
    void invalidate(LoadReason reason);
    /// Brings the element and what it watches up to date now; while the element notifies its
    /// watchers, its own recomputation waits for the next turn (see recompute()).
    void ensureFresh();
    void scheduleSettle();
    void dispose();

    void addDependency(ElementBase &dependency, quint64 watchId);
    /// Ends one watch of the current computation before the computation ends.
    void removeDependency(ElementBase &dependency, quint64 watchId);
    void addDisposer(std::function<void()> callback);
    void addTimer(TimerHandle timer);
    void requestKeepAlive() { m_keepRequested = true; }
    /// Why the current computation runs.
    LoadReason loadReason() const { return m_reason; }
    /// Runs a controller action owned by this element: destroyed, never resumed, at discard.
    void launch(Task<void> action);

protected:
    virtual void compute(LoadReason reason) = 0;
    virtual void onInvalidated() {}
    /// Stops the current computation's own work (coroutine frames, retry timers).
    virtual void stopWork() {}
    void beginComputation();
    void notify();
    void succeeded();
    std::weak_ptr<const void> computationToken() const { return m_computation; }

private:
    struct Watch
    {
        /// Shared, so that a notification holds it through the call without copying the callback.
        std::shared_ptr<const std::function<void()>> onChange;
        ElementBase *dependent;
        bool paused;
    };
    struct Dependency
    {
        ElementBase *element;
        quint64 watchId;
    };
    void runWatch(const Watch &watch);
    void settle();
    void recompute();
    void endComputation();
    void reportFailure(const char *what, std::exception_ptr error) const;

    Container &m_container;
    std::unique_ptr<ProviderBase> m_provider;
    Ref m_ref;
    std::shared_ptr<const int> m_life = std::make_shared<const int>(0);
    std::shared_ptr<const int> m_computation;
    std::map<quint64, Watch> m_watches;
    quint64 m_lastWatchId = 0;
    std::vector<Dependency> m_dependencies;
    std::vector<std::function<void()>> m_disposers;
    std::vector<TimerHandle> m_timers;
    std::list<Task<void>> m_actions;
    TimerHandle m_settle;
    /// Depth of notify() calls running on this element.
    int m_notifying = 0;
    LoadReason m_reason = LoadReason::First;
    bool m_dirty = true;
    bool m_keepRequested = false;
    bool m_kept = false;
    bool m_disposed = false;
};

/// Element of a synchronous value (computed holders and controllers).
template<class T>
class ComputedElement : public ElementBase
{
public:
    using ElementBase::ElementBase;

    const T &value()
    {
        ensureFresh();
        if (m_error)
            std::rethrow_exception(m_error);
        if (!m_value)
            throw ProgrammingError("state holder read inside its own computation");
        return *m_value;
    }
    /// Notifies only when the value differs from the present one (or replaces a failure).
    void setValue(T value)
    {
        const bool changed = m_error || !m_value || !(*m_value == value);
        m_error = nullptr;
        m_value = std::move(value);
        if (changed)
            notify();
    }
    /// Changes the present value in place and notifies.
    template<class F>
    void updateValue(F &&change)
    {
        if (m_error || !m_value)
            throw ProgrammingError("state holder changed before it has a value");
        std::forward<F>(change)(*m_value);
        notify();
    }

protected:
    void compute(LoadReason) override
    {
        beginComputation();
        try {
            setValue(static_cast<const Provider<T> &>(provider()).create()(ref()));
            succeeded();
        } catch (...) {
            fail(std::current_exception());
        }
    }
    void fail(std::exception_ptr error)
    {
        m_error = std::move(error);
        notify();
    }

private:
    std::optional<T> m_value;
    std::exception_ptr m_error;
};

/// Feeds values into an asynchronous holder; inert once its computation ended (a late result).
template<class T>
class Sink
{
public:
    Sink(AsyncElement<T> &element, std::weak_ptr<const void> computation)
        : m_element(&element)
        , m_computation(std::move(computation))
    {
    }
    void add(T value) const;

private:
    AsyncElement<T> *m_element;
    std::weak_ptr<const void> m_computation;
};

/// Element of an asynchronous value or stream, with the retry of failed computations.
template<class T>
class AsyncElement final : public ElementBase
{
public:
    using ElementBase::ElementBase;

    const AsyncValue<T> &value()
    {
        ensureFresh();
        return m_state;
    }
    const AsyncValue<T> &current() const { return m_state; }
    void setData(T value)
    {
        update(AsyncValue<T>::data(std::move(value)));
        succeeded();
    }

protected:
    void compute(LoadReason reason) override
    {
        beginComputation();
        m_reason = reason;
        update(m_state.toLoading(reason));
        const auto &source = static_cast<const AsyncSource<T> &>(provider());
        try {
            m_task = source.run(ref(), Sink<T>(*this, computationToken()));
        } catch (...) {
            fail(std::current_exception());
            return;
        }
        // The retry count starts again only when a computation ends well: a stream that delivers a
        // first part and then fails is retried within the limit, not for ever.
        m_task.start([this](std::exception_ptr error) {
            m_task = {};
            if (error)
                fail(error);
            else
                m_retries = 0;
        });
    }
    void onInvalidated() override
    {
        m_retries = 0;
        m_retryTimer = {};
    }
    void stopWork() override
    {
        m_task = {};
        m_retryTimer = {};
    }

private:
    void update(AsyncValue<T> next)
    {
        if (next == m_state)
            return;
        m_state = std::move(next);
        notify();
    }
    void fail(std::exception_ptr error)
    {
        const auto wait = isRetryable(error) ? provider().options().retry(m_retries + 1, error) : std::nullopt;
        if (!wait) {
            update(m_state.toFailure(error));
            return;
        }
        ++m_retries;
        // Until the retry, the holder keeps reading as loading.
        m_retryTimer = TimerHandle(clock(), *wait, [this] {
            m_retryTimer = {};
            invalidateForRetry();
        });
    }
    /// Recomputes like an invalidation, but the retry count goes on.
    void invalidateForRetry()
    {
        const int retries = m_retries;
        invalidate(m_reason);
        m_retries = retries;
    }

    AsyncValue<T> m_state;
    Task<void> m_task;
    TimerHandle m_retryTimer;
    LoadReason m_reason = LoadReason::First;
    int m_retries = 0;
};

template<class T>
void Sink<T>::add(T value) const
{
    if (!m_computation.expired())
        m_element->setData(std::move(value));
}

namespace detail {
/// The coroutine (if any) suspended on a FutureAwaiter, and the watch that wakes it.
struct FutureWait
{
    std::coroutine_handle<> waiting;
    quint64 watchId = 0;
};
} // namespace detail

/// Awaiter of Ref::future() and Ref::settled().
template<class T>
class FutureAwaiter
{
public:
    FutureAwaiter(AsyncElement<T> &element, std::shared_ptr<detail::FutureWait> wait)
        : m_element(element)
        , m_wait(std::move(wait))
    {
    }
    FutureAwaiter(const FutureAwaiter &) = delete;
    FutureAwaiter &operator=(const FutureAwaiter &) = delete;
    ~FutureAwaiter() { m_wait->waiting = {}; }
    bool await_ready() const { return !m_element.current().isLoading(); }
    void await_suspend(std::coroutine_handle<> awaiting) { m_wait->waiting = awaiting; }
    T await_resume() const
    {
        const AsyncValue<T> &state = m_element.current();
        if (state.isError())
            throw DependencyError(state.error());
        return state.value();
    }

private:
    AsyncElement<T> &m_element;
    std::shared_ptr<detail::FutureWait> m_wait;
};

} // namespace tolvex::state
