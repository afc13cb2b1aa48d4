/*
 * Runs the scope model against the local hub and checks that its scope follows the customer, the
 * IMEI and the shared status filter. The device is loaded first to learn its real status, from
 * which the filters that hide it and show it again are chosen.
 */
#include "device_scope_model.h"
#include "features/devices/application/device_filters.h"
#include "src/features/devices/fleet_fixture.h"

#include <gtest/gtest.h>

using namespace tolvex;
using namespace tolvex::devices;
using tolvex::testing::FleetFixture;
namespace fleet = tolvex::testing::fleet;

namespace {

using DeviceScopeModelTest = FleetFixture;

TEST_F(DeviceScopeModelTest, scope_followsInputsAndTheStatusFilter)
{
    DeviceScopeModel model;
    model.attach(container);
    model.setImei(fleet::edgeImei(0));
    ASSERT_TRUE(settle([] { return true; }));
    EXPECT_FALSE(model.scope().valid) << "no customer yet";

    model.setCustomerId(fleet::kEdgeCustomer);
    // Comparing the id ties the data to the wanted device, and a shadow that has finished loading
    // is what the next checks read.
    const auto loaded = [&](const QString &imei) {
        const DeviceScope scope = model.scope();
        return scope.valid && scope.device.isData() && scope.device.value().id == imei && !scope.shadow.isLoading();
    };
    ASSERT_TRUE(settle([&] { return loaded(fleet::edgeImei(0)); }));
    ASSERT_TRUE(model.scope().shownShadow().has_value());
    const DeviceStatus status = statusOf(*model.scope().shownShadow());

    // The panel shows the device only while the status filter passes it.
    container.notifier(deviceStatusFilterProvider)
        .set(status == DeviceStatus::online ? DeviceStatus::offline : DeviceStatus::online);
    // A device that the filter turns down shows as an error, not as endless loading.
    ASSERT_TRUE(settle([&] { return model.scope().device.isError(); }));
    EXPECT_FALSE(model.scope().shownShadow().has_value());
    container.notifier(deviceStatusFilterProvider).set(status);
    ASSERT_TRUE(settle([&] { return loaded(fleet::edgeImei(0)); }));

    // Another IMEI watches that device instead; none leaves no scope.
    model.setImei(fleet::edgeImei(1));
    EXPECT_EQ(model.scope().imeiText(), fleet::edgeImei(1));
    // The second device may have another status than the first, so the filter has to let both
    // pass.
    container.notifier(deviceStatusFilterProvider).set(DeviceStatus::all);
    ASSERT_TRUE(settle([&] { return loaded(fleet::edgeImei(1)); }));
    model.setImei(QString());
    EXPECT_FALSE(model.scope().valid);
}

} // namespace
