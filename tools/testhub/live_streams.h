#pragma once

#include "testhub/flv_file.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>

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
};

/// Makes the live stream fixture: path becomes a short FLV (360p test pattern with its running
/// clock, H.264 with a key frame each second, AAC tone) made by the ffmpeg program. Empty text
/// on success, else what failed.
QString makeLiveMedia(const QString &path);

/// The HTTP-FLV live streams at /live/...flv: one looping FLV file, paced in real time. Every
/// stream path has one timeline that starts with its first client; every client gets the file
/// header and the codec headers, then the tags from the last key frame on (further back with a
/// backlog), with times that keep rising across loops.
class LiveStreams : public QObject
{
    Q_OBJECT

public:
    explicit LiveStreams(QObject *parent = nullptr);
    ~LiveStreams() override;

    /// Serves this FLV file from now on; false when it cannot be read as one.
    bool setMedia(const QString &path);
    bool hasMedia() const { return m_media.has_value(); }
    void setSettings(LiveStreamSettings settings) { m_settings = settings; }
    LiveStreamSettings settings() const { return m_settings; }

    static bool isStreamPath(const QString &path);
    /// Answers a stream request; keeps the connection until the client or a setting closes it.
    void serve(const QString &path, std::shared_ptr<QHttpServerResponder> responder);
    /// The stream connections open now.
    int connectionCount() const { return int(m_clients.size()); }
    /// The time on path's timeline (ms), or nothing before its first client.
    std::optional<qint64> streamTimeMs(const QString &path) const;

private:
    struct Client
    {
        QString path;
        std::shared_ptr<QHttpServerResponder> responder;
        QPointer<QTcpSocket> socket;
        qint64 openedAtMs = 0;
        bool answered = false;
        qint64 loop = 0; ///< position of the next tag to send: loop and index in it
        qsizetype index = 0;
    };
    void tick();
    void start(Client &client, qint64 streamTime);
    /// Sends every tag up to streamTime; false when the client has gone.
    bool sendUpTo(Client &client, qint64 streamTime);
    qint64 tagTime(const Client &client) const;

    std::optional<FlvFile> m_media;
    LiveStreamSettings m_settings;
    QElapsedTimer m_clock;
    QHash<QString, qint64> m_streamStartMs;
    std::list<Client> m_clients;
    QTimer m_ticker;
};

} // namespace testhub
