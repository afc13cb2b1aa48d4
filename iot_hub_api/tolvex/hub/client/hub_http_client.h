#pragma once

#include "tolvex/hub/client/connection_watch.h"
#include "tolvex/hub/client/hub_interceptor.h"
#include "tolvex/hub/client/hub_transport_error.h"
#include "tolvex/hub/json_serializable_converter.h"

#include <QNetworkAccessManager>
#include <QUrl>

#include <chrono>
#include <memory>
#include <vector>

namespace tolvex::hub {

/// Time limits of one request.
struct HubTimeouts
{
    /// How long requests may wait for a connection to the service to be made, until they are
    /// sent or their first answer bytes arrive. Waiting behind connections that are being
    /// answered does not count (ConnectionWatch).
    std::chrono::milliseconds connect{10'000};
    /// From then until the answer is complete.
    std::chrono::milliseconds answer{30'000};

    bool operator==(const HubTimeouts &) const = default;
};

/// The HTTP side of the service client: one QNetworkAccessManager, the base address, the
/// interceptors and the response conversion, which comes after the interceptors. Redirects are followed only within the origin of
/// the request, so the token never reaches another host. Request bodies, headers and answers
/// are never logged.
class HubHttpClient
{
public:
    HubHttpClient(QUrl baseUrl, HubTimeouts timeouts, std::vector<std::shared_ptr<HubInterceptor>> interceptors);

    /// POSTs `body` (JSON, or nothing: no body and no content type) to `path` below the base
    /// address and converts the answer into `T`. Raises HubTransportError without an answer and
    /// the conversion's error for a body that does not decode, once the interceptors have seen
    /// the answer.
    template<class T>
    state::Task<HubAnswer<T>> post(QString path, std::optional<QByteArray> body)
    {
        const bool hasBody = body.has_value();
        RawAnswer raw = co_await send(request(path, hasBody), std::move(body));
        HubAnswer<T> answer{.status = raw.status, .body = {}, .error = {}, .raw = std::move(raw)};
        if (answer.raw.isSuccessStatus())
            answer.body = m_converter.convertResponse<T>(answer.raw.body);
        else
            answer.error = answer.raw.bodyText();
        co_return answer;
    }

    /// The base address with `path` appended: one slash between them whatever either has.
    QUrl operationUrl(const QString &path) const;

private:
    QNetworkRequest request(const QString &path, bool hasBody) const;
    state::Task<RawAnswer> send(QNetworkRequest request, std::optional<QByteArray> body);
    state::Task<RawAnswer> through(std::size_t stage, QNetworkRequest request, std::optional<QByteArray> body);
    state::Task<RawAnswer> transmit(QNetworkRequest request, std::optional<QByteArray> body);

    QUrl m_baseUrl;
    HubTimeouts m_timeouts;
    std::vector<std::shared_ptr<HubInterceptor>> m_interceptors;
    JsonSerializableConverter m_converter;
    // Declared before the manager: the guards of the replies that the manager deletes with
    // itself still report to it.
    ConnectionWatch m_connectionWatch;
    QNetworkAccessManager m_network;
};

} // namespace tolvex::hub
