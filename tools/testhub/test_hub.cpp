/*
 * Runs a local HTTP server, with a second one for TLS on request, that plays the service an
 * application talks to and lets tests steer it. A request is recorded, may be caught by a failure
 * rule, and otherwise goes by its path to the part that answers it: service operations, map,
 * files, live streams, replay media or the version manifest. Requests under the control path take
 * a separate way that changes settings or reads the log. Both servers share the same handlers and
 * state. Call listen before using the addresses, since they are built from the bound port.
 */
#include "testhub/test_hub.h"

#include "env/build_settings.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QLoggingCategory>
#include <QMetaEnum>
#include <QPointer>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>

namespace testhub {

namespace {

Q_LOGGING_CATEGORY(lcHub, "tolvex.testhub")

using Json = nlohmann::ordered_json;

const QString kBasePath = QStringLiteral("/gps");
const QString kControlPath = QStringLiteral("/__control");
// Captures the directory after "desktop": "/ftp/ota/desktop/win/version.json" gives "win". The
// anchors keep longer paths from matching.
const QRegularExpression kManifestPath(QStringLiteral("^/ftp/ota/desktop/([a-z0-9_-]+)/version\\.json$"));

const QString kMapPath = QStringLiteral("/map/");

void write(QHttpServerResponder &responder, int status, const QByteArray &contentType, const QByteArray &body,
    bool anyOrigin = false)
{
    const auto code = QHttpServerResponder::StatusCode(status);
    // The map page fetches from its own scheme's origin, so its answers must allow every origin.
    if (anyOrigin)
        responder.write(body,
            {{QByteArrayLiteral("Content-Type"), contentType},
                {QByteArrayLiteral("Access-Control-Allow-Origin"), QByteArrayLiteral("*")}},
            code);
    else
        responder.write(body, {{QByteArrayLiteral("Content-Type"), contentType}}, code);
}

// Request bodies can hold arbitrary bytes, and dump throws on invalid UTF-8 by default. The
// replace handler puts the replacement character there instead, so the request log can still be
// written.
void writeJson(QHttpServerResponder &responder, int status, const Json &json)
{
    const std::string text = json.dump(-1, ' ', false, Json::error_handler_t::replace);
    write(responder, status, QByteArrayLiteral("application/json"), QByteArray::fromStdString(text));
}

// Copies what later steps need, because an answer may be given after the request object is gone.
// The enum key "Post" becomes "POST", the form that the method checks compare with. The path
// leaves out the query, so routing and failure rules do not see it.
RecordedRequest recordOf(const QHttpServerRequest &request)
{
    const QMetaEnum methods = QMetaEnum::fromType<QHttpServerRequest::Method>();
    return {QByteArray(methods.valueToKey(int(request.method()))).toUpper(), request.url().path(),
        request.headers(), request.body()};
}

Json toJson(const RecordedRequest &request)
{
    // An array of pairs, not an object, so that a header sent twice shows up twice and the order
    // is kept.
    Json headers = Json::array();
    for (const auto &[name, value] : request.headers)
        headers.push_back(Json {{"name", name.toStdString()}, {"value", value.toStdString()}});
    return Json {{"method", request.method.toStdString()}, {"path", request.path.toStdString()},
        {"headers", std::move(headers)}, {"body", request.body.toStdString()}};
}

} // namespace

TestHub::TestHub(QObject *parent) : TestHub(HubService::builtInFixture(), parent) { }

// The handlers are attached here, before a port is bound, so the plain server is ready as soon as
// listen succeeds.
TestHub::TestHub(const nlohmann::ordered_json &fixture, QObject *parent)
    : QObject(parent),
      m_server(std::make_unique<QHttpServer>()),
      m_service(fixture, QByteArray(env::kPasswordKey))
{
    serveOn(*m_server);
}

TestHub::~TestHub() = default;

// Gives the plain and the TLS server the same behaviour. The slot below keeps a reference to the
// server, so the object must stay at its address; moving the unique_ptr that owns it does not
// change that.
void TestHub::serveOn(QHttpServer &server)
{
    // Every request reaches one handler; the generic parameter takes the responder in the
    // form that the installed Qt version passes it.
    server.setMissingHandler(
        [this](const QHttpServerRequest &request, auto &&responder) { handle(request, responder); });
    // The server hands an upgrade over only when a route takes the request; the route leaves
    // an upgrade to the WebSocket handshake and refuses a plain request.
    server.route(QStringLiteral("/replay/<arg>/<arg>/keepalive"),
        [](const QString &, const QString &, const QHttpServerRequest &request, QHttpServerResponder &&responder) {
            // The comparison ignores case, as the header may read "WebSocket". A plain request
            // ends here with 426 and does not pass through handle, so it is neither recorded nor
            // matched against failure rules.
            if (request.value(QByteArrayLiteral("upgrade")).compare("websocket", Qt::CaseInsensitive) != 0)
                write(responder, 426, QByteArrayLiteral("text/plain"), QByteArrayLiteral("Upgrade Required"));
        });
    connect(&server, &QHttpServer::newWebSocketConnection, this, [this, &server] { acceptWebSockets(server); });
}

// Empties the queue, as more than one connection may be waiting when the signal is handled. An
// opened WebSocket is logged as a GET with no headers or body, and failure rules are not consulted
// for it.
void TestHub::acceptWebSockets(QHttpServer &server)
{
    while (server.hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = server.nextPendingWebSocketConnection();
        qCDebug(lcHub) << "WebSocket" << socket->requestUrl().path();
        m_requests.append({QByteArrayLiteral("GET"), socket->requestUrl().path(), {}, {}});
        m_replay.accept(std::move(socket));
    }
}

// Works on a local server until the port is bound, so a failure leaves an earlier TLS server and
// its port as they were. With port 0 the system picks a free one, and the bound port is what
// tlsOrigin reports.
bool TestHub::listenTls(const QSslCertificate &certificate, const QSslKey &key, quint16 port)
{
    auto server = std::make_unique<QHttpServer>();
    server->sslSetup(certificate, key);
    const quint16 bound = server->listen(QHostAddress::LocalHost, port);
    if (bound == 0) {
        qCWarning(lcHub) << "cannot listen with TLS on port" << port;
        return false;
    }
    serveOn(*server);
    m_tlsServer = std::move(server);
    m_tlsPort = bound;
    // Must come after the two members above, from which tlsOrigin is built. listen does the same,
    // so whichever of the two is called last passes on both current origins.
    m_replay.setOrigins(origin(), tlsOrigin());
    return true;
}

// Empty without a TLS server, which the replay streams take as the sign to use the plain origin.
QUrl TestHub::tlsOrigin() const
{
    return m_tlsServer ? QUrl(QStringLiteral("https://127.0.0.1:%1").arg(m_tlsPort)) : QUrl();
}

// Binds to the loopback address only. On failure nothing has been changed, and the caller may try
// another port.
bool TestHub::listen(quint16 port)
{
    auto tcpServer = std::make_unique<QTcpServer>();
    if (!tcpServer->listen(QHostAddress::LocalHost, port)) {
        qCWarning(lcHub) << "cannot listen on port" << port << ":" << tcpServer->errorString();
        return false;
    }
    // Set before the calls to origin below, which build their address from it; with port 0 this is
    // the number the system chose.
    m_port = tcpServer->serverPort();
    // The HTTP server takes over the TCP server, hence the release.
    m_server->bind(tcpServer.release());
    m_service.setOrigin(origin());
    m_replay.setOrigins(origin(), tlsOrigin());
    m_map.setOrigin(origin());
    return true;
}

quint16 TestHub::port() const
{
    return m_port;
}

QUrl TestHub::origin() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

QUrl TestHub::baseUrl() const
{
    QUrl url = origin();
    url.setPath(kBasePath);
    return url;
}

void TestHub::addFailure(FailureRule rule)
{
    m_failures.add(std::move(rule));
}

// Puts the replay settings back to their defaults, which also restarts growing playlists, and
// empties the request log. The replay media and the required version are not touched, so a test
// that changed the version must set it back itself.
void TestHub::reset()
{
    m_streams.reset();
    m_replay.setSettings({});
    m_failures.clear();
    m_requests.clear();
    m_map.setStyle({});
}

QList<RecordedRequest> TestHub::requests() const
{
    return m_requests;
}

void TestHub::setRequiredVersion(const QString &version)
{
    m_requiredVersion = version;
}

void TestHub::setRecordingsDate(QDate day)
{
    m_service.setRecordingsDate(day);
}

void TestHub::setMapStyle(const QByteArray &body)
{
    m_map.setStyle(body);
}

void TestHub::setClip(const QString &path)
{
    m_files.setClip(path);
}

void TestHub::setFileServing(FileServing serving)
{
    m_files.setServing(serving);
}

void TestHub::setUploadSteps(const UploadSteps &steps)
{
    m_service.setUploadSteps(steps);
}

void TestHub::advanceUploadClock(qint64 ms)
{
    m_service.uploadClock().advance(ms);
}

void TestHub::setFilePath(const QString &taskId, const QString &path)
{
    m_service.setFilePath(taskId, path);
}

bool TestHub::setLiveMedia(const QString &path)
{
    return m_streams.setMedia(path);
}

// Entry point for requests that no route took, on either server.
void TestHub::handle(const QHttpServerRequest &request, QHttpServerResponder &responder)
{
    const RecordedRequest recorded = recordOf(request);
    qCDebug(lcHub) << recorded.method << recorded.path;
    // Control requests are split off first: they stay out of the log that tests inspect, and a
    // failure rule cannot block them. The added slash keeps a path such as "/__controls" from
    // counting as one.
    if (recorded.path == kControlPath || recorded.path.startsWith(kControlPath + QLatin1Char('/'))) {
        answerControl(recorded, responder);
        return;
    }
    // Recorded before the failure rules are asked, so a request that is made to fail appears in
    // the log too.
    m_requests.append(recorded);
    if (const auto rule = m_failures.take(recorded.path))
        fail(*rule, recorded, responder);
    else
        answer(recorded, responder);
}

// Gives the failure that the rule describes in place of the real answer; only the delay mode still
// leads to the real one.
void TestHub::fail(const FailureRule &rule, const RecordedRequest &request, QHttpServerResponder &responder)
{
    switch (rule.mode) {
    case FailureMode::Status:
        // A failed map request still needs the header that allows other origins, or the page would
        // see a blocked fetch and not this status.
        write(responder, rule.status, rule.contentType, rule.body, request.path.startsWith(kMapPath));
        return;
    case FailureMode::BodyCode:
        // The HTTP status is 200 and the failure is only in the envelope's code, which tests that
        // a client looks beyond the status.
        writeJson(responder, 200,
            Json {{"code", rule.code}, {"data", nullptr}, {"msg", rule.message.toStdString()}});
        return;
    case FailureMode::Malformed:
        // JSON cut off after a key, so the status and content type look right and only parsing
        // fails.
        write(responder, 200, QByteArrayLiteral("application/json"),
            QByteArrayLiteral("{\"code\": 0, \"data\": "));
        return;
    case FailureMode::Redirect: {
        QUrl location = rule.location;
        if (location.isEmpty()) {
            location = origin();
            location.setHost(QStringLiteral("localhost"));
            location.setPath(request.path);
        }
        responder.write({{QByteArrayLiteral("Location"), location.toEncoded()}},
            QHttpServerResponder::StatusCode::TemporaryRedirect);
        return;
    }
    case FailureMode::Hang:
        // Keeping the responder alive without writing to it leaves the client waiting for its own
        // timeout.
        m_held.push_back(std::make_shared<QHttpServerResponder>(std::move(responder)));
        return;
    case FailureMode::Delay: {
        // The caller's responder ends with the handler, so it moves to shared storage that the
        // timer's slot owns. The request is captured by copy for the same reason.
        auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
        const QPointer<QTcpSocket> socket = held->socket();
        QTimer::singleShot(rule.delayMs, this, [this, held, socket, request] {
            // A client that gave up has closed the connection, and with it the request.
            if (socket && socket->state() == QAbstractSocket::ConnectedState)
                answer(request, *held);
        });
        return;
    }
    }
}

// Tries the areas by path in turn, and each branch that answers returns. Branches that move the
// responder away must do so, because it cannot be written to afterwards.
void TestHub::answer(const RecordedRequest &request, QHttpServerResponder &responder)
{
    if (request.path.startsWith(kBasePath + QLatin1Char('/'))) {
        // Keeps the leading slash: "/gps/v2/x" becomes "/v2/x", the form in which operations are
        // named.
        const QString operation = request.path.mid(kBasePath.size());
        // The operation is checked before the method, so an unknown one gives 404 whatever the
        // method, and 405 means that the operation exists.
        if (!HubService::isOperation(operation)) {
            write(responder, 404, QByteArrayLiteral("text/plain"), QByteArrayLiteral("Not Found"));
        } else if (request.method != "POST") {
            write(responder, 405, QByteArrayLiteral("text/plain"), QByteArrayLiteral("Method Not Allowed"));
        } else {
            // A missing authorization header is passed on as empty bytes, and the service decides
            // what that means.
            OperationAnswer reply = m_service.answer(operation,
                request.header(QByteArrayLiteral("authorization")).value_or(QByteArray()), request.body);
            // Only this operation hands out replay addresses. They are rewritten before the
            // envelope is turned into text.
            if (operation == QLatin1String("/v2/openapi/video/history/replay/m3u8"))
                m_replay.adjustAnswer(reply.envelope);
            writeJson(responder, reply.status, reply.envelope);
        }
        return;
    }
    if (request.path.startsWith(kMapPath) && request.method == "GET") {
        // When the map has no answer, control falls through the checks below to the final 404.
        if (const auto map = m_map.answer(request.path)) {
            write(responder, map->status, map->contentType, map->body, true);
            return;
        }
    }
    // No method check here, unlike its neighbours: the whole request goes to the file part.
    if (request.path.startsWith(QLatin1String("/files/"))) {
        m_files.answer(request, responder);
        return;
    }
    if (LiveStreams::isStreamPath(request.path) && request.method == "GET") {
        // Shared ownership lets the stream keep the responder and go on after this call has
        // returned.
        m_streams.serve(request.path, std::make_shared<QHttpServerResponder>(std::move(responder)));
        return;
    }
    if (ReplayStreams::isMediaPath(request.path) && request.method == "GET") {
        m_replay.serve(request.path, std::make_shared<QHttpServerResponder>(std::move(responder)));
        return;
    }
    const auto manifest = kManifestPath.match(request.path);
    if (manifest.hasMatch() && request.method == "GET") {
        QUrl download = origin();
        // The captured directory is used again, so the download lies beside the manifest, and the
        // version in its file name is the one announced.
        download.setPath(QStringLiteral("/ftp/ota/desktop/%1/TolvexIoT-%2.zip")
                             .arg(manifest.captured(1), m_requiredVersion));
        writeJson(responder, 200,
            Json {{"required_version", m_requiredVersion.toStdString()},
                {"download_url", download.toString().toStdString()}});
        return;
    }
    write(responder, 404, QByteArrayLiteral("text/plain"), QByteArrayLiteral("Not Found"));
}

// Carries out one control command. Each branch tests path and method together, so a known command
// with the wrong method ends in the same 404 as an unknown one. Bodies are parsed with exceptions
// off: bad JSON gives a discarded value, which the checks that follow refuse with 400 and a
// reason.
void TestHub::answerControl(const RecordedRequest &request, QHttpServerResponder &responder)
{
    const auto done = [&responder] { writeJson(responder, 200, Json {{"ok", true}}); };
    const auto refuse = [&responder](const QString &reason) {
        writeJson(responder, 400, Json {{"ok", false}, {"error", reason.toStdString()}});
    };
    // Empty for the control path itself, which adds a failure rule; "/__control/reset" gives
    // "/reset".
    const QString command = request.path.mid(kControlPath.size());
    if (command == QLatin1String("/requests") && request.method == "GET") {
        Json log = Json::array();
        // as_const keeps the loop from detaching the list, which Qt would do for a shared one.
        for (const RecordedRequest &recorded : std::as_const(m_requests))
            log.push_back(toJson(recorded));
        writeJson(responder, 200, log);
    } else if (command == QLatin1String("/reset") && request.method == "POST") {
        reset();
        done();
    } else if (command.isEmpty() && request.method == "POST") {
        QString error;
        if (auto rule
            = FailureRule::fromJson(Json::parse(request.body.toStdString(), nullptr, false), &error)) {
            addFailure(std::move(*rule));
            done();
        } else {
            refuse(error);
        }
    } else if (command == QLatin1String("/live") && request.method == "POST") {
        QString error;
        if (const auto settings = LiveStreamSettings::fromJson(Json::parse(request.body.toStdString(), nullptr, false), &error)) {
            m_streams.setSettings(*settings);
            done();
        } else {
            refuse(error);
        }
    } else if (command == QLatin1String("/live/connections") && request.method == "GET") {
        Json counts = Json::object();
        const QMap<QString, StreamConnections> connections = m_streams.connections();
        for (auto it = connections.cbegin(); it != connections.cend(); ++it)
            counts[it.key().toStdString()] = Json {{"opened", it->opened}, {"open", it->open}};
        writeJson(responder, 200, counts);
    } else if (command == QLatin1String("/replay") && request.method == "POST") {
        QString error;
        // Settings are replaced as a whole: a key left out of the body goes back to its default
        // and does not keep its earlier value.
        if (auto settings
            = ReplaySettings::fromJson(Json::parse(request.body.toStdString(), nullptr, false), &error)) {
            m_replay.setSettings(std::move(*settings));
            done();
        } else {
            refuse(error);
        }

    } else if (command == QLatin1String("/shadows/step") && request.method == "POST") {
        m_service.stepShadows();
        done();
    } else if (command == QLatin1String("/map-style") && request.method == "POST") {
        setMapStyle(request.body);
        done();
    } else if (command == QLatin1String("/manifest") && request.method == "POST") {
        const Json body = Json::parse(request.body.toStdString(), nullptr, false);
        // The order of the tests matters: contains comes before the const lookup, which needs the
        // key to exist, and the type test before get, which throws on another type.
        if (!body.is_object() || !body.contains("required_version") || !body["required_version"].is_string())
            return refuse(QStringLiteral("\"required_version\" must be a text"));
        setRequiredVersion(QString::fromStdString(body["required_version"].get<std::string>()));
        done();
    } else if (command == QLatin1String("/files") && request.method == "POST") {
        FileServing serving;
        QString error;
        if (!FileServing::fromJson(Json::parse(request.body.toStdString(), nullptr, false), &serving, &error))
            return refuse(error);
        setFileServing(serving);
        done();
    } else if (command == QLatin1String("/file-address") && request.method == "POST") {
        const Json body = Json::parse(request.body.toStdString(), nullptr, false);
        if (!body.is_object() || !body.contains("taskId") || !body["taskId"].is_string() || !body.contains("kind")
            || !body["kind"].is_string())
            return refuse(QStringLiteral("\"taskId\" and \"kind\" must be texts"));
        const QString taskId = QString::fromStdString(body["taskId"].get<std::string>());
        const QString kind = QString::fromStdString(body["kind"].get<std::string>());
        // An empty path has two meanings here: for "normal" it is intended, and for another kind
        // it shows that the kind is unknown, which is why the next check looks at both.
        const QString path = kind == QLatin1String("normal") ? QString() : hostileFilePath(kind, taskId);
        if (path.isEmpty() && kind != QLatin1String("normal"))
            return refuse(QStringLiteral("unknown \"kind\""));
        setFilePath(taskId, path);
        done();
    } else if (command == QLatin1String("/uploads") && request.method == "POST") {
        QString error;
        const auto steps = UploadSteps::fromJson(Json::parse(request.body.toStdString(), nullptr, false), &error);
        if (!steps)
            return refuse(error);
        setUploadSteps(*steps);
        done();
    } else if (command == QLatin1String("/uploads/advance") && request.method == "POST") {
        const Json body = Json::parse(request.body.toStdString(), nullptr, false);
        if (!body.is_object() || !body.contains("ms") || !body["ms"].is_number_integer() || body["ms"].get<qint64>() < 0)
            return refuse(QStringLiteral("\"ms\" must be a whole number from 0"));
        // The upload clock moves by the given amount on request, so a test can pass through upload
        // stages without waiting. 0 is accepted and negative values are refused above.
        advanceUploadClock(body["ms"].get<qint64>());
        done();
    } else {
        write(responder, 404, QByteArrayLiteral("text/plain"), QByteArrayLiteral("Not Found"));
    }
}

} // namespace testhub
