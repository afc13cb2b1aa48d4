#pragma once

#include <nlohmann/json.hpp>

#include <QElapsedTimer>
#include <QString>

#include <optional>

namespace testhub {

/// How a new upload task moves: `pendingMs` in pending reply (1), then `uploadingMs` uploading
/// (2) with its uploaded size growing evenly, then success (3) with its file. With `failMidway`
/// it fails (4) halfway through uploading instead. A `pendingMs` of 0 leaves it pending.
struct UploadSteps
{
    qint64 pendingMs = 0;
    qint64 uploadingMs = 0;
    bool failMidway = false;

    /// From {"pendingMs": N, "uploadingMs": N, "failMidway": b} (each optional) or the shorthand
    /// {"delayMs": N} (N pending, then N uploading); none with error set for another body.
    static std::optional<UploadSteps> fromJson(const nlohmann::ordered_json &body, QString *error);
};

/// Where an upload task stands on the clock.
struct UploadStage
{
    int status = 1;
    double uploadedSize = 0;
};

/// The hub's clock of upload tasks: real time since the hub started plus what tests advanced it.
class UploadClock
{
public:
    UploadClock() { m_started.start(); }

    qint64 now() const { return m_started.elapsed() + m_advancedMs; }
    void advance(qint64 ms) { m_advancedMs += ms; }

    /// The stage at now() of a task of fileSize made at madeAt (a now() value) with steps.
    UploadStage stageOf(qint64 madeAt, const UploadSteps &steps, double fileSize) const;

private:
    QElapsedTimer m_started;
    qint64 m_advancedMs = 0;
};

} // namespace testhub
