#pragma once

#include "features/authentication/application/token_store.h"

#include <QObject>

#include <memory>

namespace tolvex::auth {

class KeychainCall;

/// The token in the platform's secure credential store (the Secret Service on Linux, the
/// Keychain on macOS), never in a plain-text file. The store is read once: from then on the
/// token is answered from memory, which writes and removes keep up to date, because every
/// request asks for it and the credential store runs its jobs one at a time. A failed read is
/// not kept, so the next read asks the store again. Where no secure store can be reached, the
/// token is kept in memory for this run only (a warning is logged once), so the next start
/// begins signed out. The store's jobs run on a thread of their own (see KeychainCall); their
/// outcomes are settled here, on the thread that uses the store.
class KeychainTokenStore final : public TokenStore
{
public:
    explicit KeychainTokenStore(QString service = QStringLiteral("TolvexIoT"));
    ~KeychainTokenStore() override;

    state::Task<std::optional<QString>> read() override;
    state::Task<void> write(QString token) override;
    state::Task<void> remove() override;
    /// Starts the one read of the store, unless the token is known or a read is under way.
    void prefetch() override;

private:
    /// Switches to the in-memory store; logs the warning the first time.
    void markUnreachable(const QString &reason);
    /// Makes the read (not started yet) that the reads meanwhile wait for.
    void makeRead();
    /// Takes what the read of the store found, unless a write or remove came first. A failed
    /// read leaves the token unknown.
    void settleRead();

    QString m_service;
    bool m_unreachable = false;
    /// The token as known from the first read, a write or a remove; empty before any of them.
    std::optional<std::optional<QString>> m_token;
    /// The last read of the store, which the reads that come while it runs wait for too. Kept
    /// once finished, until the next read or the store's end: it may be telling that it finished.
    std::unique_ptr<KeychainCall> m_read;
    bool m_reading = false;
    /// Ends the connection to a read that outlives the store.
    QObject m_context;
};

} // namespace tolvex::auth
