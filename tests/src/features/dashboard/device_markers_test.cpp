/*
 * Checks how device shadows become map markers, how the selected device's marker is kept apart
 * from those to cluster, and how the age of a selection decides a marker's animation. The shadows
 * are built in memory, and deviceMarkers turns them into the list that groupMarkers splits. The
 * animation tests need just a selection state and a time passed in as an argument, so they give
 * the same result whenever they run.
 */
#include "features/dashboard/domain/device_markers.h"

#include "shadow_fixture.h"

#include <gtest/gtest.h>

using tolvex::dashboard::DeviceMarker;
using tolvex::dashboard::MarkerAnimation;
using tolvex::devices::DeviceSelectedState;
using tolvex::devices::DeviceStatus;
namespace hub = tolvex::hub;
using tolvex::testing::shadow;

namespace {

TEST(DeviceMarkersTest, deviceMarkers_shadows_validPositionsOnePerImeiLaterWins)
{
    // Holds neither an IMEI nor a position, so it must be skipped without failing the rest of the
    // list.
    hub::ApiDeviceShadowVo noData;
    const QList<DeviceMarker> markers = tolvex::dashboard::deviceMarkers({
        shadow(QStringLiteral("A"), QStringLiteral("first A"), 41.0, 29.0, true),
        shadow(QStringLiteral("B"), QStringLiteral("no fix"), 0.0, 0.0),
        shadow(QStringLiteral("C"), QStringLiteral("no lon"), 41.0, std::nullopt),
        shadow(QStringLiteral("D"), QStringLiteral("beyond"), 91.0, 29.0),
        shadow(std::nullopt, QStringLiteral("no key"), 41.0, 29.0),
        noData,
        shadow(QStringLiteral("E"), QStringLiteral("pole"), 90.0, 180.0),
        shadow(QStringLiteral("A"), QStringLiteral("later A"), 40.0, 28.0, false),
    });
    // Of the eight shadows, A and E remain: B lies at 0, 0, C has no longitude, D's latitude of 91
    // exceeds 90, and the last two dropped ones lack an IMEI or all device data. E at 90, 180
    // shows that the bounds themselves are allowed.
    ASSERT_EQ(markers.size(), 2);
    EXPECT_EQ(markers[0].imei, QStringLiteral("A"));
    // The later A brings its own values but takes the first A's place, ahead of E.
    EXPECT_EQ(markers[0].name, QStringLiteral("later A"));
    EXPECT_EQ(markers[0].position.latitude, 40.0);
    EXPECT_EQ(markers[0].status, DeviceStatus::offline);
    EXPECT_EQ(markers[1].imei, QStringLiteral("E"));
}

TEST(DeviceMarkersTest, groupMarkers_selectedImei_drawnApartFromClusters)
{
    const QList<DeviceMarker> markers = tolvex::dashboard::deviceMarkers(
        {shadow(QStringLiteral("A"), QStringLiteral("a"), 41.0, 29.0), shadow(QStringLiteral("B"), QStringLiteral("b"), 41.1, 29.1)});
    const auto groups = tolvex::dashboard::groupMarkers(markers, QStringLiteral("B"));
    ASSERT_TRUE(groups.selected);
    EXPECT_EQ(groups.selected->imei, QStringLiteral("B"));
    ASSERT_EQ(groups.clustered.size(), 1);
    EXPECT_EQ(groups.clustered[0].imei, QStringLiteral("A"));
    // An IMEI without a marker selects nothing, and with no IMEI at all both markers stay
    // clustered.
    EXPECT_FALSE(tolvex::dashboard::groupMarkers(markers, QStringLiteral("Z")).selected);
    EXPECT_EQ(tolvex::dashboard::groupMarkers(markers, std::nullopt).clustered.size(), 2);
}

TEST(DeviceMarkersTest, markerAnimation_selectionAge_growsShrinksOrStays)
{
    struct Case
    {
        const char *name;
        const char *imei;
        qint64 ageMs;
        MarkerAnimation expected;
    };
    // Each expected pair reads as start and end size: {0, 1} grows, {1, 0} shrinks. The change
    // runs while the age is below 500 ms; from exactly 500 on, both ends are equal.
    const Case cases[] = {
        {"selected, 499 ms: grows", "S", 499, {0, 1}},
        {"selected, 500 ms: large", "S", 500, {1, 1}},
        {"previous, 499 ms: shrinks", "P", 499, {1, 0}},
        {"previous, 500 ms: small", "P", 500, {0, 0}},
        {"other, fresh", "O", 0, {0, 0}},
        {"other, old", "O", 10000, {0, 0}},
    };
    const qint64 selectedAt = 1'700'000'000'000;
    const DeviceSelectedState selection {QStringLiteral("S"), std::nullopt, selectedAt, QStringLiteral("P")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tolvex::dashboard::markerAnimation(QString::fromLatin1(c.imei), selection, selectedAt + c.ageMs),
            c.expected);
    }
}

TEST(DeviceMarkersTest, markerAnimation_reselectSameDevice_growsAgainOnlyWhenFresh)
{
    const qint64 at = 1'700'000'000'000;
    const DeviceSelectedState reselected {QStringLiteral("S"), std::nullopt, at, QStringLiteral("S")};
    // S is both the selected and the previous device here. The selected role wins, so it grows
    // instead of shrinking.
    EXPECT_EQ(tolvex::dashboard::markerAnimation(QStringLiteral("S"), reselected, at + 10), (MarkerAnimation {0, 1}));
    EXPECT_EQ(tolvex::dashboard::markerAnimation(QStringLiteral("S"), {}, at), (MarkerAnimation {0, 0}));
}

} // namespace
