/*
 * Checks how a device's stored mosaic text is read through the provider container, and how a
 * channel number becomes a label. The device provider is overridden, so storedChannelMosaic gets
 * its expand information from the test instead of a hub, and runTask drives the coroutine to its
 * result or exception.
 */
#include "core/state/container.h"
#include "features/devices/application/device_records.h"
#include "features/downloader/application/fleet_links.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tolvex;

namespace {

using ExpandInfo = std::optional<hub::ApiDeviceExpandConfigVo>;

/// Expand information of a device by its id: "FAIL" fails, others carry `mosaic`.
void overrideExpandInfo(state::Container &container, hub::Json mosaic)
{
    // The whole family is replaced, so one override answers for whatever device id is asked.
    // Retries are off so that the failure for "FAIL" surfaces at once instead of being tried
    // again.
    container.overrideWith(devices::deviceExpandInfoProvider,
        state::Family<state::AsyncProvider<ExpandInfo>, QString>(
            [mosaic](state::Ref &, QString deviceId) -> state::Task<ExpandInfo> {
                if (deviceId == QLatin1String("FAIL"))
                    throw std::runtime_error("HTTP 500");
                hub::ApiDeviceExpandConfigVo info;
                info.id = deviceId;
                info.channelMosaic = mosaic;
                co_return info;
            },
            state::ProviderOptions {.retry = state::noRetry}));
}

} // namespace

TEST(FleetLinks, storedChannelMosaic_isTheNonEmptyTextOfTheExpandInformation)
{
    struct Case
    {
        const char *what;
        hub::Json mosaic;
        std::optional<QString> expected;
    };
    // The Base64 text comes back undecoded. Empty text, null and a value of another JSON type all
    // count as no mosaic and do not raise an error.
    const Case cases[] = {
        {"text", "AQE=", QStringLiteral("AQE=")},
        {"empty text", "", std::nullopt},
        {"null", nullptr, std::nullopt},
        {"not a text", hub::Json::array({1, 2}), std::nullopt},
    };
    for (const Case &c : cases) {
        state::Container container;
        overrideExpandInfo(container, c.mosaic);
        EXPECT_EQ(tolvex::testing::runTask(downloader::storedChannelMosaic(container, QStringLiteral("DEV"))),
            c.expected)
            << c.what;
    }
}

// A failed fetch must not look like a device without a mosaic: the mosaic processor answers a
// throwing loader with Pending, but an empty result with NotNeeded.
TEST(FleetLinks, storedChannelMosaic_failedFetch_throws)
{
    state::Container container;
    overrideExpandInfo(container, "AQE=");
    try {
        tolvex::testing::runTask(downloader::storedChannelMosaic(container, QStringLiteral("FAIL")));
        FAIL() << "no failure";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "HTTP 500") << "the fetch's own failure";
    }
}

TEST(FleetLinks, channelLabel_isTheChannelsDisplayName)
{
    EXPECT_EQ(downloader::channelLabel(12), QStringLiteral("CH12"));
}
