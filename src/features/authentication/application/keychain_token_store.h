#pragma once

#include "features/authentication/application/token_store.h"

#include <QObject>

#include <memory>

namespace QKeychain {
class ReadPasswordJob;
}

namespace tolvex::auth {

/// The token in the platform's secure credential store (the Secret Service on Linux, the
/// Keychain on macOS), never in a plain-text file. The store is read once: from then on the
/// token is answered from memory, which writes and removes keep up to date, because every
/// request asks for it and the credential store runs its jobs one at a time. A failed read is
/// not kept, so the next read asks the store again. Where no secure store can be reached, the
/// token is kept in memory for this run only (a warning is logged once), so the next start
/// begins signed out.
class KeychainTokenStore final : public TokenStore
{
public:
    explicit KeychainTokenStore(QString service = QStringLiteral("TolvexIoT"));

    state::Task<std::optional<QString>> read() override;
    state::Task<void> write(QString token) override;
    state::Task<void> remove() override;
    /// Starts the one read of the store, unless the token is known or a read is under way.
    void prefetch() override;

    /// True once the secure store proved unreachable and the token lives in memory.
    bool inMemory() const { return m_unreachable; }

private:
    /// Switches to the in-memory store; logs the warning the first time.
    void markUnreachable(const QString &reason);
    /// Makes the read job (not started yet) that the reads meanwhile wait for.
    void makeReadJob();
    /// Takes what the read of the store found, unless a write or remove came first. A failed
    /// read leaves the token unknown.
    void settleRead();

    QString m_service;
    bool m_unreachable = false;
    /// The token as known from the first read, a write or a remove; empty before any of them.
    std::optional<std::optional<QString>> m_token;
    /// The read of the store under way, which the reads that come meanwhile wait for too.
    std::shared_ptr<QKeychain::ReadPasswordJob> m_reading;
    /// Ends the connection to a read that outlives the store.
    QObject m_context;
};

} // namespace tolvex::auth
