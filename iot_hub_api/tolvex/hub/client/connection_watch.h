#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <chrono>

namespace tolvex::hub {

class ReplyGuard;

/// Bounds how long the requests of one client wait for a connection to the service. Qt opens at
/// most six HTTP/1.1 connections per host and queues further requests until one of them is free;
/// a request that waits behind connections that are being answered is not failing to connect.
/// So the bound runs only while the waiting requests wait for a connection to be made: while no
/// request is being answered, or from the start of a new connection attempt, until a request is
/// sent. Qt announces an attempt to the one queued reply it expects to send on it, not to every
/// request that waits for it, so the bound is kept for all waiting requests together; when it
/// runs out, every request still waiting fails. An attempt counts only while the request it
/// was announced to still waits: Qt announces it from its own thread, so the announcement may
/// come after that request went out on another connection, or after it was cancelled, and then
/// no request waits on that attempt.
class ConnectionWatch : public QObject
{
    Q_OBJECT

public:
    explicit ConnectionWatch(std::chrono::milliseconds limit);

    /// The guard's request waits for a connection from now on.
    void waiting(ReplyGuard *guard);
    /// A connection attempt began for the guard's request (its reply's `socketStartedConnecting`).
    void connecting(ReplyGuard *guard);
    /// The guard's request was sent or is being answered: a connection works.
    void sent(ReplyGuard *guard);
    /// The guard's request ended, whether it was waiting or being answered.
    void ended(ReplyGuard *guard);

private:
    void update();
    void expire();

    std::chrono::milliseconds m_limit;
    QSet<ReplyGuard *> m_waiting;
    QSet<ReplyGuard *> m_answering;
    /// Waiting requests that were announced a connection attempt since a request was last sent.
    QSet<ReplyGuard *> m_attempts;
    QTimer m_timer;
};

} // namespace tolvex::hub
