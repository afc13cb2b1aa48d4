/*
 * Runs the device map and the mini map without a browser, a hub or real time: a fake page records
 * the messages a map sends and plays back taps, camera reports and its own readiness. Shadows,
 * selected customer and style come from overrides in a container on a virtual clock. A test
 * changes the fixture's data or selection, lets the container settle and then reads the last
 * message of a kind or counts them. Selection is shared through the container, so further maps
 * attached to it see the same device. Age of a selection is measured on a separate wall clock.
 */
#include "features/dashboard/presentation/manager/device_map_model.h"
#include "features/dashboard/presentation/manager/device_mini_map_model.h"

#include "core/state/container.h"
#include "features/customers/application/selected_customer.h"
#include "features/dashboard/application/map_style_provider.h"
#include "features/devices/application/device_filters.h"
#include "features/devices/application/device_selection.h"
#include "features/devices/application/wall_clock.h"
#include "shadow_fixture.h"
#include "src/core/widgets/map/fake_map_page.h"
#include "src/features/devices/fleet_fixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

using namespace tolvex;
using namespace std::chrono_literals;
using tolvex::testing::shadow;
using Json = nlohmann::ordered_json;

namespace {

/// The selected customer without a session: it starts at C1.
class FixedCustomer : public customers::SelectedCustomer
{
public:
    // Only the starting state is replaced; selecting another customer still runs the base class.
    customers::SelectedCustomerState build(state::Ref &) override
    {
        hub::ApiCustomerVo customer;
        customer.id = QStringLiteral("C1");
        return {QStringLiteral("C1"), customer, {QStringLiteral("C1")}};
    }
};

/// The device map on a container of its own: fixed shadows per customer, a style that is there
/// at once, virtual time, and a fake page that records what the map is sent.
class DeviceMapModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The overrides are in place before the model is attached, so nothing is read from the
        // real providers first.
        container.overrideWithValue(
            devices::wallClockProvider, std::shared_ptr<const devices::WallClock>(wallClock));
        container.overrideWith(customers::selectedCustomerProvider,
            state::NotifierProvider<customers::SelectedCustomer>(
                [] { return std::make_unique<FixedCustomer>(); }));
        // The style's centre is given longitude first, and with zoom 9 it is the place the map
        // returns to when the customer changes. The parsed result is dereferenced at once, so the
        // literal has to be a valid style.
        container.overrideWithValue(dashboard::mapStyleProvider,
            *map::MapStyle::parse(
                R"({"sources": {}, "layers": [], "center": [29, 41], "zoom": 9})", QString(), nullptr));
        // The function reads the fixture's fields each time the provider is built. A test
        // therefore changes the data or the flag first and then invalidates the provider to make
        // it visible.
        container.overrideWith(devices::deviceShadowsFilteredProvider,
            state::Family<state::Provider<state::AsyncValue<devices::DeviceShadows>>, QString>(
                [this](state::Ref &, QString customerId) {
                    if (shadowsFail)
                        return state::AsyncValue<devices::DeviceShadows>::failure(
                            std::make_exception_ptr(std::runtime_error("shadows down")));
                    // A customer without an entry gets an empty list, not an error.
                    return state::AsyncValue<devices::DeviceShadows>::data(shadows.value(customerId));
                }));
        // Two devices have a position; the third reports 0, 0, which counts as no position and
        // must give no marker.
        shadows[QStringLiteral("C1")]
            = {shadow(QStringLiteral("A"), QStringLiteral("Truck A"), 41.0, 29.0, true),
                shadow(QStringLiteral("B"), QStringLiteral("Van B"), 41.1, 29.1),
                shadow(QStringLiteral("C"), QStringLiteral("No fix"), 0.0, 0.0)};
        shadows[QStringLiteral("C2")] = {shadow(QStringLiteral("D"), QStringLiteral("Bus D"), 40.0, 28.0)};
        selectionWatch
            = container.listen(devices::globalDeviceSelectedControllerProvider, [](const auto &) {});
    }

    // Brings the map up in the order a page would: the model is attached, the page reports ready,
    // then the camera. Most tests start here, with the first fit already sent.
    void open()
    {
        model.attach(container);
        settle();
        page.report({{"type", "ready"}});
        page.reportCamera(0, 9);
        settle();
    }
    // One turn can schedule work for the next, and Qt events may do so too, so both queues are run
    // three times. Virtual time does not move.
    void settle()
    {
        for (int turn = 0; turn < 3; ++turn) {
            clock->runNextTurn();
            QCoreApplication::processEvents();
        }
    }
    void select(std::optional<QString> imei)
    {
        // Wall time moves on ten seconds first, so that each selection is clearly newer than the
        // one before and is not taken for a part of it.
        wallClock->now += 10'000;
        container.notifier(devices::globalDeviceSelectedControllerProvider)
            .select(std::nullopt, std::move(imei));
        settle();
    }
    std::optional<QString> selected()
    {
        return container.read(devices::globalDeviceSelectedControllerProvider).imei;
    }
    void refreshShadows()
    {
        // Invalidates the shadows of all customers, since no id is given.
        container.invalidate(devices::deviceShadowsFilteredProvider);
        settle();
    }
    static QStringList keysOf(const Json &list, const char *field)
    {
        QStringList keys;
        for (const Json &entry : list) {
            // Clustered markers are map features and carry their key under properties; the other
            // lists have it at the top level.
            const Json &key = std::string(field) == "features" ? entry["properties"]["key"] : entry["key"];
            keys.append(QString::fromStdString(key.get<std::string>()));
        }
        return keys;
    }
    QStringList clustered() const { return keysOf(page.markers(), "features"); }
    // Takes the newest overlay message, so the page must have been sent one already.
    Json overlay() const { return page.ofType("overlay").back()["markers"]; }

    // The order of the members counts: the container needs the clock, and the page is built on the
    // model's bridge. In reverse, the page goes before the model, and the model and the
    // subscription before the container.
    std::shared_ptr<state::VirtualClock> clock = std::make_shared<state::VirtualClock>();
    std::shared_ptr<tolvex::testing::FixedWallClock> wallClock
        = std::make_shared<tolvex::testing::FixedWallClock>();
    state::Container container {clock};
    QHash<QString, devices::DeviceShadows> shadows;
    bool shadowsFail = false;
    state::Subscription selectionWatch;
    dashboard::DeviceMapModel model;
    FakeMapPage page {*model.map()->bridge()};
};

