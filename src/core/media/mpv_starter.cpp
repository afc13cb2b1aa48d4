#include "core/media/mpv_starter.h"

#include <algorithm>
#include <atomic>

namespace tolvex::media {

struct MpvStarter::Ticket::Request
{
    Request(std::shared_ptr<VideoFrames> frames, Options options, Started started)
        : frames(std::move(frames))
        , options(std::move(options))
        , started(std::move(started))
    {
    }

    // Read by the worker; never changed once queued.
    const std::shared_ptr<VideoFrames> frames;
    const Options options;
    // UI thread only.
    Started started;
    bool holdsPlace = false;
    // Set on the UI thread when the ticket goes; the worker skips a start that nobody waits for.
    std::atomic_bool canceled = false;
};

MpvStarter::Ticket::Ticket(MpvStarter &starter, std::shared_ptr<Request> request)
    : m_starter(starter)
    , m_request(std::move(request))
{
}

MpvStarter::Ticket::~Ticket()
{
    m_starter.finish(m_request);
}

MpvStarter::MpvStarter(std::shared_ptr<ReleaseQueue> releaseQueue, int maxOpening)
    : m_releaseQueue(std::move(releaseQueue))
    , m_maxOpening(std::max(1, maxOpening))
    , m_worker(WorkerQueue::Priority::Background)
{
}

MpvStarter::~MpvStarter() = default;

std::unique_ptr<MpvStarter::Ticket> MpvStarter::start(std::shared_ptr<VideoFrames> frames, Options options, Started started)
{
    auto request = std::make_shared<Ticket::Request>(std::move(frames), std::move(options), std::move(started));
    m_waiting.push_back(request);
    startWaiting();
    return std::unique_ptr<Ticket>(new Ticket(*this, std::move(request)));
}

void MpvStarter::finish(const std::shared_ptr<Ticket::Request> &request)
{
    request->canceled = true;
    request->started = nullptr;
    if (!request->holdsPlace) {
        std::erase(m_waiting, request);
        return;
    }
    request->holdsPlace = false;
    --m_opening;
    startWaiting();
}

void MpvStarter::startWaiting()
{
    while (m_opening < m_maxOpening && !m_waiting.empty()) {
        std::shared_ptr<Ticket::Request> request = std::move(m_waiting.front());
        m_waiting.pop_front();
        request->holdsPlace = true;
        ++m_opening;
        make(request);
    }
}

void MpvStarter::make(const std::shared_ptr<Ticket::Request> &request)
{
    m_worker.post([this, request, releaseQueue = m_releaseQueue] {
        if (request->canceled)
            return;
        std::unique_ptr<MpvCore> core = MpvCore::create(releaseQueue, request->frames);
        QString failure;
        if (core) {
            for (const auto &[name, value] : request->options.plain)
                core->setOption(name.constData(), value);
            for (const auto &[name, entries] : request->options.lists)
                core->setOption(name.constData(), entries);
            failure = core->start();
            if (!failure.isEmpty())
                core.reset();
        }
        // Shared so that the call can be copied; a core that nobody takes is released with it.
        auto handOver = std::make_shared<std::unique_ptr<MpvCore>>(std::move(core));
        QMetaObject::invokeMethod(this, [request, handOver, failure] {
            if (request->canceled)
                return;
            // Taken out first: the callback may end the ticket, which clears it.
            Started started = std::move(request->started);
            started(std::move(*handOver), failure);
        }, Qt::QueuedConnection);
    });
}

} // namespace tolvex::media
