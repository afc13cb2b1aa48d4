/*
 * Carries one result from a worker's thread back to a coroutine through two queued calls: the
 * first runs the work, the second stores the outcome and resumes. The shared State has no lock, so
 * the reply must be awaited and destroyed on the context's thread, where the second call writes
 * it. Both threads need a running event loop.
 */
#pragma once

#include <QObject>
#include <QPointer>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace tolvex::downloader {

/// co_await WorkerReply<T>::run(worker, context, work): runs work on the thread of worker and
/// resumes the awaiting coroutine with its result on the thread of context. A frame destroyed
/// meanwhile is never resumed, and nothing reaches a context that is gone.
template<class T> class WorkerReply
{
    struct State
    {
        std::optional<T> value;
        std::exception_ptr error;
        std::coroutine_handle<> waiting;
    };

public:
    static WorkerReply run(QObject *worker, QObject *context, std::function<T()> work)
    {
        auto state = std::make_shared<State>();
        QMetaObject::invokeMethod(
            worker,
            [state, work = std::move(work), target = QPointer<QObject>(context)] {
                std::optional<T> value;
                std::exception_ptr error;
                try {
                    value.emplace(work());
                } catch (...) {
                    error = std::current_exception();
                }
                if (!target)
                    return;
                QMetaObject::invokeMethod(
                    target.data(),
                    [state, value = std::move(value), error]() mutable {
                        state->value = std::move(value);
                        state->error = error;
                        // The handle is cleared before resuming, since the coroutine may run to
                        // its end and destroy the reply; the captured state outlives that.
                        if (auto waiting = std::exchange(state->waiting, {}))
                            waiting.resume();
                    },
                    Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
        return WorkerReply(std::move(state));
    }

    WorkerReply(WorkerReply &&) noexcept = default;
    WorkerReply &operator=(WorkerReply &&) noexcept = default;
    ~WorkerReply()
    {
        // A moved-from reply has no state. Otherwise, forgetting the handle keeps a late result
        // from resuming a destroyed frame.
        if (m_state)
            m_state->waiting = {};
    }

    bool await_ready() const { return m_state->value || m_state->error; }
    void await_suspend(std::coroutine_handle<> awaiting) { m_state->waiting = awaiting; }
    T await_resume()
    {
        if (m_state->error)
            std::rethrow_exception(m_state->error);
        // Moves the value out, so a reply can be awaited only once.
        return std::move(*m_state->value);
    }

private:
    explicit WorkerReply(std::shared_ptr<State> state) : m_state(std::move(state)) { }
    std::shared_ptr<State> m_state;
};

} // namespace tolvex::downloader
