/*
 * Sends a request onward with the stored session token in its header, then checks the answer for a
 * refused session. The token is read once before sending and, after a 401, once more. Only when
 * both reads agree is the session ended; the answer is returned in either case.
 */
#include "tolvex/hub/client/iot_interceptor.h"

#include "tolvex/hub/json_reader.h"

#include <QLoggingCategory>

namespace tolvex::hub {

namespace {

Q_LOGGING_CATEGORY(lcInterceptor, "tolvex.hub.interceptor")

} // namespace

IotInterceptor::IotInterceptor(TokenSource token, std::function<void()> onUnauthorized)
    : m_token(std::move(token))
    , m_onUnauthorized(std::move(onUnauthorized))
{
}

state::Task<RawAnswer> IotInterceptor::intercept(QNetworkRequest request, Next next)
{
    // Kept until the answer is in, because the check after a 401 compares the stored token with
    // the one this request carried.
    const std::optional<QString> sent = co_await m_token();
    // Three cases: no entry sends the request without the header and logs nothing, an empty text
    // does the same with a log line, and other text becomes the header.
    if (sent && sent->isEmpty())
        qCDebug(lcInterceptor) << "token is not exist";
    else if (sent)
        request.setRawHeader(QByteArrayLiteral("authorization"), sent->toUtf8());

    // The request is moved away here, so headers must be set before this line.
    RawAnswer answer = co_await next(std::move(request));

    if (saysUnauthorized(answer)) {
        // An answer to a request sent before the current session began must not end it.
        const std::optional<QString> stored = co_await m_token();
        // Two empty optionals are equal too, so a 401 without any stored token also calls the
        // callback. Sent "A" and stored "B" by now leaves the session alone.
        if (stored == sent)
            m_onUnauthorized();
        else
            qCDebug(lcInterceptor) << "401 for a token that is no longer stored: the session stays";
    }
    co_return answer;
}

bool IotInterceptor::saysUnauthorized(const RawAnswer &answer)
{
    // The body is parsed only when the HTTP status has not already decided.
    if (answer.status == 401)
        return true;
    // Status 200 with the body {"code":401} counts as unauthorized; without a numeric code the
    // optional is empty and compares unequal to 401.
    return readEnvelopeCode(answer.body) == 401;
}

} // namespace tolvex::hub
