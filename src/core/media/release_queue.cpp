/*
 * Runs posted jobs one at a time, in order, on a worker thread; one mutex and one condition
 * variable serve posting, idling and shutdown.
 */
#include "core/media/release_queue.h"

namespace tolvex::media {

ReleaseQueue::ReleaseQueue()
    : m_worker([this] { run(); })
{
}

ReleaseQueue::~ReleaseQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_worker.join();
}

void ReleaseQueue::post(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_changed.notify_all();
}

void ReleaseQueue::waitIdle()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_jobs.empty() && !m_running; });
}

void ReleaseQueue::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return !m_jobs.empty() || m_stopping; });
        // Woken with nothing queued means stopping, so jobs posted before destruction still run
        // before the join returns.
        if (m_jobs.empty())
            return;
        auto job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_running = true;
        lock.unlock();
        job();
        // Captures are destroyed unlocked, before waitIdle() can see the queue idle.
        job = nullptr;
        lock.lock();
        m_running = false;
        m_changed.notify_all();
    }
}

} // namespace tolvex::media
