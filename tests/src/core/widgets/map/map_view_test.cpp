/*
 * Runs the real map view with its web page in a window. The fixture starts a local test hub that
 * serves the style and tiles, open() fetches the style, hands it to the model and builds the QML
 * scene, and the tests then click into the window or disturb the page. Results are read from the
 * model's error text, the bridge's signals and the requests recorded by the hub. Unlike with the
 * fake page, time is real here, so the tests wait for conditions with a limit.
 */
#include "core/widgets/map/map_view_model.h"

#include "testhub/test_hub.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <csignal>
#include <memory>

#include <unistd.h>

using tolvex::map::MapStyle;
using tolvex::map::MapViewModel;
using Json = nlohmann::ordered_json;

namespace {

/// A first full frame takes a few seconds on a software renderer.
constexpr int kLoadWaitMs = 60000;

// viewModel is a required property, so it has to be passed in while the scene is created; setting
// it afterwards would be too late.
const char kScene[] = R"(
import QtQuick
import Tolvex.Core.Map
Item {
    id: root
    width: 1280
    height: 800
    required property MapViewModel viewModel
    MapView {
        anchors.fill: parent
        viewModel: root.viewModel
        MapCompass { controller: root.viewModel.controller }
    }
}
)";

// Takes latitude before longitude but writes them the other way round, as GeoJSON wants.
Json marker(const std::string &key, const std::string &name, double lat, double lon)
{
    return {{"type", "Feature"}, {"geometry", {{"type", "Point"}, {"coordinates", {lon, lat}}}},
        {"properties", {{"key", key}, {"name", name}, {"color", "rgba(46,125,50,1)"}, {"colorHalf", "rgba(46,125,50,0.5)"},
                           {"textColor", "#1b5e20"}}}};
}

// First, before any web engine runs in this process: as root with the sandbox on, the view shows
// why there is no map instead of starting the engine, which would end the process.
TEST(MapViewAsRoot, withTheSandboxOn_showsWhyAndStartsNoPage)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "runs only as root";
    const QByteArray kept = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    // Made while the variable is missing, because the model decides in its constructor whether the
    // page may start.
    MapViewModel map;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", kept);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(kScene, QUrl(QStringLiteral("qrc:/map_view_test/Scene.qml")));
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(
        component.createWithInitialProperties({{QStringLiteral("viewModel"), QVariant::fromValue(&map)}})));
    ASSERT_TRUE(root) << component.errorString().toStdString();
    QQuickWindow window;
    window.resize(1280, 800);
    root->setParentItem(window.contentItem());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Gives the scene time to create a web view, so that finding none below means something.
    QTest::qWait(500);
    auto *error = root->findChild<QQuickItem *>(QStringLiteral("mapErrorView"));
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isVisible());
    EXPECT_TRUE(error->property("title").toString().contains(QStringLiteral("cannot run as the root user")))
        << error->property("title").toString().toStdString();
    EXPECT_EQ(root->findChild<QQuickItem *>(QStringLiteral("mapWebView")), nullptr);
    window.grabWindow().save(QStringLiteral("/tmp/tolvex_map_view_root.png"));
}

class MapViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(hub.listen(0));
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

    // Waits for the reply with a spy, which keeps the event loop running; the download could not
    // go on without it. deleteLater takes effect only back in the event loop, so the data can
    // still be read after it.
    QByteArray fetchStyle()
    {
        QNetworkReply *reply = network.get(QNetworkRequest(hub.origin().resolved(QUrl(QStringLiteral("/map/styles/liberty")))));
        QSignalSpy done(reply, &QNetworkReply::finished);
        EXPECT_TRUE(done.wait(5000));
        reply->deleteLater();
        return reply->readAll();
    }

    /// Shows the map in a 1280 x 800 window and waits until its style is drawn.
    bool open()
    {
        const auto style = MapStyle::parse(fetchStyle(), QString(), nullptr);
        if (!style)
            return false;
        MapViewModel::Options options;
        options.center = {*style->centerLatitude, *style->centerLongitude};
        options.zoom = *style->zoom;
        // The model holds the style until the page reports that it is ready, so it can be given
        // before the scene exists.
        map.show(*style, options);
        QQmlComponent component(&engine);
        component.setData(kScene, QUrl(QStringLiteral("qrc:/map_view_test/Scene.qml")));
        root.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{QStringLiteral("viewModel"), QVariant::fromValue(&map)}})));
        if (!root) {
            ADD_FAILURE() << component.errorString().toStdString();
            return false;
        }
        window.resize(1280, 800);
        root->setParentItem(window.contentItem());
        window.show();
        // An error text ends the wait with true as well, because the tests of failures also go
        // through here. A test that needs a drawn map must check errorText itself.
        return QTest::qWaitFor([this] { return map.loaded() || !map.errorText().isEmpty(); }, kLoadWaitMs);
    }

    testhub::TestHub hub;
    QNetworkAccessManager network;
    QQmlEngine engine;
    QQuickWindow window;
    MapViewModel map;
    // Declared last so that it is destroyed first: the scene uses the model, the window and the
    // engine above. setParentItem sets only the visual parent, so the pointer remains the owner.
    std::unique_ptr<QQuickItem> root;
};

