#pragma once

#include "core/media/mpv_core.h"
#include "core/media/worker_queue.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace tolvex::media {

/// Starts player cores off the UI thread and paces the players' openings: one worker makes,
/// sets up and starts the cores in the order they were asked for, and at most `maxOpening`
/// players are between their start and their first picture at once. Many players asked for
/// together (a grid layout that brings dozens of cells) thus neither stall the UI thread nor
/// open dozens of streams at the same time, whose probing and first decoding would starve the
/// decoders of the pictures already playing. The worker runs in the background, and so do the
/// threads of every core it makes. Used on the UI thread; only the cores are made on the worker.
class MpvStarter : public QObject
{
    Q_OBJECT

public:
    /// What a core is set up with before it starts: plain options and key-value list options,
    /// each applied in its order.
    struct Options
    {
        QList<std::pair<QByteArray, QString>> plain;
        QList<std::pair<QByteArray, QList<std::pair<QString, QString>>>> lists;
    };
    /// The started core; or null and why it did not start (empty when libmpv cannot make a core
    /// at all).
    using Started = std::function<void(std::unique_ptr<MpvCore> core, const QString &failure)>;

    /// One start asked for. It holds an opening place from the moment its core is made until
    /// it is destroyed: its player lets it go at its first picture or its failure. Destroyed
    /// before the core came, it cancels the start and its callback is never called.
    class Ticket
    {
    public:
        ~Ticket();
        Ticket(const Ticket &) = delete;
        Ticket &operator=(const Ticket &) = delete;

    private:
        friend class MpvStarter;
        struct Request;
        Ticket(MpvStarter &starter, std::shared_ptr<Request> request);

        MpvStarter &m_starter;
        std::shared_ptr<Request> m_request;
    };

    MpvStarter(std::shared_ptr<ReleaseQueue> releaseQueue, int maxOpening);
    /// Waits for the core being made at the moment, if any; the starts still waiting are dropped.
    ~MpvStarter() override;

    /// Queues the start of a core that draws into frames; started gets it on this object's
    /// thread once an opening place is free and the worker has made it. Every ticket must be
    /// gone before the starter.
    [[nodiscard]] std::unique_ptr<Ticket> start(std::shared_ptr<VideoFrames> frames, Options options, Started started);

    /// The starts waiting for an opening place.
    int waiting() const { return int(m_waiting.size()); }
    /// The starts holding an opening place.
    int opening() const { return m_opening; }

private:
    void finish(const std::shared_ptr<Ticket::Request> &request);
    void startWaiting();
    void make(const std::shared_ptr<Ticket::Request> &request);

    std::shared_ptr<ReleaseQueue> m_releaseQueue;
    int m_maxOpening;
    int m_opening = 0;
    std::deque<std::shared_ptr<Ticket::Request>> m_waiting;
    // Last: destroyed first, so that no job runs once the members above are gone.
    WorkerQueue m_worker;
};

} // namespace tolvex::media
