#include "testhub/replay_streams.h"

#include <QTimer>
#include <QWebSocket>

#include <array>
#include <utility>

namespace testhub {

namespace {

using Json = nlohmann::ordered_json;

const QString kReplayPrefix = QStringLiteral("/replay/");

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

std::optional<ReplaySettings> ReplaySettings::fromJson(const Json &json, QString *error)
{
    const auto refuse = [error](const QString &reason) {
        *error = reason;
        return std::nullopt;
    };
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
    for (const auto &[key, field] : {std::pair {"firstMessageDelayMs", &ReplaySettings::firstMessageDelayMs},
             std::pair {"messageIntervalMs", &ReplaySettings::messageIntervalMs}}) {
        if (!json.contains(key))
            continue;
        if (!json[key].is_number_integer() || json[key].get<int>() < 0)
            return refuse(QStringLiteral("\"%1\" must be a whole number of milliseconds").arg(QLatin1String(key)));
        settings.*field = json[key].get<int>();
    }
    for (const auto &[key, field] : {std::pair {"playlistOverTls", &ReplaySettings::playlistOverTls},
             std::pair {"endMarker", &ReplaySettings::endMarker}}) {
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

struct ReplayStreams::Connection
{
    std::unique_ptr<QWebSocket> socket;
    QTimer timer;
    int sent = 0;
};

ReplayStreams::ReplayStreams(QObject *parent)
    : QObject(parent)
{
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

QUrl ReplayStreams::originFor(bool tls) const
{
    return tls && !m_tlsOrigin.isEmpty() ? m_tlsOrigin : m_plainOrigin;
}

bool ReplayStreams::isMediaPath(const QString &path)
{
    return path.startsWith(kReplayPrefix)
        && (path.endsWith(QLatin1String(".m3u8")) || path.endsWith(QLatin1String(".ts")));
}

std::optional<std::pair<QByteArray, QByteArray>> ReplayStreams::media(const QString &path) const
{
    if (!m_media || !isMediaPath(path))
        return std::nullopt;
    if (path.endsWith(QLatin1String(".m3u8")))
        return std::pair {m_media->playlist(m_settings.endMarker), QByteArrayLiteral("application/vnd.apple.mpegurl")};
    // Segments resolve beside the playlist; any node and stream serve the one recording.
    if (auto segment = m_media->segment(path.section(QLatin1Char('/'), -1)))
        return std::pair {std::move(*segment), QByteArrayLiteral("video/mp2t")};
    return std::nullopt;
}

void ReplayStreams::adjustAnswer(Json &envelope) const
{
    if (!envelope.contains("data") || !envelope["data"].is_object())
        return;
    Json &data = envelope["data"];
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
    connect(raw->socket.get(), &QWebSocket::disconnected, this, [this, raw] {
        raw->timer.stop();
        for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
            if (it->get() == raw) {
                // The socket is inside its own signal: it goes once that has returned.
                it->get()->socket.release()->deleteLater();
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
