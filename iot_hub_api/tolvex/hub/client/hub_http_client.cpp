/*
 * Sends a POST through a chain of interceptors and gives back the raw answer. send() enters
 * through() at stage 0; each stage receives a callable that runs the next one, and past the last
 * stage transmit() hands the request to Qt and suspends until the reply finishes. The answer then
 * returns through the interceptors in reverse order. Turning a body into text is separate and
 * depends on the answer's headers alone.
 */
#include "tolvex/hub/client/hub_http_client.h"

#include "core/state/awaitables.h"
#include "tolvex/hub/client/reply_guard.h"

#include <QLoggingCategory>
#include <QStringDecoder>

#include <memory>

namespace tolvex::hub {

namespace {

Q_LOGGING_CATEGORY(lcClient, "tolvex.hub.client")

/// Deletes the reply later, once the awaiting frame is done with it.
struct ReplyDeleter
{
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

QByteArray headerValue(const QList<QNetworkReply::RawHeaderPair> &headers, QByteArrayView name)
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

} // namespace

QString RawAnswer::bodyText() const
{
    const QByteArray contentType = headerValue(headers, "content-type").toLower();
    const qsizetype charsetAt = contentType.indexOf("charset=");
    if (charsetAt >= 0) {
        // The 8 is the length of "charset=". From text/html; charset="latin1"; x=1 the steps below
        // leave latin1.
        QByteArray charset = contentType.mid(charsetAt + 8);
        if (const qsizetype end = charset.indexOf(';'); end >= 0)
            charset.truncate(end);
        charset = charset.trimmed().replace('"', "");
        QStringDecoder decoder(charset.constData());
        // An unknown charset name leaves the decoder invalid, and the content type decides
        // instead.
        if (decoder.isValid())
            return decoder.decode(body);
    }
    if (contentType.isEmpty() || contentType.contains("json"))
        return QString::fromUtf8(body);
    return QString::fromLatin1(body);
}

HubHttpClient::HubHttpClient(QUrl baseUrl, HubTimeouts timeouts,
                             std::vector<std::shared_ptr<HubInterceptor>> interceptors)
    : m_baseUrl(std::move(baseUrl))
    , m_timeouts(timeouts)
    , m_interceptors(std::move(interceptors))
    , m_connectionWatch(timeouts.connect)
{
}

QUrl HubHttpClient::operationUrl(const QString &path) const
{
    // Slashes are trimmed on both sides before one is put between: base path /api/ and path //list
    // give /api/list, and an empty base path gives /list. Scheme, host and port of the base
    // address stay.
    QString basePath = m_baseUrl.path();
    while (basePath.endsWith(u'/'))
        basePath.chop(1);
    QString operationPath = path;
    while (operationPath.startsWith(u'/'))
        operationPath.remove(0, 1);
    QUrl url = m_baseUrl;
    url.setPath(basePath + u'/' + operationPath);
    return url;
}

QNetworkRequest HubHttpClient::request(const QString &path, bool hasBody) const
{
    QNetworkRequest request(operationUrl(path));
    // Each redirect is checked against the request's origin (ReplyGuard).
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    if (hasBody)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray(JsonSerializableConverter::jsonContentType));
    return request;
}

state::Task<RawAnswer> HubHttpClient::send(QNetworkRequest request, std::optional<QByteArray> body)
{
    return through(0, std::move(request), std::move(body));
}

state::Task<RawAnswer> HubHttpClient::through(std::size_t stage, QNetworkRequest request,
                                              std::optional<QByteArray> body)
{
    if (stage == m_interceptors.size())
        co_return co_await transmit(std::move(request), std::move(body));
    // An interceptor can change the request but not the body, which is captured by copy and passed
    // on again at each call.
    auto next = [this, stage, body](QNetworkRequest changed) {
        return through(stage + 1, std::move(changed), body);
    };
    co_return co_await m_interceptors[stage]->intercept(std::move(request), std::move(next));
}

state::Task<RawAnswer> HubHttpClient::transmit(QNetworkRequest request, std::optional<QByteArray> body)
{
    const QString path = request.url().path();
    qCDebug(lcClient) << "POST" << path;
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(
        body ? m_network.post(request, *body) : m_network.sendCustomRequest(request, QByteArrayLiteral("POST")));
    auto *guard = new ReplyGuard(reply.get(), m_connectionWatch, m_timeouts.answer);
    co_await state::finished(reply.get());

    // Checked before the status: a request that the guard failed ends in an error even if a status
    // had already arrived.
    if (!guard->failure().isEmpty())
        throw HubTransportError(guard->failure());
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without a status no HTTP answer arrived, so Qt's error text is raised. A 404 or 500 has a
    // status and goes back as an ordinary answer.
    if (!status.isValid())
        throw HubTransportError(CatalogueText::verbatim(reply->errorString()));
    RawAnswer raw{.status = status.toInt(), .headers = reply->rawHeaderPairs(), .body = reply->readAll()};
    qCDebug(lcClient) << "POST" << path << "answered" << raw.status;
    co_return raw;
}

} // namespace tolvex::hub
