#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QTimer>

#include <chrono>

namespace tolvex::hub {

/// Watches one reply: aborts it when it is not sent (and no answer bytes came) within the
/// connection time, or when the answer is not complete within the answer time after that, and
/// refuses redirects that leave the origin of the request. Afterwards `failure()` tells why it
/// was aborted.
class ReplyGuard : public QObject
{
    Q_OBJECT

public:
    ReplyGuard(QNetworkReply *reply, std::chrono::milliseconds connectTime, std::chrono::milliseconds answerTime);

    /// Why the guard aborted the reply; empty when it did not.
    QString failure() const { return m_failure; }

    /// Same scheme, host and port.
    static bool sameOrigin(const QUrl &a, const QUrl &b);

private:
    void connected();
    void abortWith(QString reason);

    QNetworkReply *m_reply;
    /// Redirects may lead only to this URL's origin.
    QUrl m_requestUrl;
    QTimer m_connectTimer;
    QTimer m_answerTimer;
    QString m_failure;
};

} // namespace tolvex::hub
