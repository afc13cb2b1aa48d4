#include "core/instance/single_instance_guard.h"

#include "core/instance/documents_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QLoggingCategory>
#include <QStringDecoder>
#include <QTimer>

#include <sys/stat.h>
#include <sys/un.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace tolvex::instance {

namespace {

Q_LOGGING_CATEGORY(lcInstance, "tolvex.instance")

// sun_path holds the path and its terminating zero: 107 bytes on Linux, 103 on macOS.
constexpr qsizetype kMaxSocketPathBytes = sizeof(sockaddr_un::sun_path) - 1;
// To let only the user connect, Qt binds in a new hidden folder beside the socket
// (".XXXXXX/s") and renames the socket onto its path, so that name must fit as well.
constexpr qsizetype kTemporaryNameBytes = sizeof(".XXXXXX/s") - 1;
constexpr int kHandoverWaitMs = 2000;
// Launches that find no instance listening wait this long for the one that is deciding.
constexpr int kLockWaitMs = 10000;

enum class PathKind { Missing, Socket, Other };

PathKind kindOf(const QString &path)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return PathKind::Missing;
    return S_ISSOCK(info.st_mode) ? PathKind::Socket : PathKind::Other;
}

QByteArray messageOf(const QStringList &arguments)
{
    return QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<QStringList> argumentsOf(const QByteArray &message, QString &error)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(message);
    if (utf8.hasError()) {
        error = QStringLiteral("not UTF-8");
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = parseError.errorString();
        return std::nullopt;
    }
    if (!document.isArray()) {
        error = QStringLiteral("not a JSON array");
        return std::nullopt;
    }
    QStringList arguments;
    for (const QJsonValue &value : document.array()) {
        if (!value.isString()) {
            error = QStringLiteral("an element is not a text");
            return std::nullopt;
        }
        arguments.append(value.toString());
    }
    return arguments;
}

} // namespace

SingleInstanceGuard::SingleInstanceGuard(QString socketPath, MessageLimits limits, QObject *parent)
    : QObject(parent), m_socketPath(std::move(socketPath)), m_limits(limits)
{ }

SingleInstanceGuard::~SingleInstanceGuard() = default;

QString SingleInstanceGuard::defaultSocketPath()
{
    return QDir(applicationDocumentsFolder()).filePath(QStringLiteral("socket"));
}

SingleInstanceGuard::Outcome SingleInstanceGuard::acquire(const QStringList &arguments)
{
    const QString folder = QFileInfo(m_socketPath).absolutePath();
    if (!QDir().mkpath(folder)) {
        m_error = QStringLiteral("cannot create the folder %1").arg(folder);
        return Outcome::Failed;
    }
    const qsizetype boundBytes = std::max(
        QFile::encodeName(m_socketPath).size(), QFile::encodeName(folder).size() + 1 + kTemporaryNameBytes);
    if (boundBytes > kMaxSocketPathBytes) {
        m_error = QStringLiteral("the socket path %1 is too long: binding it takes %2 bytes, a Unix-domain "
                                 "socket path at most %3 bytes")
                      .arg(m_socketPath)
                      .arg(boundBytes)
                      .arg(kMaxSocketPathBytes);
        return Outcome::Failed;
    }
    // Most launches find the instance listening and need no lock.
    if (const std::optional<Outcome> decided = handOver(arguments, StaleSocket::Keep))
        return *decided;

    // listen() replaces a live socket instead of failing (Qt renames its socket onto the path),
    // so two launches that both found nobody listening would both run. The lock lets one at a
    // time look again, remove a stale socket and listen; the others then hand over to it.
    QLockFile lock(m_socketPath + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs)) {
        m_error = lock.error() == QLockFile::LockFailedError
            ? QStringLiteral("another launch held the lock %1 for more than %2 ms")
                  .arg(lock.fileName())
                  .arg(kLockWaitMs)
            : QStringLiteral("cannot create the lock %1").arg(lock.fileName());
        return Outcome::Failed;
    }
    if (const std::optional<Outcome> decided = handOver(arguments, StaleSocket::Remove))
        return *decided;
    return listen() ? Outcome::Listening : Outcome::Failed;
}

