#pragma once

#include "testhub/recorded_request.h"

#include <QObject>
#include <QString>

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

class QHttpServerResponder;

namespace testhub {

/// How the hub serves uploaded files; set through /__control/files.
struct FileServing
{
    /// Body bytes per second; 0 sends as fast as the connection takes them.
    qint64 bytesPerSecond = 0;
    /// Answer every request with the whole file (HTTP 200), Range or not.
    bool ignoreRange = false;
    /// Close the connection after half of the body.
    bool cutBody = false;
    /// Send nothing more after half of the body, keeping the connection open.
    bool stallBody = false;
    /// Answer HTTP 404.
    bool notFound = false;

    /// Reads {"bytesPerSecond": N, "ignoreRange": b, "cutBody": b, "stallBody": b, "notFound": b}; absent keys
    /// keep their defaults. Gives false, with the reason in `error`, for anything else.
    static bool fromJson(const nlohmann::ordered_json &json, FileServing *serving, QString *error);
};

/// A hostile file path for an upload task, by kind: "dotdot" (ends in /..), "escapedSlash"
/// (..%2F..%2F<task>.mp4), "query" (<task>.mp4?token=...), "longName" (a 300-byte name),
/// "leadingDots" (...<task>.mp4); empty for an unknown kind.
QString hostileFilePath(const QString &kind, const QString &taskId);

/// Serves GET /files/... from one clip file on disk (every uploaded file is that clip), with
/// Range, If-Range (against its ETag) and 206, at the configured rate.
class FileServer : public QObject
{
public:
    explicit FileServer(QObject *parent = nullptr);
    ~FileServer() override;

    /// The clip every /files/ address serves; none set answers 404.
    void setClip(const QString &path);
    void setServing(FileServing serving) { m_serving = serving; }
    const FileServing &serving() const { return m_serving; }
    void answer(const RecordedRequest &request, QHttpServerResponder &responder);

private:
    struct Transfer;
    /// Sends at the configured rate, tick by tick, until the rate is set to 0.
    void sendThrottled(const std::shared_ptr<Transfer> &transfer);
    /// Sends as fast as the connection takes the bytes.
    void sendFreely(const std::shared_ptr<Transfer> &transfer);
    void pump(const std::shared_ptr<Transfer> &transfer);
    void finish(const std::shared_ptr<Transfer> &transfer);

    QString m_clip;
    FileServing m_serving;
    std::vector<std::shared_ptr<Transfer>> m_transfers;
};

} // namespace testhub
