#include "features/live/application/live_start_queue.h"

namespace tolvex::live {

LiveStartQueue::LiveStartQueue()
{
    m_pass.setSingleShot(true);
    m_pass.setInterval(0);
    connect(&m_pass, &QTimer::timeout, this, &LiveStartQueue::next);
}

void LiveStartQueue::enqueue(QObject *context, std::function<void()> start)
{
    m_starts.emplace_back(context, std::move(start));
    if (!m_pass.isActive())
        m_pass.start();
}

void LiveStartQueue::next()
{
    while (!m_starts.empty()) {
        auto [context, start] = std::move(m_starts.front());
        m_starts.pop_front();
        if (!context)
            continue;
        // The rest wait for the next pass, so that what is due in between (a frame) comes first.
        if (!m_starts.empty())
            m_pass.start();
        start();
        return;
    }
}

} // namespace tolvex::live
