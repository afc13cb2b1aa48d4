#include "testhub/live_streams.h"

#include <QFile>
#include <QHttpServerResponder>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>

namespace testhub {

namespace {

const QRegularExpression kStreamPath(QStringLiteral("^/live/[A-Za-z0-9_.-]+/[A-Za-z0-9_]+\\.flv$"));
constexpr int kTickMs = 10;

} // namespace

QString makeLiveMedia(const QString &path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
            QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=size=640x360:rate=25:duration=4"),
            QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("sine=frequency=440:sample_rate=16000:duration=4"), QStringLiteral("-c:v"),
            QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"), QStringLiteral("-profile:v"),
            QStringLiteral("baseline"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-g"),
            QStringLiteral("25"), QStringLiteral("-keyint_min"), QStringLiteral("25"), QStringLiteral("-sc_threshold"),
            QStringLiteral("0"), QStringLiteral("-b:v"), QStringLiteral("400k"), QStringLiteral("-c:a"),
            QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("32k"), QStringLiteral("-flvflags"),
            QStringLiteral("no_duration_filesize"), QStringLiteral("-f"),
            QStringLiteral("flv"), path});
    if (!ffmpeg.waitForStarted())
        return QStringLiteral("ffmpeg cannot be started: %1").arg(ffmpeg.errorString());
    if (!ffmpeg.waitForFinished(60000))
        return QStringLiteral("ffmpeg did not finish");
    if (ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        return QStringLiteral("ffmpeg failed: %1").arg(QString::fromLocal8Bit(ffmpeg.readAllStandardError()));
    return {};
}

LiveStreams::LiveStreams(QObject *parent)
    : QObject(parent)
{
    m_clock.start();
    m_ticker.setInterval(kTickMs);
    connect(&m_ticker, &QTimer::timeout, this, &LiveStreams::tick);
}

LiveStreams::~LiveStreams() = default;

bool LiveStreams::setMedia(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    m_media = FlvFile::parse(file.readAll());
    return m_media.has_value();
}

bool LiveStreams::isStreamPath(const QString &path)
{
    return kStreamPath.match(path).hasMatch();
}

void LiveStreams::serve(const QString &path, std::shared_ptr<QHttpServerResponder> responder)
{
    if (!m_media) {
        responder->write(QByteArrayLiteral("no live media"), QByteArrayLiteral("text/plain"),
            QHttpServerResponder::StatusCode::NotFound);
        return;
    }
    const qint64 now = m_clock.elapsed();
    if (!m_streamStartMs.contains(path))
        m_streamStartMs.insert(path, now);
    Client client;
    client.path = path;
    client.socket = responder->socket();
    client.responder = std::move(responder);
    client.openedAtMs = now;
    m_clients.push_back(std::move(client));
    if (!m_ticker.isActive())
        m_ticker.start();
    tick();
}

std::optional<qint64> LiveStreams::streamTimeMs(const QString &path) const
{
    const auto start = m_streamStartMs.constFind(path);
    if (start == m_streamStartMs.constEnd())
        return std::nullopt;
    return m_clock.elapsed() - *start;
}

void LiveStreams::tick()
{
    const qint64 now = m_clock.elapsed();
    for (auto it = m_clients.begin(); it != m_clients.end();) {
        Client &client = *it;
        bool keep = client.socket && client.socket->state() == QAbstractSocket::ConnectedState;
        if (keep && m_settings.closeAfterMs > 0 && now - client.openedAtMs >= m_settings.closeAfterMs) {
            client.socket->disconnectFromHost();
            keep = false;
        }
        if (keep && !client.answered && now - client.openedAtMs >= m_settings.answerDelayMs)
            start(client, now - m_streamStartMs.value(client.path));
        if (keep && client.answered)
            keep = sendUpTo(client, now - m_streamStartMs.value(client.path));
        it = keep ? std::next(it) : m_clients.erase(it);
    }
    if (m_clients.empty())
        m_ticker.stop();
}

void LiveStreams::start(Client &client, qint64 streamTime)
{
    client.answered = true;
    client.responder->writeStatusLine(QHttpServerResponder::StatusCode::Ok);
    client.responder->writeHeaders({{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("video/x-flv")},
        {QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-cache")},
        {QByteArrayLiteral("Connection"), QByteArrayLiteral("close")}});
    // The responder writes header lines only; the blank line that ends them is the body's part.
    QByteArray opening = QByteArrayLiteral("\r\n") + m_media->fileHeader;
    for (const FlvTag &tag : std::as_const(m_media->headers))
        opening.append(tag.encode(0));
    client.socket->write(opening);

    // From the last key frame at or before the backlog's start.
    const qint64 from = std::max<qint64>(0, streamTime - m_settings.backlogMs);
    const qint64 loopMs = m_media->loopMs;
    client.loop = from / loopMs;
    const qint64 within = from % loopMs;
    client.index = 0;
    for (qsizetype i = 0; i < m_media->media.size(); ++i) {
        const FlvTag &tag = m_media->media[i];
        if (qint64(tag.timestampMs) > within)
            break;
        if (tag.isKeyFrame())
            client.index = i;
    }
}

qint64 LiveStreams::tagTime(const Client &client) const
{
    return client.loop * qint64(m_media->loopMs) + qint64(m_media->media[client.index].timestampMs);
}

bool LiveStreams::sendUpTo(Client &client, qint64 streamTime)
{
    QByteArray chunk;
    while (tagTime(client) <= streamTime) {
        chunk.append(m_media->media[client.index].encode(quint32(tagTime(client))));
        if (++client.index == m_media->media.size()) {
            client.index = 0;
            ++client.loop;
        }
    }
    if (!chunk.isEmpty() && client.socket->write(chunk) < 0)
        return false;
    return true;
}

} // namespace testhub
