/*
 * Serves endless FLV streams to HTTP clients by looping a short recording, and runs an ffmpeg RTMP
 * server for the same kind of media. Each accepted request becomes a client in a list, and one
 * timer walks that list to find the media, answer, and send the tags that are due. Clients of one
 * path share a timeline, so they see the same moment whenever they join. The settings are read on
 * each walk and so also act on clients that are already connected.
 */
#include "testhub/live_streams.h"

#include <QFile>
#include <QHttpServerResponder>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace testhub {

namespace {

// One directory below /live and a file name of letters, digits and underscores, with no further
// slash.
const QRegularExpression kStreamPath(QStringLiteral("^/live/[A-Za-z0-9_.-]+/[A-Za-z0-9_]+\\.flv$"));
// A frame at 25 fps lasts 40 ms, so a tick every 10 ms keeps the sending close to the frames'
// times.
constexpr int kTickMs = 10;

} // namespace

// Absent keys keep their defaults and unknown ones are ignored. The first bad value ends the
// reading with a text in error, which must not be null.
std::optional<LiveStreamSettings> LiveStreamSettings::fromJson(const nlohmann::ordered_json &json, QString *error)
{
    if (!json.is_object()) {
        *error = QStringLiteral("the live settings must be an object");
        return std::nullopt;
    }
    LiveStreamSettings settings;
    for (const auto &[key, field] : {std::pair{"closeAfterMs", &LiveStreamSettings::closeAfterMs},
             std::pair{"answerDelayMs", &LiveStreamSettings::answerDelayMs},
             std::pair{"backlogMs", &LiveStreamSettings::backlogMs}, std::pair{"failOpens", &LiveStreamSettings::failOpens}}) {
        if (!json.contains(key))
            continue;
        // 100.0 is refused too, since the parser holds it as a floating-point number.
        if (!json[key].is_number_integer() || json[key].get<int>() < 0) {
            *error = QStringLiteral("\"%1\" must be a whole number from 0").arg(QLatin1String(key));
            return std::nullopt;
        }
        settings.*field = json[key].get<int>();
    }
    if (json.contains("stall")) {
        if (!json["stall"].is_boolean()) {
            *error = QStringLiteral("\"stall\" must be true or false");
            return std::nullopt;
        }
        settings.stall = json["stall"].get<bool>();
    }
    return settings;
}

// Blocks until ffmpeg ends, and returns an empty text on success or else the reason. The file
// shows channel 1 of the substream for 4 seconds.
QString makeLiveMedia(const QString &path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), pictureArguments({1, 1}, 4) << path);
    if (!ffmpeg.waitForStarted())
        return QStringLiteral("ffmpeg cannot be started: %1").arg(ffmpeg.errorString());
    // After a minute the wait ends, and the destructor of QProcess kills the process.
    if (!ffmpeg.waitForFinished(60000))
        return QStringLiteral("ffmpeg did not finish");
    if (ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        return QStringLiteral("ffmpeg failed: %1").arg(QString::fromLocal8Bit(ffmpeg.readAllStandardError()));
    return {};
}

RtmpSource::~RtmpSource()
{
    if (m_ffmpeg.state() == QProcess::NotRunning)
        return;
    // The input loops without end, so ffmpeg has to be killed.
    m_ffmpeg.kill();
    m_ffmpeg.waitForFinished();
}

// Returns an empty text once ffmpeg listens, or else the reason. It blocks meanwhile.
QString RtmpSource::start(const QString &path)
{
    // Port 0 lets the system pick a free port. The number is read before the close, which resets
    // it, and the probe is closed because ffmpeg must bind the same port.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return QStringLiteral("no free port: %1").arg(probe.errorString());
    m_port = probe.serverPort();
    probe.close();
    // Reads the file at its natural speed (-re), repeats it without end (-stream_loop -1) and
    // passes the encoded data on unchanged (-c copy).
    m_ffmpeg.start(QStringLiteral("ffmpeg"),
        {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-re"),
            QStringLiteral("-stream_loop"), QStringLiteral("-1"), QStringLiteral("-i"), path, QStringLiteral("-c"),
            QStringLiteral("copy"), QStringLiteral("-f"), QStringLiteral("flv"), QStringLiteral("-listen"),
            QStringLiteral("1"), address().toString()});
    if (!m_ffmpeg.waitForStarted())
        return QStringLiteral("ffmpeg cannot be started: %1").arg(m_ffmpeg.errorString());
    // A connection to see whether it listens would be the one client it serves.
    QElapsedTimer waited;
    waited.start();
    while (!listening()) {
        if (m_ffmpeg.state() == QProcess::NotRunning)
            return QStringLiteral("ffmpeg failed: %1").arg(QString::fromLocal8Bit(m_ffmpeg.readAllStandardError()));
        if (waited.elapsed() > 10000)
            return QStringLiteral("ffmpeg does not listen");
        QThread::msleep(20);
    }
    return {};
}

