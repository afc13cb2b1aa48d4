#pragma once

#include "tolvex/hub/client/hub_interceptor.h"

#include <QString>

#include <optional>

namespace tolvex::hub {

/// Adds the stored session token to every request as the header "authorization" and ends the
/// session when the service no longer accepts it: on HTTP 401 or a JSON object body whose
/// `code` is 401. The answer still reaches its caller.
class IotInterceptor final : public HubInterceptor
{
public:
    /// The stored token: nothing without an entry, possibly an empty text.
    using TokenSource = std::function<state::Task<std::optional<QString>>()>;

    IotInterceptor(TokenSource token, std::function<void()> onUnauthorized);

    state::Task<RawAnswer> intercept(QNetworkRequest request, Next next) override;

    /// HTTP 401, or a body that is a JSON object whose "code" is the number 401.
    static bool saysUnauthorized(const RawAnswer &answer);

private:
    TokenSource m_token;
    std::function<void()> m_onUnauthorized;
};

} // namespace tolvex::hub
