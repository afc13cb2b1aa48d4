#include "features/authentication/application/keychain_token_store.h"

#ifndef Q_OS_APPLE
#include <QDBusConnection>
#endif

#include <QLoggingCategory>
#include <qt6keychain/keychain.h>

#include <coroutine>
#include <memory>

namespace tolvex::auth {

namespace {

Q_LOGGING_CATEGORY(lcTokenStore, "tolvex.auth.tokenstore")

/// co_await jobFinished(job): starts the job and resumes when it has finished.
class JobFinished
{
public:
    explicit JobFinished(QKeychain::Job &job)
        : m_job(job)
    {
    }
    JobFinished(const JobFinished &) = delete;
    JobFinished &operator=(const JobFinished &) = delete;
    ~JobFinished() { QObject::disconnect(m_connection); }
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<> awaiting)
    {
        m_connection = QObject::connect(&m_job, &QKeychain::Job::finished, [this, awaiting] {
            QObject::disconnect(m_connection);
            awaiting.resume();
        });
        m_job.start();
    }
    void await_resume() const {}

private:
    QKeychain::Job &m_job;
    QMetaObject::Connection m_connection;
};

template<class J>
std::unique_ptr<J, void (*)(J *)> makeJob(const QString &service)
{
    auto job = std::unique_ptr<J, void (*)(J *)>(new J(service), [](J *j) { j->deleteLater(); });
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(QString::fromLatin1(kTokenStoreKey));
    return job;
}

/// No secure store on this system: no backend, no session bus, no secrets service.
bool isUnreachable(QKeychain::Error error)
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

TokenStoreError storeError(const char *action, const QKeychain::Job &job)
{
    const QString reason = job.error() == QKeychain::AccessDenied || job.error() == QKeychain::AccessDeniedByUser
        ? QStringLiteral("the credential store is locked or refused access")
        : job.errorString();
    return TokenStoreError(QStringLiteral("Cannot %1 the session token: %2").arg(QLatin1String(action), reason)
                               .toStdString());
}

} // namespace

KeychainTokenStore::KeychainTokenStore(QString service)
    : m_service(std::move(service))
{
}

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
    if (!m_unreachable) {
        auto job = makeJob<QKeychain::ReadPasswordJob>(m_service);
        co_await JobFinished(*job);
        if (job->error() == QKeychain::NoError)
            co_return job->textData();
        // The library answers a locked keyring as a missing entry too, so both read as signed out.
        if (job->error() == QKeychain::EntryNotFound)
            co_return std::nullopt;
        if (!isUnreachable(job->error()))
            throw storeError("read", *job);
        markUnreachable(job->errorString());
    }
    co_return co_await m_memory.read();
}

state::Task<void> KeychainTokenStore::write(QString token)
{
    if (!m_unreachable) {
        auto job = makeJob<QKeychain::WritePasswordJob>(m_service);
        job->setTextData(token);
        co_await JobFinished(*job);
        if (job->error() == QKeychain::NoError)
            co_return;
        if (!isUnreachable(job->error()))
            throw storeError("store", *job);
        markUnreachable(job->errorString());
    }
    co_await m_memory.write(std::move(token));
}

state::Task<void> KeychainTokenStore::remove()
{
    if (!m_unreachable) {
        auto job = makeJob<QKeychain::DeletePasswordJob>(m_service);
        co_await JobFinished(*job);
        if (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound)
            co_return;
        if (!isUnreachable(job->error()))
            throw storeError("remove", *job);
        markUnreachable(job->errorString());
    }
    co_await m_memory.remove();
}

} // namespace tolvex::auth
