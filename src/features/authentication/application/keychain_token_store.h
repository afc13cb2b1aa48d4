#pragma once

#include "features/authentication/application/token_store.h"

namespace tolvex::auth {

/// The token in the platform's secure credential store (the Secret Service on Linux, the
/// Keychain on macOS), never in a plain-text file. Where no secure store can be reached, the
/// token is kept in memory for this run only (a warning is logged once), so the next start
/// begins signed out.
class KeychainTokenStore final : public TokenStore
{
public:
    explicit KeychainTokenStore(QString service = QStringLiteral("TolvexIoT"));

    state::Task<std::optional<QString>> read() override;
    state::Task<void> write(QString token) override;
    state::Task<void> remove() override;

    /// True once the secure store proved unreachable and the token lives in memory.
    bool inMemory() const { return m_unreachable; }

private:
    /// Switches to the in-memory store; logs the warning the first time.
    void markUnreachable(const QString &reason);

    QString m_service;
    bool m_unreachable = false;
    MemoryTokenStore m_memory;
};

} // namespace tolvex::auth
