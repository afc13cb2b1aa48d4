/*
 * Answers GET requests for one clip on disk, with byte ranges, a rate limit and deliberate
 * failures such as a 404 or a body that stops halfway. answer() settles the status and headers,
 * then hands a shared Transfer to a sender driven by a timer or by the socket's bytesWritten
 * signal. Both senders move the body through pump() and end in finish(). Sending goes on from the
 * event loop after answer() has returned, so the responder, the open file and the counters live in
 * the Transfer and not on the stack.
 */
#include "testhub/file_server.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHttpServerResponder>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace testhub {

namespace {

// The largest single read from the file, and also the level of unsent bytes below which
// sendFreely() adds more.
constexpr qint64 kChunk = 256 * 1024;
constexpr int kTickMs = 20;
// Matches one range with an explicit start. A suffix range such as "bytes=-500" or a list of
// ranges does not match, and answer() then sends the whole file with 200.
const QRegularExpression kRange(QStringLiteral("^bytes=(\\d+)-(\\d*)$"));

// The tag comes from path, size and modification time, so the clip is not read to make it. The
// quotes are part of the value, because answer() compares it with the If-Range header as a whole.
QByteArray etagOf(const QFileInfo &info)
{
    const QByteArray identity = info.absoluteFilePath().toUtf8() + QByteArray::number(info.size())
        + QByteArray::number(info.lastModified().toMSecsSinceEpoch());
    return '"' + QCryptographicHash::hash(identity, QCryptographicHash::Sha1).toHex().left(16) + '"';
}

bool flagOf(const nlohmann::ordered_json &json, const char *key, bool *flag, QString *error)
{
    // An absent key counts as success and leaves the flag alone, which lets fromJson() chain the
    // checks and stop at the first bad one.
    if (!json.contains(key))
        return true;
    if (!json[key].is_boolean()) {
        *error = QStringLiteral("\"%1\" must be true or false").arg(QLatin1String(key));
        return false;
    }
    *flag = json[key].get<bool>();
    return true;
}

} // namespace

bool FileServing::fromJson(const nlohmann::ordered_json &json, FileServing *serving, QString *error)
{
    if (!json.is_object()) {
        *error = QStringLiteral("the body must be a JSON object");
        return false;
    }
    // Filled apart from the caller's object, so a refused body leaves *serving as it was. An
    // absent key goes back to its default and does not keep the value set earlier.
    FileServing read;
    if (json.contains("bytesPerSecond")) {
        if (!json["bytesPerSecond"].is_number_integer() || json["bytesPerSecond"].get<qint64>() < 0) {
            *error = QStringLiteral("\"bytesPerSecond\" must be a whole number from 0");
            return false;
        }
        read.bytesPerSecond = json["bytesPerSecond"].get<qint64>();
    }
    if (!flagOf(json, "ignoreRange", &read.ignoreRange, error)
        || !flagOf(json, "cutBody", &read.cutBody, error) || !flagOf(json, "stallBody", &read.stallBody, error)
        || !flagOf(json, "notFound", &read.notFound, error))
        return false;
    *serving = read;
    return true;
}

QString hostileFilePath(const QString &kind, const QString &taskId)
{
    if (kind == QLatin1String("dotdot"))
        return QStringLiteral("/files/%1.mp4/..").arg(taskId);
    // A single arg() call replaces the lowest-numbered marker, %1, so both "%2F" stay in the text.
    // Passing a second argument here would replace them.
    if (kind == QLatin1String("escapedSlash"))
        return QStringLiteral("/files/..%2F..%2F%1.mp4").arg(taskId);
    if (kind == QLatin1String("query"))
        return QStringLiteral("/files/%1.mp4?token=secret&expires=1").arg(taskId);
    // The 300 letters follow the task id, which takes the name past the 255 bytes that common file
    // systems allow.
    if (kind == QLatin1String("longName"))
        return QStringLiteral("/files/%1%2.mp4").arg(taskId, QString(300, QLatin1Char('a')));
    if (kind == QLatin1String("leadingDots"))
        return QStringLiteral("/files/...%1.mp4").arg(taskId);
    if (kind == QLatin1String("nonVideo"))
        return QStringLiteral("/files/%1.sh").arg(taskId);
    return {};
}

