/*
 * Follows one network reply from waiting for a connection to its end and translates its signals
 * into calls on the shared connection watch. The first sign that the request went out starts a
 * single countdown for the whole answer. A timeout or a redirect to another origin records a
 * reason and aborts the reply. The watch is held by reference and is still called from the
 * destructor, so it must outlive the guard.
 */
#include "tolvex/hub/client/reply_guard.h"

#include "core/constant/localization/generated/l10n.h"
#include "tolvex/hub/client/connection_watch.h"

namespace tolvex::hub {

// The reply becomes the QObject parent, so the guard is deleted with it. The URL is copied now
// because the reply's own URL may change when it follows redirects.
ReplyGuard::ReplyGuard(QNetworkReply *reply, ConnectionWatch &watch, std::chrono::milliseconds answerTime)
    : QObject(reply)
    , m_reply(reply)
    , m_watch(watch)
    , m_requestUrl(reply->url())
{
    m_answerTimer.setSingleShot(true);
    m_answerTimer.setInterval(answerTime);
    QObject::connect(&m_answerTimer, &QTimer::timeout, this, [this, answerTime] {
        fail(CatalogueText(
            MessageKey::commonNoAnswerWithin, {{QStringLiteral("ms"), QString::number(answerTime.count())}}));
    });
    // The watch receives the guard's own address as the key for this reply.
    QObject::connect(reply, &QNetworkReply::socketStartedConnecting, this, [this] { m_watch.connecting(this); });
    QObject::connect(reply, &QNetworkReply::requestSent, this, &ReplyGuard::sent);
    // Progress also counts as sent once the whole body is out: 512 of 2048 bytes does nothing,
    // 2048 of 2048 does. A total of 0 or -1 (unknown) proves nothing and is ignored.
    QObject::connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 done, qint64 total) {
        if (total > 0 && done == total)
            sent();
    });
    // Headers or body data coming back prove that the request went out, even if no earlier signal
    // said so.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, this, &ReplyGuard::sent);
    QObject::connect(reply, &QNetworkReply::readyRead, this, &ReplyGuard::sent);
    // A relative target is resolved against the current URL, but the origin is compared with that
    // of the first request, so a chain of redirects cannot drift away step by step.
    QObject::connect(reply, &QNetworkReply::redirected, this, [this](const QUrl &target) {
        if (sameOrigin(m_requestUrl, m_reply->url().resolved(target)))
            emit m_reply->redirectAllowed();
        else
            fail(CatalogueText(MessageKey::commonRedirectRefused));
    });
    // An aborted reply finishes too, so this stops the timer and releases the watch entry on
    // success and failure alike.
    QObject::connect(reply, &QNetworkReply::finished, this, [this] {
        m_answerTimer.stop();
        m_watch.ended(this);
    });
    // Reported last, when the handlers that later move or end this entry are connected.
    m_watch.waiting(this);
}

ReplyGuard::~ReplyGuard()
{
    // Covers a reply deleted before it finished; after a normal finish the watch gets this call a
    // second time for the same guard.
    m_watch.ended(this);
}

bool ReplyGuard::sameOrigin(const QUrl &a, const QUrl &b)
{
    // port(-1) yields -1 for a URL that names no port, so two URLs that both leave it out agree.
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port(-1) == b.port(-1);
}

void ReplyGuard::sent()
{
    // Several signals lead here, and only the first may start the timer; otherwise each arriving
    // chunk would extend the answer time. A finished reply must not start it at all.
    if (m_sent || m_reply->isFinished())
        return;
    m_sent = true;
    m_watch.sent(this);
    m_answerTimer.start();
}

void ReplyGuard::fail(CatalogueText reason)
{
    // Stored before the abort, because abort() emits finished() and whoever handles that may
    // already ask for failure().
    m_failure = std::move(reason);
    m_reply->abort();
}

} // namespace tolvex::hub
