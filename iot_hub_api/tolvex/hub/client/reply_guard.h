#pragma once

#include "core/exceptions/catalogue_text.h"

#include <QNetworkReply>
#include <QObject>
#include <QTimer>

#include <chrono>

namespace tolvex::hub {

class ConnectionWatch;

/// Watches one reply: reports to the client's ConnectionWatch while the request waits for a
/// connection, aborts the reply when the answer is not complete within the answer time after
/// the request was sent (or its first answer bytes came), and refuses redirects that leave the
/// origin of the request. Afterwards `failure()` tells why it was aborted.
class ReplyGuard : public QObject
{
    Q_OBJECT

public:
    ReplyGuard(QNetworkReply *reply, ConnectionWatch &watch, std::chrono::milliseconds answerTime);
    ~ReplyGuard() override;

    /// Why the reply was aborted; empty when it was not.
    const CatalogueText &failure() const { return m_failure; }
    /// Aborts the reply, which then fails for `reason`.
    void fail(CatalogueText reason);

    /// Same scheme, host and port.
    static bool sameOrigin(const QUrl &a, const QUrl &b);

private:
    void sent();

    QNetworkReply *m_reply;
    ConnectionWatch &m_watch;
    /// Redirects may lead only to this URL's origin.
    QUrl m_requestUrl;
    QTimer m_answerTimer;
    bool m_sent = false;
    CatalogueText m_failure;
};

} // namespace tolvex::hub
