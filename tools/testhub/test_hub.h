#pragma once

#include "testhub/failure_rule.h"
#include "testhub/file_server.h"
#include "testhub/hub_service.h"
#include "testhub/live_streams.h"

#include "testhub/map_files.h"
#include "testhub/recorded_request.h"
#include "testhub/replay_streams.h"

#include <QDate>
#include <QObject>
#include <QUrl>

#include <memory>
#include <vector>

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponder;
class QSslCertificate;
class QSslKey;

namespace testhub {

/// The local stand-in for the service: serves the 19 operations under /gps from the fixture,
/// the update manifest under /ftp/ota/desktop/<platform>/version.json, and the control
/// endpoint /__control through which tests make it fail and read what it received. Listens on
/// 127.0.0.1 only.
class TestHub : public QObject
{
    Q_OBJECT

public:
    /// A hub over the built-in fixture that decrypts passwords with the build's key text.
    explicit TestHub(QObject *parent = nullptr);
    /// A hub over fixture (such as the built-in one with a large fleet, see withLargeFleet).
    explicit TestHub(const nlohmann::ordered_json &fixture, QObject *parent = nullptr);
    ~TestHub() override;

    /// Starts listening on 127.0.0.1; port 0 picks a free port. False when the port is taken.
    bool listen(quint16 port = 0);
    quint16 port() const;
    /// "http://127.0.0.1:<port>".
    QUrl origin() const;
    /// The service base address, "http://127.0.0.1:<port>/gps".
    QUrl baseUrl() const;

    /// Fails requests to the rule's path in the rule's way, until it is used up or reset.
    void addFailure(FailureRule rule);
    /// Drops every failure rule and forgets the received requests.
    void reset();
    /// Every request received since the start or the last reset, control requests excepted.
    QList<RecordedRequest> requests() const;

    /// The `required_version` of the update manifest (default "1.0.0").
    void setRequiredVersion(const QString &version);
    /// The day on which the fixture's recordings end; see HubService::setRecordingsDate.
    void setRecordingsDate(QDate day);
    /// Serves `body` verbatim as the map style; empty brings the built-in style back.
    void setMapStyle(const QByteArray &body);

    /// The clip that every /files/ address serves (made by the test, such as with ffmpeg).
    void setClip(const QString &path);
    /// Rate and failures of the file serving.
    void setFileServing(FileServing serving);
    /// The service's device data, such as its shadow steps.
    HubService &service() { return m_service; }
    /// See HubService::setUploadSteps.
    void setUploadSteps(const UploadSteps &steps);
    /// Moves the upload clock on by ms.
    void advanceUploadClock(qint64 ms);
    /// See HubService::setFilePath.
    void setFilePath(const QString &taskId, const QString &path);
    /// Also listens with TLS on 127.0.0.1 (port 0: a free one) with this certificate; it serves
    /// the same as the plain listener. False when it cannot listen.
    bool listenTls(const QSslCertificate &certificate, const QSslKey &key, quint16 port = 0);
    /// "https://127.0.0.1:<TLS port>", or empty without the TLS listener.
    QUrl tlsOrigin() const;
    /// The recording that every replay playlist serves (see makeReplayMedia and cachedClockRecording).
    void setReplayMedia(ReplayMedia media) { m_replay.setMedia(std::move(media)); }
    /// The replay media, the settings of the replay addresses and the keep-alive connections.
    ReplayStreams &replayStreams() { return m_replay; }

    /// The FLV file that the live streams loop (see makeLiveMedia); false when it is not one.
    bool setLiveMedia(const QString &path);
    /// The live streams, their settings and their open connections.
    LiveStreams &liveStreams() { return m_streams; }

private:
    void handle(const QHttpServerRequest &request, QHttpServerResponder &responder);
    void answer(const RecordedRequest &request, QHttpServerResponder &responder);
    void answerControl(const RecordedRequest &request, QHttpServerResponder &responder);
    void fail(const FailureRule &rule, const RecordedRequest &request, QHttpServerResponder &responder);
    void serveOn(QHttpServer &server);
    void acceptWebSockets(QHttpServer &server);

    std::unique_ptr<QHttpServer> m_server;
    std::unique_ptr<QHttpServer> m_tlsServer;
    HubService m_service;
    LiveStreams m_streams;
    ReplayStreams m_replay;

    MapFiles m_map;
    FailurePlan m_failures;
    QList<RecordedRequest> m_requests;
    QString m_requiredVersion = QStringLiteral("1.0.0");
    quint16 m_port = 0;
    quint16 m_tlsPort = 0;
    // Responders of requests left unanswered on purpose; destroyed before the server.
    std::vector<std::shared_ptr<QHttpServerResponder>> m_held;
    // Holds the responders of files being sent; destroyed before the server.
    FileServer m_files;
};

} // namespace testhub
