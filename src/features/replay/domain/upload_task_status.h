#pragma once

#include <QString>

#include <optional>

namespace tolvex::replay {

/// Where an upload task stands, in the order the status column sorts by.
enum class UploadTaskStatus { failed, success, uploading, pendingReply, stopped, unknown };

/// How a status reads at a glance: the chip colour and which menu items apply.
enum class UploadTaskGroup { finished, active, endedWithoutFile };

/// The status of the service's task status number: 1 pending reply, 2 uploading, 3 success,
/// 4 failed, 5 stopped; any other number, or none, is unknown.
UploadTaskStatus uploadTaskStatusFromCode(std::optional<qint64> code);
UploadTaskGroup uploadTaskGroup(UploadTaskStatus status);
/// "failed", "success", "uploading", "pendingReply", "stopped", "unknown".
QString uploadTaskStatusName(UploadTaskStatus status);
/// The status's label in the current language ("Pending Reply").
QString uploadTaskStatusLabel(UploadTaskStatus status);

} // namespace tolvex::replay
