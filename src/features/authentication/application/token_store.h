#pragma once

#include "core/exceptions/text_exception.h"
#include "core/state/provider.h"
#include "core/state/task.h"

#include <QString>

#include <memory>
#include <optional>

namespace tolvex::auth {

/// The key of the session token in the credential store.
inline constexpr char kTokenStoreKey[] = "token_store_key";

/// A failure of the credential store (locked, access denied, ...). Its text never holds the token.
class TokenStoreError : public LocalizedException
{
public:
    using LocalizedException::LocalizedException;
};

/// Where the session token lives between the sign-in and the sign-out.
class TokenStore
{
public:
    virtual ~TokenStore() = default;
    /// The stored token; nothing when there is no entry. Raises TokenStoreError.
    virtual state::Task<std::optional<QString>> read() = 0;
    virtual state::Task<void> write(QString token) = 0;
    /// Removing an absent entry succeeds.
    virtual state::Task<void> remove() = 0;
    /// Starts reading the stored token without waiting for it, so that the first read() later
    /// finds it known or under way. Stores that answer at once need nothing.
    virtual void prefetch() {}
};

/// The token store of the run: the platform's secure credential store.
extern const state::Provider<std::shared_ptr<TokenStore>> tokenStoreProvider;

} // namespace tolvex::auth
