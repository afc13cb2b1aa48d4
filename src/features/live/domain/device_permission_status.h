#pragma once

#include <QString>

#include <optional>

namespace tolvex::live {

/// The device status codes with which the service refuses a live stream.
enum class DevicePermissionStatus {
    deviceOffline,
    commandExecutionFailure,
    unauthorizedInvalid,
    unauthorized,
    trafficOverLimit,
    waitingStreaming,
    channelIsBusy,
    demoAccountCannotDelete,
    mainAccountCannotDelete,
    unknown,
};

/// The service's code of status (none for unknown).
std::optional<qint64> codeOf(DevicePermissionStatus status);
/// The first status whose code is code; unknown when none is (or code is absent).
DevicePermissionStatus devicePermissionStatusFromCode(std::optional<qint64> code);
/// The status name in sentence case ("Device offline"), the same in every locale.
QString friendlyDescription(DevicePermissionStatus status);

} // namespace tolvex::live
