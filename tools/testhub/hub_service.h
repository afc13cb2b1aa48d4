#pragma once

#include "testhub/password_cipher.h"
#include "testhub/upload_clock.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <optional>
#include <random>
#include <vector>

namespace testhub {

/// An answer of one operation: the HTTP status and the envelope {code, data, msg}.
struct OperationAnswer
{
    int status = 200;
    nlohmann::ordered_json envelope;
};

/// The service's 19 operations over the fixture data, with the sessions that the two sign-ins
/// open. Knows nothing of HTTP beyond the status of an answer.
class HubService
{
public:
    /// `fixture` is the JSON document of tools/testhub/fixture/fixture.json.
    HubService(const nlohmann::ordered_json &fixture, QByteArray passwordKey);

    /// The fixture compiled into the library, parsed once.
    static const nlohmann::ordered_json &builtInFixture();

    /// Whether `path` (below the base path, such as "/v2/system/login") is an operation.
    static bool isOperation(const QString &path);
    /// Answers the operation `path` for the session of `token`: HTTP 401 when the token opens
    /// no session, except for the two sign-ins, which need none.
    OperationAnswer answer(const QString &path, const QByteArray &token, const QByteArray &body);

    /// Address of the hub, the host of the stream and file addresses it hands out.
    void setOrigin(const QUrl &origin);
    /// The day whose recordings are "today"; the fixture's recordings and upload tasks lie on
    /// it and the four days before. Setting it restores the fixture's upload tasks.
    void setRecordingsDate(QDate day);
    /// How upload tasks made from now on move on the upload clock (default: they stay pending).
    void setUploadSteps(const UploadSteps &steps) { m_uploadSteps = steps; }
    /// Moves one device's shadow in twenty one seeded step (see stepShadow); the steps follow
    /// from the seed, so two hubs of one seed move alike.
    void stepShadows();
    /// Seeds the shadow steps (default 1).
    void setShadowSeed(quint32 seed) { m_shadowRandom.seed(seed); }
    /// Steps the shadows before every answer of the customer's shadows, as a moving fleet.
    void setShadowStepOnFetch(bool on) { m_shadowStepOnFetch = on; }
    /// Reports the device of `imei` online or offline in its shadow from the next fetch on.
    void setDeviceOnline(const QString &imei, bool online);
    /// The clock upload tasks move on; tests advance it.
    UploadClock &uploadClock() { return m_uploadClock; }
    /// The file address of an upload task: `path` on the hub's origin, in place of
    /// /files/<task>.mp4. Empty restores it.
    void setFilePath(const QString &taskId, const QString &path);
    /// The stream address that the live operation hands out for every channel, such as an RTMP
    /// server's, in place of the hub's own HTTP-FLV addresses. Empty restores them.
    void setLiveAddress(const QString &address) { m_liveAddress = address; }
    /// Stores text as the mosaic text of the device of imei, as it is (such as text that is not
    /// Base64, which a client cannot decode).
    void setStoredMosaicText(const QString &imei, const QString &text);

private:
    using Json = nlohmann::ordered_json;
    struct User
    {
        QString userNo;
        QByteArray password;
        QString customerId;
        Json settings;
    };
    struct Device
    {
        QString customerId;
        Json info;
        Json shadow;
        Json expand;
    };
    struct Segment
    {
        QString deviceId;
        Json deviceName;
        qint64 channelId = 0;
        std::optional<QDateTime> start;
        QDateTime end;
        std::optional<double> fileSize;
    };
    struct UploadTask
    {
        QString id;
        QString deviceId;
        std::optional<qint64> channelId;
        int status = 0;
        std::optional<QDateTime> start;
        QDateTime end;
        double fileSize = 0;
        double fileUploadSize = 0;
        /// Upload clock time when the task was made through the service, while it still moves;
        /// none for the fixture's tasks and for tasks that ended.
        std::optional<qint64> madeAt;
        UploadSteps steps;
    };
    using Handler = OperationAnswer (HubService::*)(const Json &body, const User &user);
    struct Operation
    {
        const char *path;
        Handler handler;
    };
    static const std::vector<Operation> &operations();

    OperationAnswer login(const Json &body, const User &user);
    OperationAnswer createToken(const Json &body, const User &user);
    OperationAnswer customerTree(const Json &body, const User &user);
    OperationAnswer devicePage(const Json &body, const User &user);
    OperationAnswer deviceList(const Json &body, const User &user);
    OperationAnswer deviceShadows(const Json &body, const User &user);
    OperationAnswer expandInfo(const Json &body, const User &user);
    OperationAnswer saveMosaic(const Json &body, const User &user);
    OperationAnswer syncMosaic(const Json &body, const User &user);
    OperationAnswer userSettings(const Json &body, const User &user);
    OperationAnswer videoNodes(const Json &body, const User &user);
    OperationAnswer liveVideo(const Json &body, const User &user);
    OperationAnswer historyList(const Json &body, const User &user);
    OperationAnswer replaySet(const Json &body, const User &user);
    OperationAnswer replayM3u8(const Json &body, const User &user);
    OperationAnswer historyUpload(const Json &body, const User &user);
    OperationAnswer uploadTaskPage(const Json &body, const User &user);
    OperationAnswer uploadStop(const Json &body, const User &user);
    OperationAnswer taskDelete(const Json &body, const User &user);

    OperationAnswer openSession(const QString &userNo);
    bool isWithin(const QString &customerId, const QString &rootId) const;
    std::optional<QList<const Device *>> devicesOf(const Json &body, const User &user) const;
    Device *visibleDevice(const QString &imei, const User &user);
    Device *visibleDevice(const Json &body, const User &user);
    UploadTask *visibleTask(const Json &body, const char *key, const User &user);
    Json page(const Json &records, const Json &body) const;
    Json taskJson(const UploadTask &task) const;
    /// Moves the tasks made through the service to their stage on the upload clock.
    void moveTasks();
    QString mediaAddress(const QString &scheme, const QString &path) const;

    PasswordCipher m_cipher;
    Json m_fixtureSegments;
    Json m_fixtureTasks;
    QList<User> m_users;
    Json m_apiKeys;
    Json m_videoNodes;
    std::vector<Json> m_customers;
    QHash<QString, qsizetype> m_customerIndex;
    std::vector<Device> m_devices;
    std::mt19937 m_shadowRandom {1};
    bool m_shadowStepOnFetch = false;
    QHash<QString, qsizetype> m_deviceIndex;
    std::vector<Segment> m_segments;
    std::vector<UploadTask> m_tasks;
    int m_nextTaskNumber = 1;
    QHash<QByteArray, QString> m_sessions; // token -> user name
    QUrl m_origin;
    UploadSteps m_uploadSteps;
    UploadClock m_uploadClock;
    /// Upload clock time of the last create of each set of parameters.
    QHash<QString, qint64> m_lastCreates;
    QHash<QString, QString> m_filePaths;
    QString m_liveAddress;
};

} // namespace testhub
