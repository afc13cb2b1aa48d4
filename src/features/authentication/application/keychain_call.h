#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace QKeychain {
class Job;
}

namespace tolvex::auth {

/// One job of the secure credential store, run on the keychain thread, which has an event loop
/// of its own. The store answers over the session bus in several turns of an event loop; on the
/// UI thread those turns would wait behind making and drawing the first screens. The job is made
/// and run there; only its outcome comes back, by a queued signal, to the thread that made this
/// object. Deleting this object drops the outcome; the job, which cannot be cut short, ends on the
/// keychain thread and is deleted there.
///
/// Every job shares that one thread: QtKeychain runs its jobs one at a time through one queue
/// for the whole process, bound to the thread of the first job, which has to outlive them all.
/// The thread lives as long as the application object.
class KeychainCall final : public QObject
{
    Q_OBJECT

public:
    /// Makes the job, not started, on the keychain thread as a child of the given object.
    using MakeJob = std::function<QKeychain::Job *(QObject *parent)>;

    explicit KeychainCall(MakeJob makeJob);

    /// Makes and starts the job on the keychain thread; later calls change nothing.
    void start();

    /// The outcome, once finished() came: QKeychain's error code, its text and, for a read, the
    /// text read.
    int error() const { return m_error; }
    QString errorString() const { return m_errorString; }
    QString textData() const { return m_textData; }

signals:
    /// On the thread that made this object, once the outcome is in.
    void finished();

private:
    void takeOutcome(int error, const QString &errorString, const QString &textData);

    MakeJob m_makeJob;
    bool m_started = false;
    int m_error = 0;
    QString m_errorString;
    QString m_textData;
};

} // namespace tolvex::auth
