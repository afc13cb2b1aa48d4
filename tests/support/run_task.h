#pragma once

#include "core/state/task.h"
#include "support/wait_until.h"

#include <QCoreApplication>

#include <functional>
#include <optional>
#include <stdexcept>

namespace tolvex::testing {

/// Runs `task` to its end on the event loop and gives its result, or rethrows its failure.
template<class T>
T runTask(state::Task<T> task, int waitMs = 10'000)
{
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    auto keep = [](state::Task<T> inner, std::optional<T> &out) -> state::Task<void> {
        out.emplace(co_await std::move(inner));
    };
    state::Task<void> wrapper = keep(std::move(task), result);
    wrapper.start([&](std::exception_ptr failure) {
        error = failure;
        done = true;
    });
    if (!waitUntil([&] { return done; }, waitMs))
        throw std::runtime_error("the task did not finish in time");
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

/// runTask for a task without result.
inline void runTask(state::Task<void> task, int waitMs = 10'000)
{
    auto marked = [](state::Task<void> inner) -> state::Task<bool> {
        co_await std::move(inner);
        co_return true;
    };
    runTask(marked(std::move(task)), waitMs);
}

} // namespace tolvex::testing
