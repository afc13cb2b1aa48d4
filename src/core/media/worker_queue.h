#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tolvex::media {

/// One worker thread that runs the jobs posted to it in the order they came, so that the thread
/// that posts them never waits for their blocking work. Destroying the queue finishes what was
/// posted before it returns.
class WorkerQueue
{
public:
    enum class Priority {
        Normal,
        /// Below the UI and scene-graph threads, and so is every thread the worker's jobs start
        /// (a player core's threads inherit it): when the players want more processor time than
        /// there is, the window still gets its share first.
        Background,
    };

    explicit WorkerQueue(Priority priority = Priority::Normal);
    ~WorkerQueue();
    WorkerQueue(const WorkerQueue &) = delete;
    WorkerQueue &operator=(const WorkerQueue &) = delete;

    /// Any thread. job runs on the worker.
    void post(std::function<void()> job);
    /// Blocks until every job posted so far has run (for tests and benchmarks).
    void waitIdle();

private:
    void run(Priority priority);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_jobs;
    bool m_running = false;
    bool m_stopping = false;
    std::thread m_worker;
};

} // namespace tolvex::media