TEST_F(DeviceMapModelTest, markers_selectedDrawnApartAndOneSourceUpdatePerChangedSet)
{
    open();
    EXPECT_EQ(clustered(), (QStringList {"A", "B"})) << "no marker without a valid position";
    EXPECT_TRUE(overlay().empty());
    // A is online and B is not, and the colour is the property that tells them apart.
    const Json colors = page.markers()[0]["properties"];
    EXPECT_NE(colors["color"], page.markers()[1]["properties"]["color"])
        << "online and offline differ";

    // The selected device leaves the clustered source and is drawn in the overlay, so it can never
    // vanish into a cluster.
    select(QStringLiteral("B"));
    EXPECT_EQ(clustered(), QStringList {"A"});
    EXPECT_EQ(keysOf(overlay(), "overlay"), QStringList {"B"});

    // The count is taken after the selection, so what follows measures the refreshes alone.
    const size_t updates = page.markerUpdates();
    refreshShadows();
    EXPECT_EQ(page.markerUpdates(), updates) << "the same shadows again send nothing";
    // Only A's latitude changes. The message lists key, longitude and latitude of the moved marker
    // instead of the whole set.
    shadows[QStringLiteral("C1")][0].deviceData->lat = 41.05;
    refreshShadows();
    ASSERT_EQ(page.markerUpdates(), updates + 1);
    EXPECT_EQ(page.ofType("markerChanges").back()["moved"], Json::parse(R"([["A", 29.0, 41.05]])"))
        << "only the moved marker is sent";
}

