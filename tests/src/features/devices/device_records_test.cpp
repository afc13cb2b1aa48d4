/*
 * Checks how device lists, shadows and channel names are fetched from the hub and kept, and how
 * single values in them are decoded. The hub tests record the values a provider emits, move a
 * virtual clock to trigger retries and refreshes, and count requests to see what was asked again.
 * Look-ups by IMEI are derived from the fetched lists and share their requests. The last tests
 * need no hub: they check the conversion of channels, positions and location codes on values built
 * in place.
 */
#include "core/state/errors.h"
#include "features/devices/application/device_records.h"
#include "features/devices/domain/device_channel.h"
#include "features/devices/domain/device_location_type.h"
#include "features/devices/domain/device_position.h"
#include "fleet_fixture.h"
#include "support/failure_rules.h"
#include "tolvex/hub/record_conversion_exception.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace tolvex;
using namespace tolvex::devices;
using testhub::FailureMode;
using tolvex::testing::failure;
using tolvex::testing::record;
namespace fleet = tolvex::testing::fleet;

namespace {

using DeviceRecordsTest = tolvex::testing::FleetFixture;

/// The data values among values, in order.
template<class T>
QList<T> dataOf(const QList<state::AsyncValue<T>> &values)
{
    // Loading and error values are left out, so the size of the result tells how many times data
    // was delivered.
    QList<T> data;
    for (const auto &value : values) {
        if (value.isData())
            data.append(value.value());
    }
    return data;
}

} // namespace

TEST_F(DeviceRecordsTest, deviceInfos_customerBeyondOnePage_firstPageThenFullList)
{
    const auto devices = record(container, deviceInfosProvider(fleet::kBigCustomer));
    // Data alone is not enough to wait for, since the first page is data too, with exactly 50
    // records. More than 50 means that the full list has arrived.
    ASSERT_TRUE(settle([&] { return devices->last().isData() && devices->last().value().size() > 50; }));
    const QList<DeviceInfos> emitted = dataOf(devices->values);
    ASSERT_EQ(emitted.size(), 2);
    EXPECT_EQ(emitted[0].size(), 50);
    EXPECT_GT(emitted[1].size(), 50);
    // The full list starts with the very records of the page, so replacing one by the other adds
    // devices at the end and does not reorder those already shown.
    EXPECT_EQ(emitted[1].mid(0, 50), emitted[0]);
    EXPECT_EQ(requests(fleet::kDevicePage), 1);
}

TEST_F(DeviceRecordsTest, deviceInfos_customerWithoutDevices_oneEmptyListAndNoPage)
{
    const auto devices = record(container, deviceInfosProvider(fleet::kEmptyCustomer));
    ASSERT_TRUE(settle([&] { return devices->last().isData(); }));
    // Page and list are both requested and both are empty, yet a single empty list is delivered.
    EXPECT_EQ(dataOf(devices->values), QList<DeviceInfos>{DeviceInfos()});
    EXPECT_EQ(requests(fleet::kDevicePage), 1);
    EXPECT_EQ(requests(fleet::kDeviceList), 1);
}

TEST_F(DeviceRecordsTest, deviceInfos_refusedPage_listStillAsked)
{
    hub.addFailure(failure(fleet::kDevicePage, FailureMode::Status));
    const auto devices = record(container, deviceInfosProvider(fleet::kBigCustomer));
    ASSERT_TRUE(settle([&] { return devices->last().isData(); }));
    const QList<DeviceInfos> emitted = dataOf(devices->values);
    ASSERT_EQ(emitted.size(), 1) << "no page without a successful page answer";
    // More than 50 records show that this one delivery is the full list and not a page.
    EXPECT_GT(emitted[0].size(), 50);
}