std::optional<SingleInstanceGuard::Outcome> SingleInstanceGuard::handOver(
    const QStringList &arguments, StaleSocket stale)
{
    switch (kindOf(m_socketPath)) {
    case PathKind::Missing:
        return std::nullopt;
    case PathKind::Other:
        m_error = QStringLiteral("%1 exists and is not a socket").arg(m_socketPath);
        return Outcome::Failed;
    case PathKind::Socket:
        break;
    }
    switch (sendToRunningInstance(arguments)) {
    case Handover::Sent:
        return Outcome::HandedOver;
    case Handover::Failed:
        return Outcome::Failed;
    case Handover::NobodyListening:
        break;
    }
    // Left behind by an instance that ended without removing it; only a launch holding the lock
    // may tell that apart from one that is about to listen.
    if (stale == StaleSocket::Remove && !QFile::remove(m_socketPath)) {
        m_error = QStringLiteral("cannot remove the stale socket %1").arg(m_socketPath);
        return Outcome::Failed;
    }
    return std::nullopt;
}

SingleInstanceGuard::Handover SingleInstanceGuard::sendToRunningInstance(const QStringList &arguments)
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(kHandoverWaitMs)) {
        const QLocalSocket::LocalSocketError error = socket.error();
        if (error == QLocalSocket::ConnectionRefusedError || error == QLocalSocket::ServerNotFoundError)
            return Handover::NobodyListening;
        m_error = socket.errorString();
        return Handover::Failed;
    }
    socket.write(messageOf(arguments));
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(kHandoverWaitMs)) {
            m_error = socket.errorString();
            return Handover::Failed;
        }
    }
    socket.disconnectFromServer();
    return Handover::Sent;
}

bool SingleInstanceGuard::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        m_error = m_server->errorString();
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = m_server->nextPendingConnection())
            readPeer(peer);
    });
    return true;
}

void SingleInstanceGuard::readPeer(QLocalSocket *peer)
{
    struct Reading
    {
        QByteArray message;
        /// Delivered or dropped: nothing more is read.
        bool done = false;
    };
    auto reading = std::make_shared<Reading>();
    const auto drop = [peer, reading](const char *why) {
        qCWarning(lcInstance) << "Dropped a second-instance message:" << why;
        reading->done = true;
        peer->abort();
    };

    auto *deadline = new QTimer(peer);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, peer, [drop] { drop("it did not end in time"); });
    deadline->start(m_limits.maxDuration);

    const auto deliver = [this, reading](const QByteArray &message) {
        reading->done = true;
        QString error;
        if (const std::optional<QStringList> arguments = argumentsOf(message, error))
            emit secondInstanceLaunched(*arguments);
        else
            qCWarning(lcInstance).noquote() << "Dropped a second-instance message:" << error;
    };
    // The message is complete at its line feed, or when the peer closes without one.
    const auto readAvailable = [this, peer, reading, drop, deliver] {
        if (reading->done)
            return;
        reading->message += peer->read(m_limits.maxBytes + 1 - reading->message.size());
        // The line feed counts towards the limit.
        if (const qsizetype lineEnd = reading->message.indexOf('\n');
            lineEnd >= 0 && lineEnd < m_limits.maxBytes) {
            deliver(reading->message.first(lineEnd));
            peer->disconnectFromServer();
        } else if (reading->message.size() > m_limits.maxBytes) {
            drop("it is too long");
        }
    };
    const auto finish = [peer, reading, readAvailable, deliver] {
        readAvailable();
        peer->deleteLater();
        if (!reading->done)
            deliver(reading->message);
    };
    connect(peer, &QLocalSocket::readyRead, this, readAvailable);
    connect(peer, &QLocalSocket::disconnected, this, finish);
    if (peer->state() == QLocalSocket::UnconnectedState)
        finish();
    else if (peer->bytesAvailable() > 0)
        readAvailable();
}

} // namespace tolvex::instance