// The state of one body being sent. m_transfers holds it, and so do the lambdas connected to its
// timer or socket; finish() has to release both kinds of holder.
struct FileServer::Transfer
{
    std::shared_ptr<QHttpServerResponder> responder;
    QPointer<QTcpSocket> socket;
    QFile file;
    qint64 remaining = 0;
    qint64 stopAt = -1; ///< bytes still to send when the body is cut; -1 sends it all
    bool stall = false; ///< at the cut, the connection stays open and silent instead of closing
    QTimer timer;
};

FileServer::FileServer(QObject *parent) : QObject(parent) { }

FileServer::~FileServer() = default;

void FileServer::setClip(const QString &path)
{
    m_clip = path;
}

void FileServer::answer(const RecordedRequest &request, QHttpServerResponder &responder)
{
    const QFileInfo info(m_clip);
    if (m_serving.notFound || m_clip.isEmpty() || !info.isFile() || request.method != "GET") {
        responder.write(QByteArrayLiteral("Not Found"), QByteArrayLiteral("text/plain"),
            QHttpServerResponder::StatusCode::NotFound);
        return;
    }
    const QByteArray etag = etagOf(info);
    const qint64 size = info.size();
    qint64 start = 0;
    qint64 end = size - 1;
    bool partial = false;
    const auto range = kRange.match(QString::fromLatin1(request.header("Range").value_or(QByteArray())));
    const auto ifRange = request.header("If-Range");
    // An If-Range tag that differs from the current one means the client's part belongs to another
    // state of the file, so the range is dropped and the whole file goes out.
    if (range.hasMatch() && !m_serving.ignoreRange && (!ifRange || *ifRange == etag)) {
        start = range.captured(1).toLongLong();
        // The end is inclusive and limited to the last byte: for a 1000-byte clip,
        // "bytes=900-5000" gives 900 to 999, which is 100 bytes.
        if (!range.captured(2).isEmpty())
            end = std::min(end, range.captured(2).toLongLong());
        // Also catches an empty clip, where start 0 is already not below size 0, and a reversed
        // range such as "bytes=5-2".
        if (start >= size || start > end) {
            responder.write({{"Content-Range", "bytes */" + QByteArray::number(size)}},
                QHttpServerResponder::StatusCode::RequestRangeNotSatisfiable);
            return;
        }
        partial = true;
    }
    auto transfer = std::make_shared<Transfer>();
    transfer->responder = std::make_shared<QHttpServerResponder>(std::move(responder));
    transfer->socket = transfer->responder->socket();
    transfer->file.setFileName(m_clip);
    if (!transfer->file.open(QIODevice::ReadOnly) || !transfer->file.seek(start)) {
        transfer->responder->write(QHttpServerResponder::StatusCode::InternalServerError);
        return;
    }
    transfer->remaining = end - start + 1;
    // Content-Length still announces the full length, so the client can tell that the body is
    // short: of 1000 bytes, 500 are sent. When both flags are set, stalling wins over closing.
    if (m_serving.cutBody || m_serving.stallBody)
        transfer->stopAt = transfer->remaining / 2;
    transfer->stall = m_serving.stallBody;
    transfer->responder->writeStatusLine(
        partial ? QHttpServerResponder::StatusCode::PartialContent : QHttpServerResponder::StatusCode::Ok);
    transfer->responder->writeHeaders(
        {{"Content-Type", "video/mp4"}, {"Content-Length", QByteArray::number(transfer->remaining)},
            {"Accept-Ranges", "bytes"}, {"ETag", etag}});
    if (partial) {
        transfer->responder->writeHeader("Content-Range",
            "bytes " + QByteArray::number(start) + '-' + QByteArray::number(end) + '/'
                + QByteArray::number(size));
    }
    m_transfers.push_back(transfer);
    if (m_serving.bytesPerSecond > 0)
        sendThrottled(transfer);
    else
        sendFreely(transfer);
}

