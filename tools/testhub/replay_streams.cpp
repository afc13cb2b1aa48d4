/*
 * Serves an HLS recording over HTTP and keeps the WebSockets that go with it, both bent by
 * settings that a test can change. serve splits playlist requests from segment requests: a
 * playlist is written for the moment of the request, and a segment goes out at once or is parked
 * in a list until a timer fires. adjustAnswer rewrites the addresses in an answer so that clients
 * come to the listener the settings ask for. accept takes over a socket and drops it when it
 * disconnects. The media must be set before anything but 404 is served, and the origins before
 * addresses are rewritten.
 */
#include "testhub/replay_streams.h"

#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>

#include <array>
#include <chrono>
#include <utility>

namespace testhub {

namespace {

using Json = nlohmann::ordered_json;

const QString kReplayPrefix = QStringLiteral("/replay/");
const QByteArray kPlaylistType = QByteArrayLiteral("application/vnd.apple.mpegurl");
const QByteArray kSegmentType = QByteArrayLiteral("video/mp2t");
// A growing recording starts with three segments recorded, so that a player has a picture at once.
constexpr qint64 kGrowingHeadStartMs = 6000;

void write(QHttpServerResponder &responder, const QByteArray &contentType, const QByteArray &body)
{
    responder.write(body, {{QByteArrayLiteral("Content-Type"), contentType}}, QHttpServerResponder::StatusCode::Ok);
}

void writeNotFound(QHttpServerResponder &responder)
{
    responder.write(QByteArrayLiteral("Not Found"), QByteArrayLiteral("text/plain"),
        QHttpServerResponder::StatusCode::NotFound);
}

// Looks a JSON text up in a fixed table, case-sensitively. The table has four places; a shorter
// list fills the rest with a null name, which the loop skips. A value that is no text and a text
// that is not listed both give nothing.
template <typename Enum>
std::optional<Enum> choose(const Json &value, const std::array<std::pair<const char *, Enum>, 4> &names)
{
    if (!value.is_string())
        return std::nullopt;
    for (const auto &[name, choice] : names) {
        if (name && value.get<std::string>() == name)
            return choice;
    }
    return std::nullopt;
}

} // namespace

// Starts from the defaults and overwrites only the keys that are present, so an empty object gives
// the default settings and an unknown key is ignored. The first bad value ends the reading, and
// the settings filled so far are dropped. error must point to a string, as it is written without a
// check.
std::optional<ReplaySettings> ReplaySettings::fromJson(const Json &json, QString *error)
{
    const auto refuse = [error](const QString &reason) {
        *error = reason;
        return std::nullopt;
    };
    // Text that failed to parse without exceptions arrives as a discarded value, which is no
    // object and so is refused here.
    if (!json.is_object())
        return refuse(QStringLiteral("the replay settings must be an object"));
    ReplaySettings settings;
    if (json.contains("keepAliveForm")) {
        const auto form = choose<KeepAliveForm>(json["keepAliveForm"],
            {{{"ws", KeepAliveForm::Ws}, {"http", KeepAliveForm::Http}, {"https", KeepAliveForm::Https},
                {"absent", KeepAliveForm::Absent}}});
        if (!form)
            return refuse(QStringLiteral("\"keepAliveForm\" is one of \"ws\", \"http\", \"https\", \"absent\""));
        settings.keepAliveForm = *form;
    }
    if (json.contains("keepAlive")) {
        const auto mode = choose<KeepAliveMode>(json["keepAlive"],
            {{{"message", KeepAliveMode::Message}, {"silent", KeepAliveMode::Silent},
                {"closeFirst", KeepAliveMode::CloseFirst}, {nullptr, KeepAliveMode::Message}}});
        if (!mode)
            return refuse(QStringLiteral("\"keepAlive\" is one of \"message\", \"silent\", \"closeFirst\""));
        settings.keepAliveMode = *mode;
    }
    // Pairing each key with a pointer to its member lets one check serve the whole group. The key
    // is looked up with contains first, because operator[] on a const JSON object needs the key to
    // exist.
    for (const auto &[key, field] : {std::pair {"firstMessageDelayMs", &ReplaySettings::firstMessageDelayMs},
             std::pair {"messageIntervalMs", &ReplaySettings::messageIntervalMs},
             std::pair {"slowSegmentMs", &ReplaySettings::slowSegmentMs}}) {
        if (!json.contains(key))
            continue;
        if (!json[key].is_number_integer() || json[key].get<int>() < 0)
            return refuse(QStringLiteral("\"%1\" must be a whole number of milliseconds").arg(QLatin1String(key)));
        settings.*field = json[key].get<int>();
    }
    for (const auto &[key, field] : {std::pair {"slowFromSegment", &ReplaySettings::slowFromSegment},
             std::pair {"missingSegment", &ReplaySettings::missingSegment}}) {
        if (!json.contains(key))
            continue;
        // -1 is let through here, unlike in the delays above, because it turns the setting off.
        if (!json[key].is_number_integer() || json[key].get<int>() < -1)
            return refuse(QStringLiteral("\"%1\" must be a segment's place from 0, or -1 for none").arg(QLatin1String(key)));
        settings.*field = json[key].get<int>();
    }
    for (const auto &[key, field] : {std::pair {"playlistOverTls", &ReplaySettings::playlistOverTls},
             std::pair {"endMarker", &ReplaySettings::endMarker}, std::pair {"growing", &ReplaySettings::growing},
             std::pair {"deadPlaylist", &ReplaySettings::deadPlaylist}}) {
        if (!json.contains(key))
            continue;
        if (!json[key].is_boolean())
            return refuse(QStringLiteral("\"%1\" must be true or false").arg(QLatin1String(key)));
        settings.*field = json[key].get<bool>();
    }
    if (json.contains("playlistQuery")) {
        if (!json["playlistQuery"].is_string())
            return refuse(QStringLiteral("\"playlistQuery\" must be a text"));
        settings.playlistQuery = QString::fromStdString(json["playlistQuery"].get<std::string>());
    }
    return settings;
}

// A slow segment waiting for its time. It owns the responder, which keeps the request open, and
// the bytes to send; the socket is only watched, and its pointer turns null when the socket is
// destroyed.
struct ReplayStreams::LateAnswer
{
    std::shared_ptr<QHttpServerResponder> responder;
    QPointer<QTcpSocket> socket;
    QByteArray body;
};

// One open keep-alive socket with the timer that paces its messages and the count sent so far. It
// is held by pointer, so its address stays the same while the list changes and the slots can
// capture it.
struct ReplayStreams::Connection
{
    std::unique_ptr<QWebSocket> socket;
    QTimer timer;
    int sent = 0;
};

ReplayStreams::ReplayStreams(QObject *parent)
    : QObject(parent),
      m_now([] {
          return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
              .count();
      })
{
}

// Forgetting the start times makes a growing playlist begin again at its head start. Segments
// already parked keep the delay they were given.
void ReplayStreams::setSettings(ReplaySettings settings)
{
    m_settings = std::move(settings);
    m_growthStarts.clear();
}

ReplayStreams::~ReplayStreams()
{
    // Sockets that close while they are destroyed must not reach a list being torn down.
    for (const auto &connection : m_connections)
        connection->socket->disconnect(this);
}

void ReplayStreams::setOrigins(const QUrl &plain, const QUrl &tls)
{
    m_plainOrigin = plain;
    m_tlsOrigin = tls;
}

// Falls back to the plain origin while no TLS origin is set.
QUrl ReplayStreams::originFor(bool tls) const
{
    return tls && !m_tlsOrigin.isEmpty() ? m_tlsOrigin : m_plainOrigin;
}

bool ReplayStreams::isMediaPath(const QString &path)
{
    return path.startsWith(kReplayPrefix)
        && (path.endsWith(QLatin1String(".m3u8")) || path.endsWith(QLatin1String(".ts")));
}

// Needs media to be set, which serve checks first. Each path has its own start time, so a second
// stream requested later begins its growth later.
QByteArray ReplayStreams::playlistFor(const QString &path)
{
    if (!m_settings.growing)
        return m_media->playlist(m_settings.endMarker);
    const qint64 now = m_now();
    if (!m_growthStarts.contains(path))
        m_growthStarts.insert(path, now);
    const qint64 start = m_growthStarts.value(path);
    // With 2000-ms segments, a request 5000 ms after the first one has 11000 ms to fill and lists
    // 5 segments. A recording of 12 such segments is complete 18 s after the first request, and
    // only then may the end marker appear.
    const int count = m_media->segmentsEndingWithin(now - start + kGrowingHeadStartMs);
    return m_media->playlist(count, m_settings.endMarker && count == m_media->segmentCount());
}

void ReplayStreams::serve(const QString &path, std::shared_ptr<QHttpServerResponder> responder)
{
    if (!m_media || !isMediaPath(path))
        return writeNotFound(*responder);
    if (path.endsWith(QLatin1String(".m3u8"))) {
        if (m_settings.deadPlaylist)
            return writeNotFound(*responder);
        return write(*responder, kPlaylistType, playlistFor(path));
    }
    // Segments resolve beside the playlist; any node and stream serve the one recording.
    const QString name = path.section(QLatin1Char('/'), -1);
    const int index = m_media->indexOf(name);
    // A name the playlist does not list gives -1, which also equals an unset missingSegment, so
    // both lead to 404 and no listed segment is hit by the default.
    if (index < 0 || index == m_settings.missingSegment)
        return writeNotFound(*responder);
    QByteArray segment = *m_media->segment(name);
    if (m_settings.slowFromSegment < 0 || index < m_settings.slowFromSegment || m_settings.slowSegmentMs <= 0)
        return write(*responder, kSegmentType, segment);
    // Taken before the responder is moved into the list, since it cannot be asked afterwards.
    const QPointer<QTcpSocket> socket = responder->socket();
    // A std::list leaves its elements in place when others are added or removed, so this pointer
    // holds until the timer's own removal below. With a vector it could dangle.
    LateAnswer *late = &m_late.emplace_back(LateAnswer {std::move(responder), socket, std::move(segment)});
    // With this as context the timer does not fire once the object is gone.
    QTimer::singleShot(m_settings.slowSegmentMs, this, [this, late] {
        // A client that gave up (a seek elsewhere) has closed the connection, and with it the request.
        if (late->socket && late->socket->state() == QAbstractSocket::ConnectedState)
            write(*late->responder, kSegmentType, late->body);
        m_late.remove_if([late](const LateAnswer &answer) { return &answer == late; });
    });
}

// Leaves an envelope without a data object as it is, which covers error answers with null data.
// Within data, an address that is missing or no text is left alone.
void ReplayStreams::adjustAnswer(Json &envelope) const
{
    if (!envelope.contains("data") || !envelope["data"].is_object())
        return;
    Json &data = envelope["data"];
    // Exchanges scheme, host and port and keeps the path, so the node and stream in the address
    // survive.
    const auto rebase = [](const Json &address, const QUrl &origin, const QString &scheme) {
        QUrl url(QString::fromStdString(address.get<std::string>()));
        url.setScheme(scheme);
        url.setHost(origin.host());
        url.setPort(origin.port());
        return url;
    };
    if (data.contains("m3u8Url") && data["m3u8Url"].is_string()) {
        QUrl playlist = rebase(data["m3u8Url"], originFor(m_settings.playlistOverTls),
            m_settings.playlistOverTls ? QStringLiteral("https") : QStringLiteral("http"));
        if (!m_settings.playlistQuery.isEmpty())
            playlist.setQuery(m_settings.playlistQuery);
        data["m3u8Url"] = playlist.toString().toStdString();
    }
    if (!data.contains("websocketUrl") || !data["websocketUrl"].is_string())
        return;
    switch (m_settings.keepAliveForm) {
    case ReplaySettings::KeepAliveForm::Ws:
        return;
    case ReplaySettings::KeepAliveForm::Absent:
        data.erase("websocketUrl");
        return;
    case ReplaySettings::KeepAliveForm::Http:
    case ReplaySettings::KeepAliveForm::Https:
        // Clients turn both web forms into "wss://", so both point at the TLS listener.
        data["websocketUrl"] = rebase(data["websocketUrl"], originFor(true),
            m_settings.keepAliveForm == ReplaySettings::KeepAliveForm::Http ? QStringLiteral("http")
                                                                             : QStringLiteral("https"))
                                   .toString()
                                   .toStdString();
        return;
    }
}

void ReplayStreams::accept(std::unique_ptr<QWebSocket> socket)
{
    auto connection = std::make_unique<Connection>();
    connection->socket = std::move(socket);
    Connection *raw = connection.get();
    m_connections.push_back(std::move(connection));
    // Connected before the mode is acted on, so that a close from this side is also cleaned up
    // here.
    connect(raw->socket.get(), &QWebSocket::disconnected, this, [this, raw] {
        raw->timer.stop();
        for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
            if (it->get() == raw) {
                // The socket is inside its own signal: it goes once that has returned.
                it->get()->socket.release()->deleteLater();
                // Erasing destroys the connection that raw points to and ends the iterator, so the
                // slot must return without touching either.
                m_connections.erase(it);
                return;
            }
        }
    });
    switch (m_settings.keepAliveMode) {
    case ReplaySettings::KeepAliveMode::Silent:
        return;
    case ReplaySettings::KeepAliveMode::CloseFirst:
        raw->socket->close(QWebSocketProtocol::CloseCodeGoingAway);
        return;
    case ReplaySettings::KeepAliveMode::Message:
        // Single-shot and started again after each message, so that the first wait can differ from
        // the later ones. The interval is read anew at each message; the first message is
        // "keepalive 1".
        raw->timer.setSingleShot(true);
        connect(&raw->timer, &QTimer::timeout, this, [this, raw] {
            raw->socket->sendTextMessage(QStringLiteral("keepalive %1").arg(++raw->sent));
            raw->timer.start(m_settings.messageIntervalMs);
        });
        raw->timer.start(m_settings.firstMessageDelayMs);
        return;
    }
}

int ReplayStreams::connectionCount() const
{
    return int(m_connections.size());
}

} // namespace testhub
