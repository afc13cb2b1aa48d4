#pragma once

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
    /// From the start of the request until it is sent or the first answer bytes arrive.
    std::chrono::milliseconds connect{10'000};
    /// From then until the answer is complete.
    std::chrono::milliseconds answer{30'000};

    bool operator==(const HubTimeouts &) const = default;
};

/// The HTTP side of the service client: one QNetworkAccessManager, the base address, the
/// interceptors and the response conversion. Redirects are followed only within the origin of
/// the request, so the token never reaches another host. Request bodies, headers and answers
/// are never logged.
class HubHttpClient
{
public:
    HubHttpClient(QUrl baseUrl, HubTimeouts timeouts, std::vector<std::shared_ptr<HubInterceptor>> interceptors);

    /// POSTs `body` (JSON, or nothing: no body and no content type) to `path` below the base
    /// address and converts the answer into `T`. Raises HubTransportError without an answer and
    /// the conversion's error for a body that does not decode.
    template<class T>
    state::Task<HubAnswer<T>> post(QString path, std::optional<QByteArray> body)
    {
        const bool hasBody = body.has_value();
        Exchange exchange = co_await send(request(path, hasBody), std::move(body), &convert<T>);
        HubAnswer<T> answer{.status = exchange.raw.status, .body = {}, .error = {}, .raw = std::move(exchange.raw)};
        if (exchange.body.has_value())
            answer.body = std::any_cast<T>(std::move(exchange.body));
        if (!answer.raw.isSuccessStatus())
            answer.error = answer.raw.bodyText();
        co_return answer;
    }

    /// The base address with `path` appended: one slash between them whatever either has.
    QUrl operationUrl(const QString &path) const;

private:
    using Converter = std::any (*)(const JsonSerializableConverter &, const RawAnswer &);

    template<class T>
    static std::any convert(const JsonSerializableConverter &converter, const RawAnswer &raw)
    {
        if (!raw.isSuccessStatus())
            return {};
        std::optional<T> body = converter.template convertResponse<T>(raw.body);
        return body ? std::any(std::move(*body)) : std::any();
    }

    QNetworkRequest request(const QString &path, bool hasBody) const;
    state::Task<Exchange> send(QNetworkRequest request, std::optional<QByteArray> body, Converter convert);
    state::Task<Exchange> through(std::size_t stage, QNetworkRequest request, std::optional<QByteArray> body,
                                  Converter convert);
    state::Task<Exchange> transmit(QNetworkRequest request, std::optional<QByteArray> body, Converter convert);

    QUrl m_baseUrl;
    HubTimeouts m_timeouts;
    std::vector<std::shared_ptr<HubInterceptor>> m_interceptors;
    JsonSerializableConverter m_converter;
    QNetworkAccessManager m_network;
};

} // namespace tolvex::hub
