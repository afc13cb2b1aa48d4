#pragma once

#include "testhub/replay_media.h"

#include <nlohmann/json.hpp>

#include <QObject>
#include <QString>
#include <QUrl>

#include <list>
#include <memory>
#include <optional>

class QWebSocket;

namespace testhub {

/// How the replay-stream operation hands out its addresses and how the keep-alive connections
/// behave, for answers and connections made afterwards.
struct ReplaySettings
{
    /// The keep-alive address's form: its scheme, or nothing to leave the address out.
    enum class KeepAliveForm { Ws, Http, Https, Absent };
    /// What a keep-alive connection does once open.
    enum class KeepAliveMode { Message, Silent, CloseFirst };

    KeepAliveForm keepAliveForm = KeepAliveForm::Ws;
    KeepAliveMode keepAliveMode = KeepAliveMode::Message;
    int firstMessageDelayMs = 0; ///< after the connection opened, for KeepAliveMode::Message
    int messageIntervalMs = 1000; ///< between the messages after the first
    bool playlistOverTls = false; ///< the playlist address on the TLS listener ("https://")
    QString playlistQuery; ///< added after ".m3u8" as "?<query>" when not empty
    bool endMarker = true; ///< the playlist ends with its end marker

    /// Settings from the control endpoint's JSON; nothing, with the reason in error, for a bad one.
    static std::optional<ReplaySettings> fromJson(const nlohmann::ordered_json &json, QString *error);
};

/// The replay media under /replay/: playlists (any path ending in ".m3u8") and their segments,
/// and the keep-alive WebSockets ("/replay/<node>/<stream>/keepalive"), which send a text message
/// "keepalive <n>" after the set delay and then at the set interval until they close.
class ReplayStreams : public QObject
{
    Q_OBJECT

public:
    explicit ReplayStreams(QObject *parent = nullptr);
    ~ReplayStreams() override;

    void setMedia(ReplayMedia media) { m_media = std::move(media); }
    bool hasMedia() const { return m_media.has_value(); }
    void setSettings(ReplaySettings settings) { m_settings = std::move(settings); }
    const ReplaySettings &settings() const { return m_settings; }
    /// The plain and the TLS origin that addresses point at (the TLS one empty without TLS).
    void setOrigins(const QUrl &plain, const QUrl &tls);

    static bool isMediaPath(const QString &path);
    /// The body and content type for a media path, or nothing when there is none.
    std::optional<std::pair<QByteArray, QByteArray>> media(const QString &path) const;
    /// Rewrites a successful replay-stream answer's addresses by the settings.
    void adjustAnswer(nlohmann::ordered_json &envelope) const;

    /// Takes a keep-alive WebSocket that a client opened.
    void accept(std::unique_ptr<QWebSocket> socket);
    /// The keep-alive connections open now.
    int connectionCount() const;

private:
    struct Connection;
    QUrl originFor(bool tls) const;

    std::optional<ReplayMedia> m_media;
    ReplaySettings m_settings;
    QUrl m_plainOrigin;
    QUrl m_tlsOrigin;
    std::list<std::unique_ptr<Connection>> m_connections;
};

} // namespace testhub
