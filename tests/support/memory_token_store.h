#pragma once

#include "features/authentication/application/token_store.h"

namespace tolvex::auth {

/// Keeps the token in memory only, so that a test's session starts signed out and leaves no
/// entry in the platform's credential store.
class MemoryTokenStore final : public TokenStore
{
public:
    state::Task<std::optional<QString>> read() override { co_return m_token; }
    state::Task<void> write(QString token) override
    {
        m_token = std::move(token);
        co_return;
    }
    state::Task<void> remove() override
    {
        m_token.reset();
        co_return;
    }

private:
    std::optional<QString> m_token;
};

} // namespace tolvex::auth
