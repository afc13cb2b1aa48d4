/*
 * Checks the generated large fleet and the step that makes a device's shadow change. The fleet is
 * built on top of the built-in fixture from a size and a seed, and the tests read it back as JSON.
 * The shadow test takes one generated device and steps it with a seeded generator, so its outcome
 * repeats.
 */
#include "testhub/hub_service.h"
#include "testhub/large_fleet.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using Json = nlohmann::ordered_json;

// A customer without devices gets no entry, so at() on the result throws for it.
std::map<std::string, int> devicesPerCustomer(const Json &fixture)
{
    std::map<std::string, int> counts;
    for (const Json &device : fixture.at("devices"))
        ++counts[device.at("customerId").get<std::string>()];
    return counts;
}

TEST(LargeFleetTest, withLargeFleet_seeded_oneBigCustomerAndThreeHundredSmallUnderOneDealer)
{
    const Json &base = testhub::HubService::builtInFixture();
    // The arguments are the big customer's number of devices and the seed.
    const Json fleet = testhub::withLargeFleet(base, 100, 7);
    const auto counts = devicesPerCustomer(fleet);
    EXPECT_EQ(counts.at("L0001"), 100);
    int small = 0;
    for (const Json &customer : fleet.at("customers")) {
        const std::string id = customer.at("id").get<std::string>();
        // The dealer itself hangs under the first user's customer, which puts the whole fleet
        // within that user's reach.
        if (id == "L0000")
            EXPECT_EQ(customer.at("pid"), base.at("users").at(0).at("customerId"));
        else if (id.rfind('L', 0) == 0 && id != "L0001") {
            ++small;
            EXPECT_EQ(customer.at("pid"), "L0000");
            EXPECT_GE(counts.at(id), 20) << id;
            EXPECT_LE(counts.at(id), 60) << id;
        }
    }
    EXPECT_EQ(small, 300);
    EXPECT_EQ(testhub::withLargeFleet(base, 100, 7), fleet) << "one seed, one fleet";
}

TEST(LargeFleetTest, stepShadow_flipsStatusMovesAndAdvancesTheReportTime)
{
    Json shadow = testhub::withLargeFleet(testhub::HubService::builtInFixture(), 1, 1)
                      .at("devices")
                      .back()
                      .at("shadow");
    // A copy, since stepShadow() changes the shadow in place.
    const Json before = shadow;
    std::mt19937 random(3);
    testhub::stepShadow(shadow, random);
    EXPECT_NE(shadow["expand"]["status"], before["expand"]["status"]);
    EXPECT_NE(shadow["deviceData"]["lat"], before["deviceData"]["lat"]);
    EXPECT_EQ(shadow["expand"]["reportTime"], shadow["deviceData"]["deviceTime"]);
    // The times are compared as text, which follows time order as long as they are written largest
    // unit first in fixed widths.
    EXPECT_GT(shadow["deviceData"]["deviceTime"].get<std::string>(),
        before["deviceData"]["deviceTime"].get<std::string>());

    // A shadow without device data, or without expand, only changes what it has.
    Json bare = {{"expand", {{"status", true}}}};
    // The true status turns false and gains its text, and no device data is made up.
    testhub::stepShadow(bare, random);
    EXPECT_EQ(bare, (Json {{"expand", {{"status", false}, {"statusValue", "offline"}}}}));
    Json none = {{"deviceData", nullptr}};
    testhub::stepShadow(none, random);
    EXPECT_EQ(none, (Json {{"deviceData", nullptr}}));
}

} // namespace
