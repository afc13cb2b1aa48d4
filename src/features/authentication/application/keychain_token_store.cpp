#include "features/authentication/application/keychain_token_store.h"

#ifndef Q_OS_APPLE
#include <QDBusConnection>
#endif

#include <QLoggingCategory>
#include <qt6keychain/keychain.h>

#include <coroutine>
#include <memory>
#include <utility>

namespace tolvex::auth {

namespace {

Q_LOGGING_CATEGORY(lcTokenStore, "tolvex.auth.tokenstore")

/// co_await JobFinished(job, start): resumes when the job has finished, starting it first when
/// `start` is set (otherwise someone else started it and it has not finished yet).
class JobFinished
{
public:
    JobFinished(QKeychain::Job &job, bool start)
        : m_job(job)
        , m_start(start)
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
        if (m_start)
            m_job.start();
    }
    void await_resume() const {}

private:
    QKeychain::Job &m_job;
    bool m_start;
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
    if (!m_token && !m_unreachable) {
        const bool first = !m_reading;
        if (first)
            makeReadJob();
        const std::shared_ptr<QKeychain::ReadPasswordJob> job = m_reading;
        co_await JobFinished(*job, first);
        if (!m_token && !m_unreachable)
            throw storeError("read", *job);
    }
    co_return m_token.value_or(std::nullopt);
}

void KeychainTokenStore::prefetch()
{
    if (m_token || m_unreachable || m_reading)
        return;
    makeReadJob();
    m_reading->start();
}

void KeychainTokenStore::makeReadJob()
{
    m_reading = makeJob<QKeychain::ReadPasswordJob>(m_service);
    // Connected before any waiting read, so the read is settled when they resume.
    QObject::connect(m_reading.get(), &QKeychain::Job::finished, &m_context, [this] { settleRead(); });
}

void KeychainTokenStore::settleRead()
{
    const std::shared_ptr<QKeychain::ReadPasswordJob> job = std::exchange(m_reading, {});
    // A write or remove that ended meanwhile knows better than this read.
    if (m_token || m_unreachable)
        return;
    // The library answers a locked keyring as a missing entry too, so both read as signed out.
    if (job->error() == QKeychain::NoError)
        m_token = job->textData();
    else if (job->error() == QKeychain::EntryNotFound)
        m_token = std::optional<QString>();
    else if (isUnreachable(job->error()))
        markUnreachable(job->errorString());
}

state::Task<void> KeychainTokenStore::write(QString token)
{
    if (!m_unreachable) {
        auto job = makeJob<QKeychain::WritePasswordJob>(m_service);
        job->setTextData(token);
        co_await JobFinished(*job, true);
        if (job->error() != QKeychain::NoError) {
            if (!isUnreachable(job->error()))
                throw storeError("store", *job);
            markUnreachable(job->errorString());
        }
    }
    m_token = std::move(token);
}

state::Task<void> KeychainTokenStore::remove()
{
    if (!m_unreachable) {
        auto job = makeJob<QKeychain::DeletePasswordJob>(m_service);
        co_await JobFinished(*job, true);
        if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) {
            if (!isUnreachable(job->error()))
                throw storeError("remove", *job);
            markUnreachable(job->errorString());
        }
    }
    m_token = std::optional<QString>();
}

} // namespace tolvex::auth
