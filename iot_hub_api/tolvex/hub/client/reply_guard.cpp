#include "tolvex/hub/client/reply_guard.h"

namespace tolvex::hub {

ReplyGuard::ReplyGuard(QNetworkReply *reply, std::chrono::milliseconds connectTime,
                       std::chrono::milliseconds answerTime)
    : QObject(reply)
    , m_reply(reply)
    , m_requestUrl(reply->url())
{
    m_connectTimer.setSingleShot(true);
    m_answerTimer.setSingleShot(true);
    m_answerTimer.setInterval(answerTime);
    QObject::connect(&m_connectTimer, &QTimer::timeout, this, [this, connectTime] {
        abortWith(QStringLiteral("No connection to the service within %1 ms").arg(connectTime.count()));
    });
    QObject::connect(&m_answerTimer, &QTimer::timeout, this, [this, answerTime] {
        abortWith(QStringLiteral("No answer from the service within %1 ms").arg(answerTime.count()));
    });
    QObject::connect(reply, &QNetworkReply::requestSent, this, &ReplyGuard::connected);
    QObject::connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
        if (total > 0 && sent == total)
            connected();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, this, &ReplyGuard::connected);
    QObject::connect(reply, &QNetworkReply::readyRead, this, &ReplyGuard::connected);
    QObject::connect(reply, &QNetworkReply::redirected, this, [this](const QUrl &target) {
        if (sameOrigin(m_requestUrl, m_reply->url().resolved(target)))
            emit m_reply->redirectAllowed();
        else
            abortWith(QStringLiteral("The service redirected to another origin; the redirect was refused"));
    });
    QObject::connect(reply, &QNetworkReply::finished, this, [this] {
        m_connectTimer.stop();
        m_answerTimer.stop();
    });
    m_connectTimer.start(connectTime);
}

bool ReplyGuard::sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port(-1) == b.port(-1);
}

void ReplyGuard::connected()
{
    if (!m_connectTimer.isActive())
        return;
    m_connectTimer.stop();
    m_answerTimer.start();
}

void ReplyGuard::abortWith(QString reason)
{
    m_failure = std::move(reason);
    m_reply->abort();
}

} // namespace tolvex::hub