TEST_F(DeviceRecordsTest, deviceInfos_refusedList_failsWithErrorTextOrFallbackAfterRetries)
{
    struct Case
    {
        const char *name;
        FailureMode mode;
        QString error;
    };
    // The first answer carries a text, which becomes the error. The second has none, so the
    // provider's own message takes its place.
    const Case cases[] = {
        {"status with body", FailureMode::Status, QStringLiteral("Exception: Internal Server Error")},
        {"code 1 without error text", FailureMode::BodyCode, QStringLiteral("Exception: Failed to fetch all device info")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the rules and the request counts of the case before, so the counts of 11 below
        // belong to this case alone.
        hub.reset();
        hub.addFailure(failure(fleet::kDevicePage, c.mode, [](auto &rule) { rule.persistent = true; }));
        hub.addFailure(failure(fleet::kDeviceList, c.mode, [](auto &rule) { rule.persistent = true; }));
        const auto devices = record(container, deviceInfosProvider(fleet::kEdgeCustomer));
        ASSERT_TRUE(retriesSpent([&] { return devices->last().isError(); }));
        EXPECT_EQ(devices->last().errorText(), c.error);
        EXPECT_EQ(requests(fleet::kDeviceList), 11) << "the first request and ten retries";
        EXPECT_EQ(requests(fleet::kDevicePage), 11) << "the page is asked again with every retry";
        // Both cases use the same customer and so the same provider. Ending the watch and letting
        // the container settle gives the next case a fresh load instead of the error kept from
        // this one.
        devices->subscription.reset();
        settle([] { return true; });
    }
}

TEST_F(DeviceRecordsTest, deviceInfoByImei_deviceBeyondFirstPage_foundWithFullListAndMissingOneNotRetried)
{
    const auto all = record(container, deviceInfosProvider(fleet::kBigCustomer));
    ASSERT_TRUE(settle([&] { return all->last().isData() && all->last().value().size() > 50; }));
    // The list holds more than 50 devices, so its last one cannot be on the first page.
    const QString beyond = *all->last().value().back().id;
    all->subscription.reset();
    settle([] { return true; });
    // Starts the request counts again, after the watch on the list has ended, so that just the
    // requests of the look-ups are counted.
    hub.reset();

    const auto device = record(container, deviceInfoByImeiProvider({fleet::kBigCustomer, beyond}));
    const auto missing = record(container, deviceInfoByImeiProvider({fleet::kBigCustomer, QStringLiteral("000")}));
    ASSERT_TRUE(settle([&] { return device->last().isData() && missing->last().isError(); }));
    EXPECT_EQ(device->last().value().id, beyond);
    EXPECT_TRUE(device->values.size() >= 2) << "the first page does not hold it";
    // Leaves ample time for a retry. The single list request counted below shows that none took
    // place.
    clock->advance(60s);
    settle([] { return true; });
    ASSERT_TRUE(missing->last().isError());
    EXPECT_EQ(state::errorText(missing->last().error()), "no device 000 among the devices of customer C0003");
    EXPECT_EQ(requests(fleet::kDeviceList), 1) << "a missing device is no reason to ask again";
}

TEST_F(DeviceRecordsTest, deviceShadows_success_fetchedAgainEvery30s)
{
    const auto shadows = record(container, deviceShadowsProvider(fleet::kEdgeCustomer));
    ASSERT_TRUE(settle([&] { return shadows->last().isData(); }));
    // Devices 0, 1, 2, 3 and 7 have one shadow each and the IMEI of 5 has two, which makes seven.
    EXPECT_EQ(shadows->last().value().size(), 7) << "the device without shadow has none";
    // Stops one millisecond short of the refresh, to show that it does not come early.
    clock->advance(30s - 1ms);
    settle([] { return true; });
    EXPECT_EQ(requests(fleet::kShadows), 1);
    for (int refresh = 2; refresh <= 3; ++refresh) {
        SCOPED_TRACE(refresh);
        // The first step adds just the missing millisecond and so reaches 30 s exactly; the second
        // is a full period. The request count therefore goes from 1 to 2 and then to 3.
        ASSERT_TRUE(advance(refresh == 2 ? 1ms : 30s, [&] { return requests(fleet::kShadows) == refresh && shadows->last().isData(); }));
        EXPECT_TRUE(std::any_of(shadows->values.begin(), shadows->values.end(),
                                [](const auto &value) { return value.isRefreshing() && value.hasValue(); }))
            << "a refresh keeps the previous shadows";
    }
}

TEST_F(DeviceRecordsTest, deviceShadows_failedRefresh_noTimerAfterTheLastRetry)
{
    const auto shadows = record(container, deviceShadowsProvider(fleet::kEdgeCustomer));
    ASSERT_TRUE(settle([&] { return shadows->last().isData(); }));
    // Added after the first success, so there are shadows to keep when the refresh fails.
    hub.addFailure(failure(fleet::kShadows, FailureMode::BodyCode, [](auto &rule) { rule.persistent = true; }));
    clock->advance(30s);
    ASSERT_TRUE(retriesSpent([&] { return shadows->last().isError(); }));
    EXPECT_EQ(shadows->last().errorText(), QStringLiteral("Exception: Failed to fetch device shadows"));
    EXPECT_TRUE(shadows->last().hasValue()) << "the error keeps the shadows it had";
    const int asked = requests(fleet::kShadows);
    // One successful fetch, one failed refresh and its ten retries.
    EXPECT_EQ(asked, 12);
    // Ten refresh periods pass without a request: the next refresh is timed from a success, and
    // here the last attempt failed.
    clock->advance(5min);
    settle([] { return true; });
    EXPECT_EQ(requests(fleet::kShadows), asked);
}

TEST_F(DeviceRecordsTest, deviceShadows_unwatched_keptUntilItsRefreshThenDiscarded)
{
    const auto provider = deviceShadowsProvider(fleet::kEdgeCustomer);
    auto shadows = record(container, provider);
    ASSERT_TRUE(settle([&] { return shadows->last().isData(); }));
    // Ends the watch; the provider itself is still named by the variable above, so the container
    // can be asked about it.
    shadows.reset();
    clock->advance(29s);
    settle([] { return true; });
    EXPECT_TRUE(container.contains(provider)) << "kept after its success";
    clock->advance(1s);
    settle([] { return true; });
    // At 30 s the refresh falls due, but nobody watches. The shadows are dropped instead of
    // fetched again, so the count stays at 1.
    EXPECT_FALSE(container.contains(provider));
    EXPECT_EQ(requests(fleet::kShadows), 1);
}

TEST_F(DeviceRecordsTest, deviceShadows_pausedWatch_staleUntilResumed)
{
    auto shadows = record(container, deviceShadowsProvider(fleet::kEdgeCustomer));
    ASSERT_TRUE(settle([&] { return shadows->last().isData(); }));
    shadows->subscription.setPaused(true);
    // Four refresh periods go by. A paused watch does not count as a reader, so none of them leads
    // to a request.
    clock->advance(2min);
    settle([] { return true; });
    EXPECT_EQ(requests(fleet::kShadows), 1);
    shadows->subscription.setPaused(false);
    // Resuming makes one request for all the missed periods together, which takes the count from 1
    // to 2, not to 5.
    ASSERT_TRUE(settle([&] { return requests(fleet::kShadows) == 2 && shadows->last().isData(); }));
}

TEST_F(DeviceRecordsTest, shadowLookUps_edgeCustomer_laterShadowOfAnImeiWinsInItsPlace)
{
    // The three look-ups are watched together before any answer arrives, which is how they can
    // share a single fetch.
    const auto map = record(container, deviceShadowsMapProvider(fleet::kEdgeCustomer));
    const auto twin = record(container, deviceShadowByImeiProvider({fleet::kEdgeCustomer, fleet::edgeImei(5)}));
    const auto none = record(container, deviceShadowByImeiProvider({fleet::kEdgeCustomer, fleet::edgeImei(4)}));
    ASSERT_TRUE(settle([&] { return map->last().isData() && twin->last().isData() && none->last().isData(); }));

    QStringList order;
    for (const auto &entry : map->last().value().entries())
        order.append(entry.imei);
    // Device 5 appears once although it has two shadows, and 4 is missing because it has none.
    EXPECT_EQ(order, (QStringList{fleet::edgeImei(0), fleet::edgeImei(1), fleet::edgeImei(2), fleet::edgeImei(3),
                                  fleet::edgeImei(5)}))
        << "no entry for the shadow without device data";
    // The map and the single look-up treat a repeated IMEI differently: here 5 is offline, while
    // the look-up below finds it online. Code that moves from one to the other gets a different
    // shadow for such a device.
    EXPECT_EQ(map->last().value().find(fleet::edgeImei(5))->expand->status, false) << "the later shadow";
    ASSERT_TRUE(twin->last().value());
    EXPECT_EQ(twin->last().value()->expand->status, true) << "the look-up takes the first";
    // A device without a shadow is a normal answer, data with an empty optional, and not an error.
    EXPECT_FALSE(none->last().value());
    EXPECT_EQ(requests(fleet::kShadows), 1) << "all of them share one fetch";
}

TEST_F(DeviceRecordsTest, deviceExpandInfo_answers_namesNoneOrFailure)
{
    const auto names = record(container, deviceExpandInfoProvider(fleet::edgeImei(0)));
    ASSERT_TRUE(settle([&] { return names->last().isData(); }));
    ASSERT_TRUE(names->last().value());
    // The provider hands the channel names on as the JSON text they arrive in; decoding them is a
    // separate step.
    EXPECT_EQ(names->last().value()->channelName, QStringLiteral(R"([{"id":1,"name":"Front"},{"id":3,"name":"Cabin"}])"));

    // Code 0 reports success, but the answer has no data, so the result is an empty optional.
    hub.addFailure(failure(fleet::kExpandInfo, FailureMode::BodyCode, [](auto &rule) { rule.code = 0; }));
    // Each part of the test uses another IMEI, so each makes its own request and meets its own
    // rule instead of reading an earlier result.
    const auto none = record(container, deviceExpandInfoProvider(fleet::edgeImei(1)));
    ASSERT_TRUE(settle([&] { return none->last().isData(); }));
    EXPECT_FALSE(none->last().value()) << "no data is no failure";

    hub.addFailure(failure(fleet::kExpandInfo, FailureMode::Status, [](auto &rule) { rule.persistent = true; }));
    const auto failed = record(container, deviceExpandInfoProvider(fleet::edgeImei(2)));
    ASSERT_TRUE(retriesSpent([&] { return failed->last().isError(); }));
    EXPECT_EQ(failed->last().errorText(), QStringLiteral("Exception: Failed to fetch device channel info"))
        << "never the answer's own text";
}

TEST(DeviceChannelTest, fromJson_objects_channelOrErrorNamingTheKey)
{
    using Json = nlohmann::ordered_json;
    struct Case
    {
        const char *json;
        std::optional<DeviceChannel> channel;
        std::optional<std::string> failingKey;
    };
    // A number with a fraction is cut off, not rounded: 2.9 gives channel 2. A number written as a
    // string is refused, as are a missing id and a null name.
    const Case cases[] = {
        {R"({"id":3,"name":"Cabin"})", DeviceChannel{3, "Cabin"}, std::nullopt},
        {R"({"id":2.0,"name":"Rear"})", DeviceChannel{2, "Rear"}, std::nullopt},
        {R"({"id":2.9,"name":"Rear"})", DeviceChannel{2, "Rear"}, std::nullopt},
        {R"({"name":"Rear"})", std::nullopt, "id"},
        {R"({"id":"2","name":"Rear"})", std::nullopt, "id"},
        {R"({"id":2,"name":null})", std::nullopt, "name"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        if (c.channel) {
            const DeviceChannel channel = DeviceChannel::fromJson(Json::parse(c.json));
            EXPECT_EQ(channel, *c.channel);
            // Writing a channel out and reading it back must give the same channel.
            EXPECT_EQ(DeviceChannel::fromJson(channel.toJson()), channel);
            continue;
        }
        try {
            DeviceChannel::fromJson(Json::parse(c.json));
            // Reached when the bad object was accepted. An exception of another type would pass
            // the handler below and fail the test as well.
            ADD_FAILURE() << "decoded";
        } catch (const hub::RecordConversionException &error) {
            // The key tells which field was wrong, for example "id" when it is missing or holds a
            // string.
            EXPECT_EQ(error.key(), c.failingKey);
            EXPECT_EQ(error.typeName(), "DeviceChannel");
        }
    }
    EXPECT_EQ(DeviceChannel({1, "Front"}).toString(), QStringLiteral("DeviceChannel(id: 1, name: Front)"));
    EXPECT_EQ(displayChannelName(12), QStringLiteral("CH12"));
    EXPECT_THROW(channelsFromText(QString()), hub::RecordConversionException);
    // One object is valid JSON but not a list of channels, so it is refused with the same
    // exception type.
    EXPECT_THROW(channelsFromText(QStringLiteral(R"({"id":1,"name":"Front"})")), hub::RecordConversionException);
}

TEST(DevicePositionTest, latLng_coordinates_positionOnlyForAFixWithinBounds)
{
    struct Case
    {
        std::optional<double> lat;
        std::optional<double> lon;
        bool position;
    };
    // A zero in either coordinate counts as no fix, even when the other is usable, as in 0, 103.8.
    // The bounds are included: 90, -180 is a position, while 91 and -180.5 lie outside.
    const Case cases[] = {
        {41.0, 29.0, true},       {0.0, 103.8, false},   {1.3, 0.0, false},  {90.0, -180.0, true},
        {-90.0, 180.0, true},     {91.0, 29.0, false},   {41.0, -180.5, false}, {std::nullopt, 29.0, false},
        {41.0, std::nullopt, false},
    };
    for (const Case &c : cases) {
        // The -999 appears just in the trace text, where it marks a missing coordinate; it lies
        // outside both ranges and cannot be mistaken for a real one.
        SCOPED_TRACE(::testing::Message() << c.lat.value_or(-999) << ", " << c.lon.value_or(-999));
        hub::ApiDeviceDataVo data;
        data.lat = c.lat;
        data.lon = c.lon;
        EXPECT_EQ(latLng(data).has_value(), c.position);
        // The same data wrapped in a shadow must give the same answer as on its own.
        EXPECT_EQ(latLng(hub::ApiDeviceShadowVo{.deviceData = data}).has_value(), c.position);
    }
    EXPECT_FALSE(latLng(hub::ApiDeviceShadowVo{}));
}

TEST(DeviceLocationTypeTest, fromCode_serviceCodes_typeOrUnknown)
{
    EXPECT_EQ(locationTypeFromCode(1), DeviceLocationType::gps);
    EXPECT_EQ(locationTypeFromCode(3), DeviceLocationType::wifi);
    EXPECT_EQ(locationTypeFromCode(4), DeviceLocationType::gpsHistory);
    EXPECT_EQ(locationTypeFromCode(std::nullopt), DeviceLocationType::unknown);
    // A code without a type of its own ends as unknown, just like a missing one, so an unexpected
    // number from the service does not cause an error.
    EXPECT_EQ(locationTypeFromCode(77), DeviceLocationType::unknown);
}
