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
#include <QLoggingCategory>
#include <QStringDecoder>
#include <QTimer>

#include <sys/stat.h>

#include <memory>
#include <optional>

namespace tolvex::instance {

namespace {

Q_LOGGING_CATEGORY(lcInstance, "tolvex.instance")

// sun_path holds 108 bytes, the terminating zero included.
constexpr qsizetype kMaxSocketPathBytes = 107;
constexpr int kHandoverWaitMs = 2000;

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
    if (QFile::encodeName(m_socketPath).size() > kMaxSocketPathBytes) {
        m_error = QStringLiteral("the socket path %1 is longer than %2 bytes")
                      .arg(m_socketPath)
                      .arg(kMaxSocketPathBytes);
        return Outcome::Failed;
    }
    switch (kindOf(m_socketPath)) {
    case PathKind::Missing:
        break;
    case PathKind::Other:
        m_error = QStringLiteral("%1 exists and is not a socket").arg(m_socketPath);
        return Outcome::Failed;
    case PathKind::Socket:
        switch (sendToRunningInstance(arguments)) {
        case Handover::Sent:
            return Outcome::HandedOver;
        case Handover::Failed:
            return Outcome::Failed;
        case Handover::NobodyListening:
            // Left behind by an instance that ended without removing it.
            if (!QFile::remove(m_socketPath)) {
                m_error = QStringLiteral("cannot remove the stale socket %1").arg(m_socketPath);
                return Outcome::Failed;
            }
            break;
        }
        break;
    }
    return listen() ? Outcome::Listening : Outcome::Failed;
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

    const auto readAvailable = [this, peer, reading, drop] {
        if (reading->done)
            return;
        reading->message += peer->read(m_limits.maxBytes + 1 - reading->message.size());
        if (reading->message.size() > m_limits.maxBytes)
            drop("it is too long");
    };
    const auto finish = [this, peer, reading, readAvailable] {
        readAvailable();
        peer->deleteLater();
        if (reading->done)
            return;
        reading->done = true;
        QString error;
        if (const std::optional<QStringList> arguments = argumentsOf(reading->message, error))
            emit secondInstanceLaunched(*arguments);
        else
            qCWarning(lcInstance).noquote() << "Dropped a second-instance message:" << error;
    };
    connect(peer, &QLocalSocket::readyRead, this, readAvailable);
    connect(peer, &QLocalSocket::disconnected, this, finish);
    if (peer->state() == QLocalSocket::UnconnectedState)
        finish();
    else if (peer->bytesAvailable() > 0)
        readAvailable();
}

} // namespace tolvex::instance
