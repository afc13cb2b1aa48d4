/*
 * Reads upload steps from JSON and derives a task's stage from elapsed time. No progress is
 * stored: stageOf() recomputes it from madeAt on each call, so advancing the clock is enough to
 * move tasks on.
 */
#include "testhub/upload_clock.h"

namespace testhub {

namespace {

constexpr int kPendingReply = 1;
constexpr int kUploading = 2;
constexpr int kSuccess = 3;
constexpr int kFailed = 4;

bool readMs(const nlohmann::ordered_json &body, const char *key, qint64 *into, QString *error)
{
    // An absent key counts as success and leaves *into at the caller's default.
    if (!body.contains(key))
        return true;
    if (!body[key].is_number_integer() || body[key].get<qint64>() < 0) {
        *error = QStringLiteral("\"%1\" must be a whole number from 0").arg(QLatin1String(key));
        return false;
    }
    *into = body[key].get<qint64>();
    return true;
}

} // namespace

std::optional<UploadSteps> UploadSteps::fromJson(const nlohmann::ordered_json &body, QString *error)
{
    if (!body.is_object()) {
        *error = QStringLiteral("the upload steps must be an object");
        return std::nullopt;
    }
    UploadSteps steps;
    // -1 marks an absent delayMs, as readMs() rejects negative values.
    qint64 delay = -1;
    if (!readMs(body, "delayMs", &delay, error) || !readMs(body, "pendingMs", &steps.pendingMs, error)
        || !readMs(body, "uploadingMs", &steps.uploadingMs, error))
        return std::nullopt;
    // Either specific key switches the shorthand off: delayMs 500 alone sets both to 500, but with
    // uploadingMs 200 beside it pendingMs stays 0.
    if (delay >= 0 && !body.contains("pendingMs") && !body.contains("uploadingMs"))
        steps.pendingMs = steps.uploadingMs = delay;
    if (body.contains("failMidway")) {
        if (!body["failMidway"].is_boolean()) {
            *error = QStringLiteral("\"failMidway\" must be true or false");
            return std::nullopt;
        }
        steps.failMidway = body["failMidway"].get<bool>();
    }
    return steps;
}

UploadStage UploadClock::stageOf(qint64 madeAt, const UploadSteps &steps, double fileSize) const
{
    const qint64 elapsed = now() - madeAt;
    if (steps.pendingMs == 0 || elapsed < steps.pendingMs)
        return {kPendingReply, 0};
    const qint64 uploading = elapsed - steps.pendingMs;
    // Tested before the uploading stage, which would otherwise hide it: with uploadingMs 1000 the
    // task fails from 500 on.
    if (steps.failMidway && 2 * uploading >= steps.uploadingMs)
        return {kFailed, fileSize / 2};
    // An uploadingMs of 0 skips this branch, so the division never sees zero. At 250 of 1000 ms a
    // quarter is uploaded.
    if (uploading < steps.uploadingMs)
        return {kUploading, fileSize * double(uploading) / double(steps.uploadingMs)};
    return {kSuccess, fileSize};
}

} // namespace testhub