TEST_F(DeviceMapModelTest, failingShadows_errorInPlaceOfTheMarkersUntilTheyComeBack)
{
    open();
    select(QStringLiteral("B"));
    ASSERT_EQ(clustered(), QStringList {"A"});
    ASSERT_EQ(keysOf(overlay(), "overlay"), QStringList {"B"});

    // The selection itself is left alone while the shadows fail, which is why B can return to the
    // overlay by itself later.
    shadowsFail = true;
    refreshShadows();
    EXPECT_EQ(model.markersError(), QStringLiteral("shadows down"));
    EXPECT_TRUE(clustered().isEmpty()) << "no marker stays drawn under the error";
    EXPECT_TRUE(overlay().empty()) << "nor the selected one";

    shadowsFail = false;
    refreshShadows();
    EXPECT_TRUE(model.markersError().isEmpty());
    EXPECT_EQ(clustered(), QStringList {"A"});
    EXPECT_EQ(keysOf(overlay(), "overlay"), QStringList {"B"}) << "the selection is drawn apart again";
}

TEST_F(DeviceMapModelTest, selectionAnimation_freshGrowsPreviousShrinksAndStaysOnRebuild)
{
    open();
    select(QStringLiteral("A"));
    ASSERT_EQ(overlay().size(), 1u);
    // Begin and end are the marker's growth: from 0 to 1 for a device just selected.
    EXPECT_EQ(overlay()[0]["begin"], 0.0);
    EXPECT_EQ(overlay()[0]["end"], 1.0);
    const Json grown = overlay()[0]["animationId"];

    select(QStringLiteral("B"));
    // The order in the list is the drawing order, so the device that loses the selection comes
    // first.
    ASSERT_EQ(keysOf(overlay(), "overlay"), (QStringList {"A", "B"})) << "A shrinks back below B";
    EXPECT_EQ(overlay()[0]["begin"], 1.0);
    EXPECT_EQ(overlay()[0]["end"], 0.0);
    // Long enough for the shrinking to be over; only then does A leave the overlay.
    clock->advance(1200ms);
    settle();
    EXPECT_EQ(keysOf(overlay(), "overlay"), QStringList {"B"}) << "the shrunk marker is back in the clusters";

    // A rebuild long after the selection keeps B's animation as it was.
    const Json bAnimation = overlay()[0]["animationId"];
    // By wall time the selection is now old. A rebuild that judged its age afresh would change the
    // animation.
    wallClock->now += 30'000;
    shadows[QStringLiteral("C1")][1].deviceData->lat = 41.2;
    refreshShadows();
    // The same id with a new latitude: the marker is moved, and its animation does not start over.
    EXPECT_EQ(overlay()[0]["animationId"], bAnimation);
    EXPECT_EQ(overlay()[0]["lat"], 41.2);

    // Selecting B again flies there again without restarting its marker.
    const size_t eases = page.ofType("ease").size();
    // The same device again is a new selection for the camera, which flies once more, but not for
    // the marker.
    select(QStringLiteral("B"));
    EXPECT_EQ(overlay()[0]["animationId"], bAnimation);
    EXPECT_EQ(page.ofType("ease").size(), eases + 1);
    EXPECT_NE(grown, bAnimation);
}

TEST_F(DeviceMapModelTest, selectionAnimation_selectionOlderThan500ms_shownLargeWithoutAnimation)
{
    struct Case
    {
        qint64 ageMs;
        double begin;
    };
    // The limit itself counts as old: at 499 ms the marker still grows from 0, at 500 ms it starts
    // at full size.
    for (const Case c : {Case {499, 0.0}, Case {500, 1.0}}) {
        SCOPED_TRACE(c.ageMs);
        // Selects directly, because the fixture's helper would also move the wall clock and
        // settle.
        container.notifier(devices::globalDeviceSelectedControllerProvider)
            .select(std::nullopt, QStringLiteral("A"));
        wallClock->now += c.ageMs;
        // A map attached late finds the selection already made, so its age on the wall clock is
        // what decides. The page is declared after the model, whose bridge it uses, and so goes
        // first.
        dashboard::DeviceMapModel late;
        FakeMapPage latePage {*late.map()->bridge()};
        late.attach(container);
        settle();
        latePage.report({{"type", "ready"}});
        const Json apart = latePage.ofType("overlay").back()["markers"];
        ASSERT_EQ(apart.size(), 1u);
        EXPECT_EQ(apart[0]["begin"], c.begin);
        EXPECT_EQ(apart[0]["end"], 1.0);
    }
}