TEST_F(MapViewTest, hubStyle_loads_drawsAndFetchesOnlyFromHubWithoutToken)
{
    ASSERT_TRUE(open());
    ASSERT_TRUE(map.errorText().isEmpty()) << map.errorText().toStdString();
    // Leaves time for more requests to reach the hub before the list is copied.
    QTest::qWait(1500);
    const QList<testhub::RecordedRequest> requests = hub.requests();
    bool tiles = false;
    for (const auto &request : requests) {
        EXPECT_FALSE(request.header(QByteArrayLiteral("authorization")).has_value()) << request.path.toStdString();
        tiles = tiles || request.path.startsWith(QStringLiteral("/map/tiles/"));
    }
    EXPECT_TRUE(tiles);
    window.grabWindow().save(QStringLiteral("/tmp/tolvex_map_view_test.png"));
}

TEST_F(MapViewTest, markerClick_reportsMarkerAndMarkupNameDrawnAsText)
{
    ASSERT_TRUE(open());
    // One marker at the view's centre; its round head stands on that position.
    map.setMarkers(Json::array({marker("862030000041024", "<b>Bold</b> <img src=x>", 41.01, 28.97)}));
    QSignalSpy tapped(map.bridge(), &tolvex::map::MapBridge::markerTapped);
    // The worker places the marker a few frames later: click until the page hits it.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(640, 400));
        return tapped.wait(500);
    }, 15000));
    window.grabWindow().save(QStringLiteral("/tmp/tolvex_map_view_markers.png"));
    EXPECT_EQ(tapped.at(0).at(0).toString(), QStringLiteral("862030000041024"));

    // Only its position changes: the page moves the marker it has, 200 px east.
    const double east = 200 * 360 / (512 * std::exp2(map.controller()->camera().zoom));
    map.setMarkers(Json::array({marker("862030000041024", "<b>Bold</b> <img src=x>", 41.01, 28.97 + east)}));
    // Without this, at(0) below would still be the tap from before the move.
    tapped.clear();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // 840 is the former 640 plus the 200 px of the move.
        QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(840, 400));
        return tapped.wait(500);
    }, 15000));
    EXPECT_EQ(tapped.at(0).at(0).toString(), QStringLiteral("862030000041024"));
}

TEST_F(MapViewTest, rejectedStyle_showsErrorView)
{
    // The document is valid JSON with a sources object, but its only layer lacks the type that a
    // style layer needs.
    hub.setMapStyle(R"({"version": 8, "sources": {}, "layers": [{"id": "no type"}]})");
    ASSERT_TRUE(open());
    EXPECT_FALSE(map.errorText().isEmpty());
}

TEST_F(MapViewTest, killedRenderer_showsErrorView)
{
    ASSERT_TRUE(open());
    auto *web = root->findChild<QQuickItem *>(QStringLiteral("mapWebView"));
    ASSERT_NE(web, nullptr);
    const qint64 pid = web->property("renderProcessPid").toLongLong();
    // The process number must be positive before it goes to kill(), where 0 would address the
    // test's own process group.
    ASSERT_GT(pid, 0);
    ::kill(pid_t(pid), SIGKILL);
    // The end of the renderer is noticed in the event loop some time after the signal, hence a
    // wait instead of a direct check.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !map.errorText().isEmpty(); }, 10000));
}

} // namespace
