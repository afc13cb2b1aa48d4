/*
 * Checks the way from the map page to the application: JSON text goes into report and comes out as
 * a typed signal, or as nothing at all if any part of it does not fit. Signal spies count what was
 * emitted and hold the arguments. One test feeds malformed messages, the other feeds valid ones
 * and looks at the converted values.
 */
#include "core/widgets/map/map_bridge.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using tolvex::map::MapBridge;
using tolvex::map::MapCamera;

namespace {

TEST(MapBridgeTest, report_badMessages_droppedWithoutSignal)
{
    // Apart from the first entries, which are no usable message at all, each text is close to a
    // valid one and breaks a single rule. Latitude 91 lies beyond the pole, "1" is text where a
    // number is needed, 1e999 is too large for a double, and a cluster's leaves must be a list of
    // strings.
    const char *messages[] = {
        "not json",
        "[]",
        R"({"kind": "map"})",
        R"({"type": "unknown"})",
        R"({"type": "camera", "lat": 91, "lon": 0, "zoom": 3, "bearing": 0, "width": 1, "height": 1})",
        R"({"type": "camera", "lat": "1", "lon": 0, "zoom": 3, "bearing": 0, "width": 1, "height": 1})",
        R"({"type": "camera", "lat": 1, "lon": 0, "zoom": 3, "bearing": 0})",
        R"({"type": "tap", "kind": "marker", "lat": 1, "lon": 2})",
        R"({"type": "tap", "kind": "marker", "key": "", "lat": 1, "lon": 2})",
        R"({"type": "tap", "kind": "cluster", "leaves": [1, 2], "lat": 1, "lon": 2})",
        R"({"type": "tap", "kind": "cluster", "leaves": "a", "lat": 1, "lon": 2})",
        R"({"type": "tap", "kind": "map", "lat": 1e999, "lon": 2})",
        R"({"type": "error", "kind": "other", "message": "x", "fatal": true})",
        R"({"type": "error", "kind": "style", "message": "x", "fatal": "yes"})",
    };
    MapBridge bridge;
    QSignalSpy camera(&bridge, &MapBridge::cameraReported);
    QSignalSpy map(&bridge, &MapBridge::mapTapped);
    QSignalSpy marker(&bridge, &MapBridge::markerTapped);
    QSignalSpy cluster(&bridge, &MapBridge::clusterTapped);
    QSignalSpy error(&bridge, &MapBridge::errorReported);
    for (const char *message : messages)
        bridge.report(QString::fromUtf8(message));
    // The sum is 0 only if every spy is empty, so a bad message may not slip out as a signal of
    // another kind either.
    EXPECT_EQ(camera.count() + map.count() + marker.count() + cluster.count() + error.count(), 0);
    bridge.report(QString(5 * 1024 * 1024, QLatin1Char(' ')));
}

TEST(MapBridgeTest, report_pageReports_becomeTypedSignals)
{
    MapBridge bridge;
    QSignalSpy camera(&bridge, &MapBridge::cameraReported);
    QSignalSpy marker(&bridge, &MapBridge::markerTapped);
    QSignalSpy cluster(&bridge, &MapBridge::clusterTapped);
    QSignalSpy error(&bridge, &MapBridge::errorReported);

    bridge.report(R"({"type": "camera", "lat": 41, "lon": 29, "zoom": 9, "bearing": 30, "width": 800, "height": 600})");
    ASSERT_EQ(camera.count(), 1);
    const auto reported = camera.at(0).at(0).value<MapCamera>();
    // Bearing and rotation count in opposite directions, so the sign flips on the way in: bearing
    // 30 becomes rotation -30.
    EXPECT_EQ(reported.rotation, -30);
    EXPECT_EQ(reported.latitude, 41);

    bridge.report(R"({"type": "tap", "kind": "marker", "key": "862030000041024", "lat": 41, "lon": 29})");
    ASSERT_EQ(marker.count(), 1);
    EXPECT_EQ(marker.at(0).at(0).toString(), QStringLiteral("862030000041024"));

    bridge.report(R"({"type": "tap", "kind": "cluster", "leaves": ["a", "b"], "lat": 41, "lon": 29})");
    ASSERT_EQ(cluster.count(), 1);
    EXPECT_EQ(cluster.at(0).at(0).toStringList(), QStringList({QStringLiteral("a"), QStringLiteral("b")}));

    bridge.report(QStringLiteral(R"({"type": "error", "kind": "source", "message": "%1", "fatal": false, "source": "osm"})")
                      .arg(QString(2000, QLatin1Char('x'))));
    ASSERT_EQ(error.count(), 1);
    EXPECT_EQ(error.at(0).at(0).value<MapBridge::ErrorKind>(), MapBridge::ErrorKind::Source);
    // The message had 2000 characters and is cut to the first 500, which bounds what a page can
    // push into the receivers of the signal.
    EXPECT_EQ(error.at(0).at(1).toString().size(), 500);
    EXPECT_EQ(error.at(0).at(3).toString(), QStringLiteral("osm"));
}

} // namespace
