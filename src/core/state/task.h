#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace tolvex::state {

template<class T = void>
class Task;

namespace detail {

struct PromiseBase
{
    std::coroutine_handle<> continuation;
    std::function<void(std::exception_ptr)> onDone;
    std::exception_ptr error;

    struct FinalAwaiter
    {
        bool await_ready() noexcept { return false; }
        template<class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> handle) noexcept
        {
            PromiseBase &promise = handle.promise();
            if (promise.continuation)
                return promise.continuation;
            if (promise.onDone) {
                // onDone may destroy this frame: nothing of it is touched afterwards.
                auto done = std::move(promise.onDone);
                done(promise.error);
            }
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };

    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }
};

template<class T>
struct Promise : PromiseBase
{
    std::optional<T> value;
    Task<T> get_return_object() noexcept;
    void return_value(T result) { value.emplace(std::move(result)); }
    T result()
    {
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
};

template<>
struct Promise<void> : PromiseBase
{
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
    void result()
    {
        if (error)
            std::rethrow_exception(error);
    }
};

} // namespace detail

/// A coroutine ("wait for X, then Y") that starts when awaited (co_await task) or started by its
/// owner. Destroying the task destroys its frame, and with it whatever the frame awaits, so it is
/// never resumed afterwards. A coroutine lambda's captures live in its closure, not in the frame:
/// capture only what outlives the frame (a provider's closure lives as long as its holders do).
template<class T>
class Task
{
public:
    using promise_type = detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle handle)
        : m_handle(handle)
    {
    }
    Task(Task &&other) noexcept
        : m_handle(std::exchange(other.m_handle, {}))
    {
    }
    Task &operator=(Task &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    ~Task() { reset(); }
    explicit operator bool() const { return bool(m_handle); }

    /// Runs the task with nobody awaiting it; onDone gets its failure (or null) and may destroy it.
    void start(std::function<void(std::exception_ptr)> onDone)
    {
        m_handle.promise().onDone = std::move(onDone);
        const Handle handle = m_handle;
        handle.resume();
    }

    auto operator co_await() && noexcept
    {
        struct Awaiter
        {
            Handle handle;
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept
            {
                handle.promise().continuation = awaiting;
                return handle;
            }
            T await_resume() { return handle.promise().result(); }
        };
        return Awaiter{m_handle};
    }

private:
    void reset()
    {
        if (m_handle)
            std::exchange(m_handle, {}).destroy();
    }

    Handle m_handle;
};

namespace detail {
template<class T>
Task<T> Promise<T>::get_return_object() noexcept
{
    return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() noexcept
{
    return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
} // namespace detail

} // namespace tolvex::state