TEST_F(DeviceMapModelTest, camera_firstFitOnceAndNeverOverASelectedDevicesFlight)
{
    open();
    ASSERT_EQ(page.ofType("jump").size(), 1u) << "the first markers are fitted once";
    // However close together the markers are, the fit does not go beyond zoom 16.
    EXPECT_LE(page.ofType("jump")[0]["zoom"].get<double>(), 16.0);
    select(QStringLiteral("A"));
    ASSERT_FALSE(page.ofType("ease").empty());
    // Positions sent to the page are longitude first, the reverse of the order used for the
    // shadows.
    EXPECT_EQ(page.ofType("ease").back()["center"], Json::array({29.0, 41.0}));
    EXPECT_EQ(page.ofType("ease").back()["zoom"], 17.499);
    EXPECT_EQ(page.ofType("ease").back()["duration"], 500);
    refreshShadows();
    // New shadows after the first fit leave the camera where it is.
    EXPECT_EQ(page.ofType("jump").size(), 1u);

    // A map shown with a device already selected flies to it and never fits over the flight.
    dashboard::DeviceMapModel second;
    FakeMapPage secondPage {*second.map()->bridge()};
    second.attach(container);
    settle();
    secondPage.report({{"type", "ready"}});
    secondPage.reportCamera(0, 9);
    settle();
    // A fit would arrive as a jump and cut the flight short, so there must be none at all.
    EXPECT_TRUE(secondPage.ofType("jump").empty());
    ASSERT_EQ(secondPage.ofType("ease").size(), 1u);
    EXPECT_EQ(secondPage.ofType("ease")[0]["center"], Json::array({29.0, 41.0}));
}

TEST_F(DeviceMapModelTest, taps_mapClearsMarkerSelectsClusterClearsAndZoomsToWholeLevel)
{
    open();
    page.report({{"type", "tap"}, {"kind", "marker"}, {"key", "A"}, {"lat", 41.0}, {"lon", 29.0}});
    // Read without settling: a tap changes the selection while the report is handled.
    EXPECT_EQ(selected(), QStringLiteral("A"));
    page.report({{"type", "tap"}, {"kind", "map"}, {"lat", 41.0}, {"lon", 29.0}});
    EXPECT_EQ(selected(), std::nullopt);

    // A device is selected again so that the cluster tap has something to clear.
    select(QStringLiteral("A"));
    const size_t eases = page.ofType("ease").size();
    page.report(
        {{"type", "tap"}, {"kind", "cluster"}, {"leaves", {"A", "B"}}, {"lat", 41.05}, {"lon", 29.05}});
    EXPECT_EQ(selected(), std::nullopt);
    // The count was taken after the flight to A, so the one new ease is the zoom into the cluster.
    ASSERT_EQ(page.ofType("ease").size(), eases + 1);
    const double zoom = page.ofType("ease").back()["zoom"].get<double>();
    // Equal to its own floor means a whole zoom level.
    EXPECT_EQ(zoom, std::floor(zoom));
    EXPECT_LE(zoom, 16.0);
}

