#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tolvex::media {

/// One worker thread that runs the blocking teardown of players (render context, then core) in
/// the order it was asked for, so that no view or state holder waits for a player to close.
/// Destroying the queue finishes what was posted before it returns.
class ReleaseQueue
{
public:
    ReleaseQueue();
    ~ReleaseQueue();
    ReleaseQueue(const ReleaseQueue &) = delete;
    ReleaseQueue &operator=(const ReleaseQueue &) = delete;

    /// Any thread. job runs on the worker.
    void post(std::function<void()> job);
    /// Blocks until every job posted so far has run (for tests and benchmarks).
    void waitIdle();

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_jobs;
    bool m_running = false;
    bool m_stopping = false;
    std::thread m_worker;
};

} // namespace tolvex::media