QUrl RtmpSource::address() const
{
    return QUrl(QStringLiteral("rtmp://127.0.0.1:%1/live/stream").arg(m_port));
}

bool RtmpSource::listening() const
{
    // Each line of the kernel's table: a number, the local address and port in hexadecimal,
    // the remote one, and the state, 0A for listening.
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    const QByteArray local = QByteArrayLiteral("0100007F:") + QByteArray::number(m_port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 3 && fields.at(1) == local && fields.at(3) == "0A")
            return true;
    }
    return false;
}

LiveStreams::LiveStreams(QObject *parent)
    : QObject(parent)
{
    m_clock.start();
    m_ticker.setInterval(kTickMs);
    connect(&m_ticker, &QTimer::timeout, this, &LiveStreams::tick);
}

LiveStreams::~LiveStreams() = default;

// A file that cannot be opened leaves the earlier media in place; one that does not parse clears
// it, and streams then show the made pictures. Clients hold a pointer into the media and a
// position in it, so it should be set while none is connected.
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

// Also starts the count of refusals anew, even when the settings are the same.
void LiveStreams::setSettings(LiveStreamSettings settings)
{
    m_settings = settings;
    m_refusalsLeft = settings.failOpens;
}

// Connected clients, the media and the timelines of the paths stay as they are.
void LiveStreams::reset()
{
    setSettings({});
    m_opened.clear();
}

QMap<QString, StreamConnections> LiveStreams::connections() const
{
    QMap<QString, StreamConnections> counts;
    for (auto it = m_opened.cbegin(); it != m_opened.cend(); ++it)
        counts[it.key()].opened = it.value();
    // A client still waiting for its answer counts as open but not yet as opened.
    for (const Client &client : m_clients)
        ++counts[client.path].open;
    return counts;
}

void LiveStreams::serve(const QString &path, std::shared_ptr<QHttpServerResponder> responder)
{
    // With failOpens at 2, the next two requests get a 503 and the third is accepted. Refused
    // requests are not counted as opened.
    if (m_refusalsLeft > 0) {
        --m_refusalsLeft;
        responder->write(QByteArrayLiteral("stream unavailable"), QByteArrayLiteral("text/plain"),
            QHttpServerResponder::StatusCode::ServiceUnavailable);
        return;
    }
    const qint64 now = m_clock.elapsed();
    Client client;
    client.path = path;
    // Taken before the responder is moved into the client, which leaves the local pointer empty.
    client.socket = responder->socket();
    client.responder = std::move(responder);
    client.openedAtMs = now;
    m_clients.push_back(std::move(client));
    if (!m_ticker.isActive())
        m_ticker.start();
    // Answers at once when the media is ready and no delay is set, without waiting for the timer.
    tick();
}

// None until a client of the path had media to be served with. The time then runs on even while no
// client is connected.
std::optional<qint64> LiveStreams::streamTimeMs(const QString &path) const
{
    const auto start = m_streamStartMs.constFind(path);
    if (start == m_streamStartMs.constEnd())
        return std::nullopt;
    return m_clock.elapsed() - *start;
}

