/*
 * Follows the map style from a request to the local hub, through the style provider, to the state
 * a view model shows. A model attached to the container starts the load, and the tests then watch
 * its loading, ready and error states. The hub records the requests and can be told to fail, which
 * lets the tests check what was sent and how a refresh recovers.
 */
#include "features/dashboard/application/map_style_provider.h"

#include "features/dashboard/presentation/manager/map_style_model.h"
#include "src/features/devices/fleet_fixture.h"
#include "support/failure_rules.h"

#include <gtest/gtest.h>

using namespace tolvex;
using tolvex::testing::failure;
using tolvex::testing::FleetFixture;

namespace {

const QString kStylePath = QStringLiteral("/map/styles/liberty");

/// The style read from the local hub while a session is signed in.
class MapStyleProviderTest : public FleetFixture
{
protected:
    void SetUp() override
    {
        FleetFixture::SetUp();
        const QUrl address = hub.origin().resolved(QUrl(QStringLiteral("/map/styles/liberty?key={key}")));
        // Replaced before a test attaches its model, so the first load already goes to the local
        // hub.
        container.overrideWithValue(
            dashboard::mapStyleClientProvider, std::make_shared<dashboard::MapStyleClient>(address));
    }
};

TEST_F(MapStyleProviderTest, mapStyle_hubStyle_centreZoomAndNoSessionToken)
{
    dashboard::MapStyleModel model;
    model.attach(container);
    EXPECT_TRUE(model.loading());
    ASSERT_TRUE(settle([&] { return model.ready(); }));
    const map::MapStyle style = container.read(dashboard::mapStyleProvider).value();
    // All three are optional in the style, and this one must supply each of them.
    EXPECT_TRUE(style.centerLatitude && style.centerLongitude && style.zoom);
    for (const testhub::RecordedRequest &request : hub.requests()) {
        if (request.path != kStylePath)
            continue;
        EXPECT_FALSE(request.header(QByteArrayLiteral("authorization")))
            << "the style service gets no session token";
    }
    // The model and the direct read share one fetch. This also proves that the loop above had a
    // style request to check.
    EXPECT_EQ(requests(kStylePath), 1);
}

TEST_F(MapStyleProviderTest, mapStyle_failingThenRefreshed_errorTextThenStyle)
{
    hub.addFailure(failure(kStylePath, testhub::FailureMode::Status, [](auto &rule) {
        // Persistent, so the retries fail as well and the error becomes the final state.
        rule.persistent = true;
        rule.body = "down";
    }));
    dashboard::MapStyleModel model;
    model.attach(container);
    ASSERT_TRUE(retriesSpent([&] { return !model.errorText().isEmpty(); }));
    EXPECT_FALSE(model.ready());
    EXPECT_FALSE(model.loading());

    // Drops the failure rule, so the refresh gets a real answer.
    hub.reset();
    model.refresh();
    EXPECT_FALSE(model.errorText().isEmpty()) << "the failure stays shown while the refresh runs";
    ASSERT_TRUE(settle([&] { return model.ready(); }));
    EXPECT_TRUE(model.errorText().isEmpty());
}

} // namespace
