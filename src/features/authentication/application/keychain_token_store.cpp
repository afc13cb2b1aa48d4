#include "features/authentication/application/keychain_token_store.h"

#include "core/constant/localization/generated/l10n.h"
#include "features/authentication/application/keychain_call.h"

#ifndef Q_OS_APPLE
#include <QDBusConnection>
#endif

#include <QLoggingCategory>
#include <qt6keychain/keychain.h>

#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

namespace tolvex::auth {

namespace {

Q_LOGGING_CATEGORY(lcTokenStore, "tolvex.auth.tokenstore")

/// co_await Finished(call, start): resumes when the call has finished, starting it first when
/// `start` is set (otherwise someone else started it and it has not finished yet).
class Finished
{
public:
    Finished(KeychainCall &call, bool start)
        : m_call(call)
        , m_start(start)
    {
    }
    Finished(const Finished &) = delete;
    Finished &operator=(const Finished &) = delete;
    ~Finished() { QObject::disconnect(m_connection); }
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<> awaiting)
    {
        m_connection = QObject::connect(&m_call, &KeychainCall::finished, [this, awaiting] {
            QObject::disconnect(m_connection);
            awaiting.resume();
        });
        if (m_start)
            m_call.start();
    }
    void await_resume() const {}

private:
    KeychainCall &m_call;
    bool m_start;
    QMetaObject::Connection m_connection;
};

/// A call of one job of J on the store's entry; prepare sets what the job needs besides.
template<class J>
KeychainCall *newCall(const QString &service, std::function<void(J &)> prepare = {})
{
    auto makeJob = [service, prepare = std::move(prepare)](QObject *parent) {
        auto *job = new J(service, parent);
        job->setAutoDelete(false);
        job->setInsecureFallback(false);
        job->setKey(QString::fromLatin1(kTokenStoreKey));
        if (prepare)
            prepare(*job);
        return job;
    };
    return new KeychainCall(std::move(makeJob));
}

/// A call held while it runs: deleted later, as the holder may let go of it while it tells that
/// it finished.
std::unique_ptr<KeychainCall, void (*)(KeychainCall *)> heldCall(KeychainCall *call)
{
    return {call, [](KeychainCall *held) { held->deleteLater(); }};
}

/// No secure store on this system: no backend, no session bus, no secrets service.
bool isUnreachable(int error)
{
    if (error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented)
        return true;
#ifndef Q_OS_APPLE
    // Without a session bus the Secret Service backend fails with a generic error (it tried to
    // start one); the store is just as unreachable as without a backend.
    if (error == QKeychain::OtherError && !QDBusConnection::sessionBus().isConnected())
        return true;
#endif
    return false;
}

/// actionKey names what failed; the keychain's own text follows it, as it is.
TokenStoreError storeError(QStringView actionKey, const KeychainCall &call)
{
    const bool refused
        = call.error() == QKeychain::AccessDenied || call.error() == QKeychain::AccessDeniedByUser;
    const CatalogueText reason = refused ? CatalogueText(MessageKey::authCredentialStoreLocked)
                                         : CatalogueText::verbatim(call.errorString());
    return TokenStoreError(CatalogueText(actionKey).filledWith(QStringLiteral("reason"), reason));
}

} // namespace

KeychainTokenStore::KeychainTokenStore(QString service)
    : m_service(std::move(service))
{
}

// Out of line, where the call's type is complete. A read under way is dropped with the store; its
// job ends on the keychain thread.
KeychainTokenStore::~KeychainTokenStore() = default;

void KeychainTokenStore::markUnreachable(const QString &reason)
{
    if (m_unreachable)
        return;
    m_unreachable = true;
    qCWarning(lcTokenStore) << "No secure credential store is available (" << reason
                            << "); the session lasts for this run only";
}

state::Task<std::optional<QString>> KeychainTokenStore::read()
{
    if (!m_token && !m_unreachable) {
        const bool first = !m_reading;
        if (first)
            makeRead();
        KeychainCall &read = *m_read;
        co_await Finished(read, first);
        if (!m_token && !m_unreachable)
            throw storeError(MessageKey::authCannotReadToken, read);
    }
    co_return m_token.value_or(std::nullopt);
}

void KeychainTokenStore::prefetch()
{
    if (m_token || m_unreachable || m_reading)
        return;
    makeRead();
    m_read->start();
}

void KeychainTokenStore::makeRead()
{
    // The one before may still be telling its waiting reads that it failed.
    if (m_read)
        m_read.release()->deleteLater();
    m_read.reset(newCall<QKeychain::ReadPasswordJob>(m_service));
    m_reading = true;
    // Connected before any waiting read, so the read is settled when they resume.
    QObject::connect(m_read.get(), &KeychainCall::finished, &m_context, [this] { settleRead(); });
}

void KeychainTokenStore::settleRead()
{
    m_reading = false;
    // A write or remove that ended meanwhile knows better than this read.
    if (m_token || m_unreachable)
        return;
    // The library answers a locked keyring as a missing entry too, so both read as signed out.
    if (m_read->error() == QKeychain::NoError)
        m_token = m_read->textData();
    else if (m_read->error() == QKeychain::EntryNotFound)
        m_token = std::optional<QString>();
    else if (isUnreachable(m_read->error()))
        markUnreachable(m_read->errorString());
}

state::Task<void> KeychainTokenStore::write(QString token)
{
    if (!m_unreachable) {
        const auto call = heldCall(newCall<QKeychain::WritePasswordJob>(
            m_service, [token](QKeychain::WritePasswordJob &write) { write.setTextData(token); }));
        co_await Finished(*call, true);
        if (call->error() != QKeychain::NoError) {
            if (!isUnreachable(call->error()))
                throw storeError(MessageKey::authCannotStoreToken, *call);
            markUnreachable(call->errorString());
        }
    }
    m_token = std::move(token);
}

state::Task<void> KeychainTokenStore::remove()
{
    if (!m_unreachable) {
        const auto call = heldCall(newCall<QKeychain::DeletePasswordJob>(m_service));
        co_await Finished(*call, true);
        if (call->error() != QKeychain::NoError && call->error() != QKeychain::EntryNotFound) {
            if (!isUnreachable(call->error()))
                throw storeError(MessageKey::authCannotRemoveToken, *call);
            markUnreachable(call->errorString());
        }
    }
    m_token = std::optional<QString>();
}

} // namespace tolvex::auth
