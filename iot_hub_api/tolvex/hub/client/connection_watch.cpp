/*
 * Keeps one shared deadline for all requests that wait for a connection. Guards report their
 * progress, which moves them between the waiting and answering sets, and these reports lead to
 * update(), which starts or stops the single timer. When it runs out, expire() fails the requests
 * still waiting.
 */
#include "tolvex/hub/client/connection_watch.h"

#include "core/constant/localization/generated/l10n.h"
#include "tolvex/hub/client/reply_guard.h"

#include <QPointer>

namespace tolvex::hub {

ConnectionWatch::ConnectionWatch(std::chrono::milliseconds limit)
    : m_limit(limit)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(limit);
    connect(&m_timer, &QTimer::timeout, this, &ConnectionWatch::expire);
}

void ConnectionWatch::waiting(ReplyGuard *guard)
{
    m_waiting.insert(guard);
    update();
}

void ConnectionWatch::connecting(ReplyGuard *guard)
{
    if (m_waiting.contains(guard)) {
        m_attempts.insert(guard);
        update();
    }
}

void ConnectionWatch::sent(ReplyGuard *guard)
{
    if (m_waiting.remove(guard)) {
        m_answering.insert(guard);
        // A request went out: the service takes connections.
        m_attempts.clear();
    }
    update();
}

void ConnectionWatch::ended(ReplyGuard *guard)
{
    m_attempts.remove(guard);
    if (m_waiting.remove(guard) || m_answering.remove(guard))
        update();
}

void ConnectionWatch::update()
{
    // A running timer is not restarted, so waiting requests share the first deadline: with a limit
    // of 10000 ms, one that joins 4000 ms later has 6000 ms left.
    const bool connecting = !m_waiting.isEmpty() && (m_answering.isEmpty() || !m_attempts.isEmpty());
    if (!connecting)
        m_timer.stop();
    else if (!m_timer.isActive())
        m_timer.start();
}

void ConnectionWatch::expire()
{
    m_attempts.clear();
    // Failing a request ends it, which changes the set, and resumes its caller.
    QList<QPointer<ReplyGuard>> expired;
    // A resumed caller may destroy other guards, so the copy holds QPointers, which then turn
    // null.
    for (ReplyGuard *guard : std::as_const(m_waiting))
        expired.append(guard);
    const CatalogueText reason(
        MessageKey::commonNoConnectionWithin, {{QStringLiteral("ms"), QString::number(m_limit.count())}});
    for (const QPointer<ReplyGuard> &guard : expired) {
        if (guard)
            guard->fail(reason);
    }
}

} // namespace tolvex::hub
