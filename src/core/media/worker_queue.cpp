#include "core/media/worker_queue.h"

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

namespace tolvex::media {

namespace {

// The nice value of background workers: weighed about a tenth of a normal thread.
constexpr int kBackgroundNice = 10;

void lowerThisThread()
{
#ifdef Q_OS_LINUX
    // Linux keeps the nice value per thread; 0 names the calling one. New threads inherit it.
    setpriority(PRIO_PROCESS, 0, kBackgroundNice);
#endif
}

} // namespace

WorkerQueue::WorkerQueue(Priority priority)
    : m_worker([this, priority] { run(priority); })
{
}

WorkerQueue::~WorkerQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_worker.join();
}

void WorkerQueue::post(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_changed.notify_all();
}

void WorkerQueue::waitIdle()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_jobs.empty() && !m_running; });
}

void WorkerQueue::run(Priority priority)
{
    if (priority == Priority::Background)
        lowerThisThread();
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return !m_jobs.empty() || m_stopping; });
        if (m_jobs.empty())
            return;
        auto job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_running = true;
        lock.unlock();
        job();
        job = nullptr;
        lock.lock();
        m_running = false;
        m_changed.notify_all();
    }
}

} // namespace tolvex::media
