#pragma once

#include "core/state/clock.h"

#include <QNetworkReply>

#include <coroutine>

namespace tolvex::state {

/// co_await delay(clock, 200ms): resumes after the delay on the given clock; the timer is
/// cancelled with the awaiting frame.
class Delay
{
public:
    Delay(Clock &clock, Duration duration)
        : m_clock(clock)
        , m_duration(duration)
    {
    }
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> awaiting)
    {
        m_timer = TimerHandle(m_clock, m_duration, [awaiting] { awaiting.resume(); });
    }
    void await_resume() const noexcept {}

private:
    Clock &m_clock;
    Duration m_duration;
    TimerHandle m_timer;
};

inline Delay delay(Clock &clock, Duration duration)
{
    return Delay(clock, duration);
}

/// co_await finished(reply): resumes when the reply has finished (at once if it has) and yields
/// it; the caller owns the reply and checks its error. The connection goes with the frame.
class ReplyFinished
{
public:
    explicit ReplyFinished(QNetworkReply *reply)
        : m_reply(reply)
    {
    }
    ReplyFinished(const ReplyFinished &) = delete;
    ReplyFinished &operator=(const ReplyFinished &) = delete;
    ~ReplyFinished() { QObject::disconnect(m_connection); }
    bool await_ready() const { return m_reply->isFinished(); }
    void await_suspend(std::coroutine_handle<> awaiting)
    {
        m_connection = QObject::connect(m_reply, &QNetworkReply::finished, [this, awaiting] {
            QObject::disconnect(m_connection);
            awaiting.resume();
        });
    }
    QNetworkReply *await_resume() const { return m_reply; }

private:
    QNetworkReply *m_reply;
    QMetaObject::Connection m_connection;
};

inline ReplyFinished finished(QNetworkReply *reply)
{
    return ReplyFinished(reply);
}

} // namespace tolvex::state
