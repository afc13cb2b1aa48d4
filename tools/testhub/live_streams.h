#pragma once

#include "testhub/flv_file.h"
#include "testhub/live_pictures.h"

#include <nlohmann/json.hpp>

#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QUrl>

#include <list>
#include <memory>
#include <optional>

class QHttpServerResponder;
class QTcpSocket;

namespace testhub {

/// How the hub's live streams misbehave, for connections opened afterwards.
struct LiveStreamSettings
{
    int closeAfterMs = 0; ///< the hub closes each stream connection this long after it opened (0: never)
    int answerDelayMs = 0; ///< the hub waits this long before it answers a stream request
    int backlogMs = 0; ///< at connect, the hub sends this much of the stream's past at once
    int failOpens = 0; ///< the next this many stream requests are refused with HTTP 503
    bool stall = false; ///< while set, no stream connection gets anything (new ones no answer)

    /// The settings of a control request (every key optional); nothing, with error set, when a
    /// value is of the wrong kind.
    static std::optional<LiveStreamSettings> fromJson(const nlohmann::ordered_json &json, QString *error);
};

/// The stream connections of one address (stream path).
struct StreamConnections
{
    int opened = 0; ///< answered with the stream since the start or the last reset
    int open = 0; ///< open now
};

/// Makes the live stream fixture: path becomes a short FLV (the substream picture of channel 1,
/// 4 s) made by the ffmpeg program. Empty text on success, else what failed.
QString makeLiveMedia(const QString &path);

/// An RTMP server that the ffmpeg program runs: it streams an FLV file in a loop, in real time,
/// to the one client that connects. Stopped when destroyed.
class RtmpSource
{
public:
    RtmpSource() = default;
    ~RtmpSource();
    RtmpSource(const RtmpSource &) = delete;
    RtmpSource &operator=(const RtmpSource &) = delete;

    /// Serves path on a free port of 127.0.0.1; empty text once it listens, else what failed.
    QString start(const QString &path);
    /// "rtmp://127.0.0.1:<port>/live/stream".
    QUrl address() const;

private:
    bool listening() const;

    QProcess m_ffmpeg;
    quint16 m_port = 0;
};

/// The HTTP-FLV live streams at /live/...flv: a looping FLV, paced in real time; one file for
/// every path when one is set, else the picture of the path's channel and stream source
/// (LivePictures). Every stream path has one timeline that starts with its first client; every
/// client gets the file header and the codec headers, then the tags from the last key frame on
/// (further back with a backlog), with times that keep rising across loops.
class LiveStreams : public QObject
{
    Q_OBJECT

public:
    explicit LiveStreams(QObject *parent = nullptr);
    ~LiveStreams() override;

    /// Serves this FLV file on every path from now on, instead of each channel's picture; false
    /// when it cannot be read as one.
    bool setMedia(const QString &path);
    void setSettings(LiveStreamSettings settings);
    LiveStreamSettings settings() const { return m_settings; }

    static bool isStreamPath(const QString &path);
    /// Answers a stream request; keeps the connection until the client or a setting closes it.
    void serve(const QString &path, std::shared_ptr<QHttpServerResponder> responder);
    /// The stream connections open now.
    int connectionCount() const { return int(m_clients.size()); }
    /// Per stream path: the connections opened and open.
    QMap<QString, StreamConnections> connections() const;
    /// Forgets the opened counts and the settings.
    void reset();
    /// The time on path's timeline (ms), or nothing before its first client.
    std::optional<qint64> streamTimeMs(const QString &path) const;

private:
    struct Client
    {
        QString path;
        std::shared_ptr<QHttpServerResponder> responder;
        const FlvFile *media = nullptr; ///< null until it is made
        QPointer<QTcpSocket> socket;
        qint64 openedAtMs = 0;
        bool answered = false;
        bool stalled = false;
        qint64 loop = 0; ///< position of the next tag to send: loop and index in it
        qsizetype index = 0;
    };
    void tick();
    void start(Client &client, qint64 streamTime);
    /// Moves the client to the last key frame at or before time from.
    static void seek(Client &client, qint64 from);
    /// Sends every tag up to streamTime; false when the client has gone.
    bool sendUpTo(Client &client, qint64 streamTime);
    static qint64 tagTime(const Client &client);

    std::optional<FlvFile> m_media;
    LivePictures m_pictures;
    LiveStreamSettings m_settings;
    int m_refusalsLeft = 0;
    QHash<QString, int> m_opened;
    QElapsedTimer m_clock;
    QHash<QString, qint64> m_streamStartMs;
    std::list<Client> m_clients;
    QTimer m_ticker;
};

} // namespace testhub