TEST_F(DeviceMapModelTest, clusterTap_outlineWhileZoomingInAndOneSpotOpensInPlaceUntilTappedAgain)
{
    // With B this makes three devices on exactly the same position, which no zoom can separate.
    shadows[QStringLiteral("C1")].append(
        {shadow(QStringLiteral("E"), QStringLiteral("Same spot E"), 41.1, 29.1),
            shadow(QStringLiteral("F"), QStringLiteral("Same spot F"), 41.1, 29.1)});
    open();
    page.report(
        {{"type", "tap"}, {"kind", "cluster"}, {"leaves", {"B", "A"}}, {"lat", 41.05}, {"lon", 29.05}});
    ASSERT_FALSE(page.ofType("outline").empty());
    const Json outline = page.ofType("outline").back()["outline"];
    EXPECT_EQ(outline["ring"].size(), 2u) << "the hull of two markers is their line";
    EXPECT_EQ(outline["width"], 4);
    EXPECT_EQ(page.ofType("ease").back()["duration"], 500);
    // The outline has to last as long as the 500 ms flight: it is still there at 499 ms and gone
    // one millisecond later.
    clock->advance(499ms);
    settle();
    EXPECT_FALSE(page.ofType("outline").back()["outline"].is_null()) << "shown while the camera zooms";
    clock->advance(1ms);
    settle();
    // A null outline is the message that takes the drawn one away.
    EXPECT_TRUE(page.ofType("outline").back()["outline"].is_null());
    EXPECT_TRUE(page.ofType("spread").empty());

    // Devices at one spot stay together at every zoom: the cluster opens where it stands.
    const size_t eases = page.ofType("ease").size();
    page.report(
        {{"type", "tap"}, {"kind", "cluster"}, {"leaves", {"F", "B", "E"}}, {"lat", 41.1}, {"lon", 29.1}});
    EXPECT_EQ(page.ofType("ease").size(), eases) << "no zoom that would not split it";
    ASSERT_EQ(page.ofType("spread").size(), 1u);
    const Json spread = page.ofType("spread").back();
    EXPECT_EQ(spread["center"], Json::array({29.1, 41.1}));
    EXPECT_EQ(spread["duration"], 500);
    // The markers come back sorted by key, though the tap named them as F, B, E.
    ASSERT_EQ(keysOf(spread["markers"], "markers"), (QStringList {"B", "E", "F"}));
    // Three markers fit on the circle, so each stands 128 px from the centre.
    for (const Json &marker : spread["markers"])
        EXPECT_NEAR(std::hypot(marker["dx"].get<double>(), marker["dy"].get<double>()), 128, 1e-9);

    // A marker of the open cluster selects its device like any marker; a second tap closes it.
    page.report({{"type", "tap"}, {"kind", "marker"}, {"key", "E"}, {"lat", 41.1}, {"lon", 29.1}});
    EXPECT_EQ(selected(), QStringLiteral("E"));
    settle();
    // The selected device moves to the overlay. The cluster then no longer has the members it was
    // opened with, and an empty list closes it.
    EXPECT_TRUE(page.ofType("spread").back()["markers"].empty()) << "E left the cluster: it closed";

    page.report(
        {{"type", "tap"}, {"kind", "cluster"}, {"leaves", {"F", "B"}}, {"lat", 41.1}, {"lon", 29.1}});
    EXPECT_EQ(page.ofType("spread").back()["markers"].size(), 2u);
    // The same two devices in another order are still the same cluster, so this tap closes it
    // instead of opening it anew.
    page.report(
        {{"type", "tap"}, {"kind", "cluster"}, {"leaves", {"B", "F"}}, {"lat", 41.1}, {"lon", 29.1}});
    EXPECT_TRUE(page.ofType("spread").back()["markers"].empty()) << "tapping it again closes it";
    EXPECT_EQ(page.ofType("ease").size(), eases + 1) << "only the flight to E";
}