void FileServer::sendThrottled(const std::shared_ptr<Transfer> &transfer)
{
    transfer->timer.setInterval(kTickMs);
    connect(&transfer->timer, &QTimer::timeout, this, [this, transfer] {
        if (!transfer->socket) {
            finish(transfer);
            return;
        }
        // Read at every tick, so that a new rate applies to the transfers under way too.
        const qint64 rate = m_serving.bytesPerSecond;
        if (rate == 0) {
            transfer->timer.stop();
            transfer->timer.disconnect(this);
            sendFreely(transfer);
            return;
        }
        // Skips the tick while more than one second's worth of bytes is still waiting, so a slow
        // client does not make the socket's buffer grow without limit.
        if (transfer->socket->bytesToWrite() > rate)
            return;
        // At 100000 bytes per second a tick may send 2000 bytes. At 10 the division gives 0, and
        // the minimum of 1 keeps the transfer moving.
        const qint64 budget = std::max<qint64>(1, rate * kTickMs / 1000);
        for (qint64 sent = 0; sent < budget && transfer->remaining > 0 && transfer->stopAt != 0;) {
            const qint64 before = transfer->remaining;
            pump(transfer);
            sent += before - transfer->remaining;
            // pump() sent nothing, so another round would not either; without this the loop could
            // spin forever.
            if (before == transfer->remaining)
                break;
        }
        if (transfer->remaining == 0 || transfer->stopAt == 0)
            finish(transfer);
    });
    transfer->timer.start();
}

void FileServer::sendFreely(const std::shared_ptr<Transfer> &transfer)
{
    connect(transfer->socket, &QTcpSocket::bytesWritten, this, [this, transfer] {
        if (transfer->socket && transfer->socket->bytesToWrite() < kChunk)
            pump(transfer);
        if (transfer->remaining == 0 || transfer->stopAt == 0)
            finish(transfer);
    });
    // The first write starts the chain: bytesWritten comes only after something was written, and a
    // transfer arriving from sendThrottled() may have nothing waiting.
    pump(transfer);
}

void FileServer::pump(const std::shared_ptr<Transfer> &transfer)
{
    if (!transfer->socket || transfer->remaining == 0 || transfer->stopAt == 0)
        return;
    qint64 want = std::min(kChunk, transfer->remaining);
    if (transfer->stopAt > 0)
        want = std::min(want, transfer->stopAt);
    if (m_serving.bytesPerSecond > 0)
        want = std::min(want, std::max<qint64>(1, m_serving.bytesPerSecond * kTickMs / 1000));
    const QByteArray chunk = transfer->file.read(want);
    if (chunk.isEmpty()) {
        // The file gave no more bytes. Setting the count to 0 makes the senders treat the transfer
        // as done.
        transfer->remaining = 0;
        return;
    }
    transfer->responder->writeBody(chunk);
    transfer->remaining -= chunk.size();
    // Only a positive count goes down: -1 must stay -1, and 0 means the cut has been reached.
    if (transfer->stopAt > 0)
        transfer->stopAt -= chunk.size();
}

void FileServer::finish(const std::shared_ptr<Transfer> &transfer)
{
    transfer->timer.stop();
    // The connections hold the transfer: without them it goes with its last holder.
    transfer->timer.disconnect(this);
    if (transfer->stall && transfer->stopAt == 0) {
        // Held on in m_transfers with its connection open, sending nothing more.
        if (transfer->socket)
            transfer->socket->disconnect(this);
        return;
    }
    if (transfer->socket) {
        transfer->socket->disconnect(this);
        // Closes only at a cut; after a whole body the connection is left alone.
        // disconnectFromHost() first lets the waiting bytes go out, so the client does get its
        // half.
        if (transfer->stopAt == 0)
            transfer->socket->disconnectFromHost();
    }
    const auto held = std::find(m_transfers.begin(), m_transfers.end(), transfer);
    if (held != m_transfers.end()) {
        // Dropped on a later turn: this call may come from the transfer's own timer or socket.
        QTimer::singleShot(0, this, [keep = *held] {});
        m_transfers.erase(held);
    }
}

} // namespace testhub
