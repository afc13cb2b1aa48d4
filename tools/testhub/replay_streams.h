#pragma once

#include "testhub/replay_media.h"

#include <nlohmann/json.hpp>

#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <list>
#include <memory>
#include <optional>

class QHttpServerResponder;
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
    /// The playlist grows in real time from its first request on, as a recording still being
    /// written: it lists the segments that end within 6 s plus the time since that request, and
    /// has its end marker only once it lists them all.
    bool growing = false;
    int slowFromSegment = -1; ///< segments from this place on answer slowSegmentMs late (-1: none)
    int slowSegmentMs = 0;
    int missingSegment = -1; ///< the segment at this place answers 404 (-1: none)
    bool deadPlaylist = false; ///< every playlist request answers 404; segments are still served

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
    /// Replaces every setting; growing playlists start again from their next request.
    void setSettings(ReplaySettings settings);
    const ReplaySettings &settings() const { return m_settings; }
    /// The plain and the TLS origin that addresses point at (the TLS one empty without TLS).
    void setOrigins(const QUrl &plain, const QUrl &tls);

    static bool isMediaPath(const QString &path);
    /// Answers a media path by the settings: at once, late for a slow segment, or 404 when there
    /// is nothing to serve.
    void serve(const QString &path, std::shared_ptr<QHttpServerResponder> responder);
    /// The clock that growing playlists follow, in milliseconds (by default a monotonic clock).
    void setClock(std::function<qint64()> now) { m_now = std::move(now); }
    /// Rewrites a successful replay-stream answer's addresses by the settings.
    void adjustAnswer(nlohmann::ordered_json &envelope) const;

    /// Takes a keep-alive WebSocket that a client opened.
    void accept(std::unique_ptr<QWebSocket> socket);
    /// The keep-alive connections open now.
    int connectionCount() const;

private:
    struct Connection;
    QUrl originFor(bool tls) const;
    QByteArray playlistFor(const QString &path);

    std::optional<ReplayMedia> m_media;
    ReplaySettings m_settings;
    QUrl m_plainOrigin;
    QUrl m_tlsOrigin;
    std::list<std::unique_ptr<Connection>> m_connections;
    struct LateAnswer;
    std::list<LateAnswer> m_late;
    std::function<qint64()> m_now;
    QHash<QString, qint64> m_growthStarts; ///< by playlist path, on m_now
};

} // namespace testhub
