/*
 * Runs a table of service codes through devicePermissionStatusFromCode and checks the status, its
 * English description and the way back through codeOf. The way back is checked only for statuses
 * other than unknown.
 */
#include "features/live/domain/device_permission_status.h"

#include <gtest/gtest.h>

namespace tolvex::live {
namespace {

struct Case
{
    // Empty when the service gave no code, which must be handled like a code nobody knows.
    std::optional<qint64> code;
    DevicePermissionStatus status;
    const char *description;
};

TEST(DevicePermissionStatusTest, fromCode_eachCode_givesStatusAndSentenceCaseDescription)
{
    const Case cases[] = {
        {2001, DevicePermissionStatus::deviceOffline, "Device offline"},
        {2002, DevicePermissionStatus::commandExecutionFailure, "Command execution failure"},
        {2003, DevicePermissionStatus::unauthorizedInvalid, "Unauthorized invalid"},
        {2004, DevicePermissionStatus::unauthorized, "Unauthorized"},
        {2005, DevicePermissionStatus::trafficOverLimit, "Traffic over limit"},
        {2006, DevicePermissionStatus::waitingStreaming, "Waiting streaming"},
        {2007, DevicePermissionStatus::channelIsBusy, "Channel is busy"},
        {2008, DevicePermissionStatus::demoAccountCannotDelete, "Demo account cannot delete"},
        {2009, DevicePermissionStatus::mainAccountCannotDelete, "Main account cannot delete"},
        // The service's generic failure, any other code and no code name no device status.
        {1, DevicePermissionStatus::unknown, "Unknown"},
        {503, DevicePermissionStatus::unknown, "Unknown"},
        {std::nullopt, DevicePermissionStatus::unknown, "Unknown"},
    };
    for (const Case &c : cases) {
        // Names the row in a failure message; the three unknown rows share the same name.
        SCOPED_TRACE(c.description);
        const DevicePermissionStatus status = devicePermissionStatusFromCode(c.code);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(friendlyDescription(status), QString::fromLatin1(c.description));
        // Unknown stands for several inputs, here 1, 503 and no code, so it has no single code to
        // return to.
        if (status != DevicePermissionStatus::unknown) {
            EXPECT_EQ(codeOf(status), c.code);
        }
    }
}

} // namespace
} // namespace tolvex::live
