#include "features/authentication/application/keychain_call.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <qt6keychain/keychain.h>

namespace tolvex::auth {

namespace {

/// The keychain thread's side of a call: runs the job, sends its outcome and then deletes itself
/// with the job. QtKeychain's backends leave what a job has under way behind when it is deleted
/// before it ends, so a job whose call is gone runs to its end all the same.
class KeychainRunner final : public QObject
{
    Q_OBJECT

public:
    void run(const KeychainCall::MakeJob &makeJob)
    {
        QKeychain::Job *job = makeJob(this);
        connect(job, &QKeychain::Job::finished, this, [this, job] {
            const auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(job);
            emit finished(job->error(), job->errorString(), read ? read->textData() : QString());
            deleteLater();
        });
        job->start();
    }

signals:
    void finished(int error, const QString &errorString, const QString &textData);
};

/// Ends with the application object.
class KeychainThread final : public QThread
{
public:
    explicit KeychainThread(QObject *parent)
        : QThread(parent)
    {
        setObjectName(QStringLiteral("keychain"));
    }
    ~KeychainThread() override
    {
        quit();
        wait();
    }
};

/// Made on first use, from the UI thread.
QThread &keychainThread()
{
    static QPointer<KeychainThread> thread;
    if (!thread) {
        thread = new KeychainThread(QCoreApplication::instance());
        thread->start();
    }
    return *thread;
}

} // namespace

KeychainCall::KeychainCall(MakeJob makeJob)
    : m_makeJob(std::move(makeJob))
{
}

void KeychainCall::start()
{
    if (m_started)
        return;
    m_started = true;
    auto *runner = new KeychainRunner;
    runner->moveToThread(&keychainThread());
    connect(runner, &KeychainRunner::finished, this, &KeychainCall::takeOutcome, Qt::QueuedConnection);
    QMetaObject::invokeMethod(runner, [runner, makeJob = m_makeJob] { runner->run(makeJob); });
}

void KeychainCall::takeOutcome(int error, const QString &errorString, const QString &textData)
{
    m_error = error;
    m_errorString = errorString;
    m_textData = textData;
    emit finished();
}

} // namespace tolvex::auth

#include "keychain_call.moc"
