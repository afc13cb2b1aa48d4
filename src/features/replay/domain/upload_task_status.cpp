/*
 * Translates upload task codes into statuses and gives each status its group, name and label. One
 * table serves both ways: codes are searched for, statuses are used as row indexes.
 */
#include "features/replay/domain/upload_task_status.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/state/errors.h"

#include <array>

namespace tolvex::replay {

namespace {

struct StatusInfo
{
    UploadTaskStatus status;
    std::optional<qint64> code;
    UploadTaskGroup group;
    const char *name;
};

// In declaration order, so that the first status of a code wins.
constexpr std::array<StatusInfo, 6> kStatuses{{
    {UploadTaskStatus::failed, 4, UploadTaskGroup::endedWithoutFile, "failed"},
    {UploadTaskStatus::success, 3, UploadTaskGroup::finished, "success"},
    {UploadTaskStatus::uploading, 2, UploadTaskGroup::active, "uploading"},
    {UploadTaskStatus::pendingReply, 1, UploadTaskGroup::active, "pendingReply"},
    {UploadTaskStatus::stopped, 5, UploadTaskGroup::endedWithoutFile, "stopped"},
    {UploadTaskStatus::unknown, std::nullopt, UploadTaskGroup::endedWithoutFile, "unknown"},
}};

const StatusInfo &infoOf(UploadTaskStatus status)
{
    // The enumerator's value is the row index, so rows must follow the enum's order; at() throws
    // for a value beyond the last row.
    return kStatuses.at(std::size_t(status));
}

} // namespace

UploadTaskStatus uploadTaskStatusFromCode(std::optional<qint64> code)
{
    for (const StatusInfo &info : kStatuses) {
        // Code 5 gives stopped, while an absent code or one without a row, such as 9, falls
        // through to unknown.
        if (code && info.code == code)
            return info.status;
    }
    return UploadTaskStatus::unknown;
}

UploadTaskGroup uploadTaskGroup(UploadTaskStatus status)
{
    return infoOf(status).group;
}

QString uploadTaskStatusName(UploadTaskStatus status)
{
    return QString::fromLatin1(infoOf(status).name);
}

QString uploadTaskStatusLabel(UploadTaskStatus status)
{
    // The name from the table is passed on, so renaming a row changes this argument too.
    return state::requireNonNull(S::current(), "the localization object")
        ->uploadTaskStatusLabel(uploadTaskStatusName(status));
}

} // namespace tolvex::replay
