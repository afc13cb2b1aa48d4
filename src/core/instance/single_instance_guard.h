#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace tolvex::instance {

/// Bounds on what the running instance reads from one later launch.
struct MessageLimits
{
    qsizetype maxBytes = 64 * 1024;
    std::chrono::milliseconds maxDuration {2000};
};

/// Makes sure one instance runs per user. The first launch listens on a Unix-domain socket that
/// only the user may reach; a later launch connects, sends its arguments as one JSON array of
/// texts and a line feed, and ends.
class SingleInstanceGuard : public QObject
{
    Q_OBJECT

public:
    enum class Outcome {
        /// This launch is the running instance and listens for later launches.
        Listening,
        /// Another instance runs and has received this launch's arguments.
        HandedOver,
        /// The socket could not be set up; see errorString().
        Failed,
    };

    /// A guard on the socket at socketPath.
    explicit SingleInstanceGuard(QString socketPath, MessageLimits limits = {}, QObject *parent = nullptr);
    ~SingleInstanceGuard() override;

    /// "socket" in the application's documents folder: the user's documents folder joined with
    /// the application name.
    static QString defaultSocketPath();

    /// Hands arguments to a running instance or becomes the running instance. A socket file
    /// that no instance answers on is removed first; any other file in its place is an error.
    /// Launches at the same time end with one of them running and the others handed over: the
    /// ones that find nobody listening take turns on a lock file beside the socket.
    Outcome acquire(const QStringList &arguments);
    QString errorString() const { return m_error; }

signals:
    /// A later launch handed over its arguments.
    void secondInstanceLaunched(const QStringList &arguments);

private:
    enum class Handover { Sent, NobodyListening, Failed };
    enum class StaleSocket { Keep, Remove };

    /// The outcome when an instance took the arguments or the path is unusable; none when nobody
    /// listens (and the path is free, if stale sockets are removed).
    std::optional<Outcome> handOver(const QStringList &arguments, StaleSocket stale);
    Handover sendToRunningInstance(const QStringList &arguments);
    bool listen();
    void readPeer(QLocalSocket *peer);

    QString m_socketPath;
    MessageLimits m_limits;
    QLocalServer *m_server = nullptr;
    QString m_error;
};

} // namespace tolvex::instance