TEST_F(DeviceMapModelTest, miniMap_stillMapOnThePositionJumpedPerDeviceAndTapSelects)
{
    dashboard::DeviceMiniMapModel mini;
    FakeMapPage miniPage {*mini.map()->bridge()};
    // Builds a valid scope by hand, with the shadow already there, so the mini map needs no
    // provider for its device.
    const auto scopeOf = [](const QString &imei, double lat, double lon, bool online) {
        devices::DeviceScope scope {QStringLiteral("C1"), imei};
        scope.valid = true;
        scope.shadow = state::AsyncValue<std::optional<hub::ApiDeviceShadowVo>>::data(
            shadow(imei, QStringLiteral("Truck"), lat, lon, online));
        return scope;
    };
    // The scope is set before attaching, and the online state is available from it even without a
    // container.
    mini.setScope(scopeOf(QStringLiteral("A"), 41.0, 29.0, true));
    EXPECT_TRUE(mini.online());
    mini.attach(container);
    settle();
    EXPECT_TRUE(mini.styleReady());
    miniPage.report({{"type", "ready"}});
    settle();
    ASSERT_EQ(miniPage.ofType("init").size(), 1u);
    const Json init = miniPage.ofType("init")[0];
    // The start position travels in the init message itself, so the page opens on the device
    // without a move.
    EXPECT_EQ(init["center"], Json::array({29.0, 41.0}));
    EXPECT_EQ(init["zoom"], 15.0);
    EXPECT_EQ(init["maxZoom"], 16.0);
    EXPECT_EQ(init["interactive"], false);
    EXPECT_EQ(init["background"], "#e0e0e0");
    EXPECT_TRUE(miniPage.ofType("jump").empty()) << "no camera move before the map is ready";

    // Loaded comes after ready; from here on the camera may be moved, beginning with one jump to
    // the present position.
    miniPage.report({{"type", "loaded"}});
    ASSERT_EQ(miniPage.ofType("jump").size(), 1u);
    EXPECT_EQ(miniPage.ofType("jump")[0]["zoom"], 15.0);

    // Another device, or a new report of the same one, moves the same map.
    mini.setScope(scopeOf(QStringLiteral("B"), 41.1, 29.1, false));
    // No settling here: a new scope moves the camera within the call.
    ASSERT_EQ(miniPage.ofType("jump").size(), 2u);
    EXPECT_EQ(miniPage.ofType("jump")[1]["center"], Json::array({29.1, 41.1}));
    EXPECT_FALSE(mini.online());
    // Only the online state differs, and that alone must not move the camera.
    mini.setScope(scopeOf(QStringLiteral("B"), 41.1, 29.1, true));
    EXPECT_EQ(miniPage.ofType("jump").size(), 2u) << "the same position stays";
    EXPECT_EQ(miniPage.ofType("init").size(), 1u) << "one page for every device";

    // Selects the device of the latest scope in the shared container, where the large map would
    // see it as well.
    mini.select();
    EXPECT_EQ(selected(), QStringLiteral("B"));
}

TEST_F(DeviceMapModelTest, statusFilterChange_whileHidden_clearsSelectionAfterTheBuild)
{
    open();
    select(QStringLiteral("A"));
    // Hidden from here on, yet the model still has to react to the filter.
    model.setActive(false);
    // A is online and would pass the new filter, so it is the change itself that clears the
    // selection. That happens on a later turn, after the listeners of the filter have run.
    container.notifier(devices::deviceStatusFilterProvider).set(devices::DeviceStatus::online);
    EXPECT_EQ(selected(), QStringLiteral("A")) << "not inside the change's notification";
    settle();
    EXPECT_EQ(selected(), std::nullopt);
}

TEST_F(DeviceMapModelTest, customerChange_sameMapBackToStartWithNewMarkersFittedOnce)
{
    open();
    const size_t inits = page.ofType("init").size();
    hub::ApiCustomerVo other;
    other.id = QStringLiteral("C2");
    // The inherited select is used here with the full path from C1 to C2.
    container.notifier(customers::selectedCustomerProvider)
        .select(other, {QStringLiteral("C1"), QStringLiteral("C2")});
    settle();
    EXPECT_EQ(page.ofType("init").size(), inits) << "the same page, no new map";
    EXPECT_EQ(clustered(), QStringList {"D"});
    const auto jumps = page.ofType("jump");
    // The map returns to the style's start before it fits, so the old customer's view is not kept
    // while the new markers load.
    ASSERT_EQ(jumps.size(), 3u) << "the first fit, the reset, the new fit";
    EXPECT_EQ(jumps[1]["center"], Json::array({29.0, 41.0})) << "the style's centre";
    EXPECT_EQ(jumps[1]["zoom"], 9.0);
    // The only marker is D at latitude 40, longitude 28. Its centre comes out of the fit's
    // arithmetic, hence the tolerance that the style's centre does not need.
    EXPECT_NEAR(jumps[2]["center"][0].get<double>(), 28.0, 1e-9);
    EXPECT_NEAR(jumps[2]["center"][1].get<double>(), 40.0, 1e-9);
}

} // namespace