void LiveStreams::tick()
{
    // One reading serves the whole walk, so clients of one path get the same stream time.
    const qint64 now = m_clock.elapsed();
    for (auto it = m_clients.begin(); it != m_clients.end();) {
        Client &client = *it;
        bool keep = client.socket && client.socket->state() == QAbstractSocket::ConnectedState;
        // Counted from the request, not from the answer; 0 switches the closing off.
        if (keep && m_settings.closeAfterMs > 0 && now - client.openedAtMs >= m_settings.closeAfterMs) {
            client.socket->disconnectFromHost();
            keep = false;
        }
        // Repeated each tick while the picture is being made. The media set for all paths goes
        // before the pictures made for each key.
        if (keep && !client.answered && !client.media) {
            const PictureKey key = PictureKey::ofPath(client.path);
            client.media = m_media ? &*m_media : m_pictures.media(key);
            if (!client.media && m_pictures.failed(key)) {
                client.responder->write(QByteArrayLiteral("no live media"), QByteArrayLiteral("text/plain"),
                    QHttpServerResponder::StatusCode::NotFound);
                keep = false;
            }
        }
        // Clients not yet answered get no answer during a stall; only answered ones are marked to
        // jump forward after it.
        if (keep && m_settings.stall) {
            client.stalled = client.answered;
        } else if (keep && client.media) {
            // The timeline starts with the first client that can be answered.
            if (!m_streamStartMs.contains(client.path))
                m_streamStartMs.insert(client.path, now);
            const qint64 streamStart = m_streamStartMs.value(client.path);
            if (!client.answered && now - client.openedAtMs >= m_settings.answerDelayMs)
                start(client, now - streamStart);
            // After a stall the stream goes on from now: what was due meanwhile is dropped.
            if (client.answered && std::exchange(client.stalled, false)) {
                // The place is kept because seek goes back to a key frame. With one each second
                // and 5400 ms due next, going on at 5600 would seek to 5000, so 5400 is restored;
                // going on at 8300 seeks to 8000 and drops what lies between.
                const auto [loop, index] = std::pair{client.loop, client.index};
                const qint64 due = tagTime(client);
                seek(client, now - streamStart);
                // Times only rise: a short stall goes on where it stopped.
                if (tagTime(client) < due)
                    std::tie(client.loop, client.index) = std::pair{loop, index};
            }
            if (client.answered)
                keep = sendUpTo(client, now - streamStart);
        }
        it = keep ? std::next(it) : m_clients.erase(it);
    }
    if (m_clients.empty())
        m_ticker.stop();
}

void LiveStreams::start(Client &client, qint64 streamTime)
{
    client.answered = true;
    ++m_opened[client.path];
    client.responder->writeStatusLine(QHttpServerResponder::StatusCode::Ok);
    client.responder->writeHeaders({{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("video/x-flv")},
        {QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-cache")},
        {QByteArrayLiteral("Connection"), QByteArrayLiteral("close")}});
    // The responder writes header lines only; the blank line that ends them is the body's part.
    QByteArray opening = QByteArrayLiteral("\r\n") + client.media->fileHeader;
    // The header tags go out at time 0 before any media, wherever in the loop the client joins.
    for (const FlvTag &tag : std::as_const(client.media->headers))
        opening.append(tag.encode(0));
    client.socket->write(opening);
    // At stream time 5300 with a backlog of 1000, the search starts from 4300 and finds the key
    // frame at 4000; sendUpTo then sends everything up to 5300 in one go. Near the start of the
    // stream the backlog is cut off at 0.
    seek(client, std::max<qint64>(0, streamTime - m_settings.backlogMs));
}

// Finds the last key frame at or before from, which must not be negative. With a loop of 2000 ms,
// 5300 is loop 2 at 1300 ms, so the key frame at 1000 is chosen. Tags must be in order of time,
// and loopMs must be above 0. Without a key frame in reach, the first tag is taken.
void LiveStreams::seek(Client &client, qint64 from)
{
    const FlvFile &media = *client.media;
    client.loop = from / media.loopMs;
    const qint64 within = from % media.loopMs;
    client.index = 0;
    for (qsizetype i = 0; i < media.media.size(); ++i) {
        const FlvTag &tag = media.media[i];
        if (qint64(tag.timestampMs) > within)
            break;
        if (tag.isKeyFrame())
            client.index = i;
    }
}

// The tag at 1000 ms in loop 2 of a 2000 ms recording has time 5000, so times go on rising when
// the recording starts over.
qint64 LiveStreams::tagTime(const Client &client)
{
    return client.loop * qint64(client.media->loopMs) + qint64(client.media->media[client.index].timestampMs);
}

// The client's place is the next tag to send, so each tag goes out once its time is reached. The
// loop ends because every round through the recording raises the times by loopMs.
bool LiveStreams::sendUpTo(Client &client, qint64 streamTime)
{
    QByteArray chunk;
    while (tagTime(client) <= streamTime) {
        chunk.append(client.media->media[client.index].encode(quint32(tagTime(client))));
        if (++client.index == client.media->media.size()) {
            client.index = 0;
            ++client.loop;
        }
    }
    // False makes tick drop the client; having nothing due is no failure.
    if (!chunk.isEmpty() && client.socket->write(chunk) < 0)
        return false;
    return true;
}

} // namespace testhub
