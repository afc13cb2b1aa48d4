#include "core/theme/bundled_fonts.h"
#include "features/customers/application/selected_customer.h"
#include "features/dashboard/application/map_style_provider.h"
#include "features/dashboard/presentation/manager/device_map_model.h"
#include "features/dashboard/presentation/manager/device_mini_map_model.h"
#include "features/devices/application/device_filters.h"
#include "features/devices/application/device_selection.h"
#include "features/devices/domain/device_status.h"
#include "features/settings/application/preference_store.h"
#include "root_view_harness.h"
#include "src/features/devices/fleet_fixture.h"

#include <gtest/gtest.h>

#include <QJSEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

using namespace tolvex;
using tolvex::testing::FleetFixture;

namespace {

constexpr int kLoadWaitMs = 60000;
const QString kMapCustomer = QStringLiteral("C9003");
const QString kMarkupImei = QStringLiteral("862030000092001");
const QString kTurkishImei = QStringLiteral("862030000092019");

const char kScene[] = R"(
import QtQuick
import Tolvex.Features.Dashboard
Item {
    width: 1280
    height: 800
    DeviceMapConfigWrapper { anchors.fill: parent }
}
)";

const char kDashboardScene[] = R"(
import QtQuick
import Tolvex.Features.Dashboard
Item {
    width: 1280
    height: 800
    DashboardScreen { anchors.fill: parent }
}
)";

// The device rows' hover cards, with the place that lends them its one mini map.
const char kRowsScene[] = R"(
import QtQuick
import Tolvex.Core.Theme
import Tolvex.Core.Widgets
import Tolvex.Features.Dashboard
import Tolvex.Features.DeviceViews
DeviceMiniMapPlace {
    id: place
    width: 1280
    height: 800
    delegate: DeviceMiniMap {
        scope: place.scope
    }
    Rectangle {
        anchors.fill: parent
        color: AppTheme.surface
    }
    ModalScope {
        anchors.fill: parent
        DeviceTree {
            width: 360
            height: 800
        }
    }
}
)";

const QString kSameSpotImei = QStringLiteral("862030000092068");
const QString kChineseImei = QStringLiteral("862030000092027");

/// Where the screenshots go, for a person to look at.
QString shotPath(const QString &name)
{
    const QString dir = qEnvironmentVariable("TOLVEX_SHOT_DIR", QStringLiteral("/tmp"));
    return dir + QLatin1Char('/') + name + QStringLiteral(".png");
}

/// Takes what the page's scripts answer.
class ScriptAnswer : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE void take(const QVariant &value)
    {
        result = value;
        answered = true;
    }
    QVariant result;
    bool answered = false;
};

/// The device map of the fixture's map cases in a real web view under Xvfb, against the hub.
class DeviceMapViewTest : public FleetFixture
{
protected:
    void SetUp() override
    {
        FleetFixture::SetUp();
        // The screenshots show the views' glyphs and texts as the application does.
        static const int fontFailures = registerBundledFonts();
        EXPECT_EQ(fontFailures, 0);
        container.overrideWithValue(dashboard::mapStyleClientProvider,
            std::make_shared<dashboard::MapStyleClient>(
                hub.origin().resolved(QUrl(QStringLiteral("/map/styles/liberty")))));
        // Held, so that the choice outlives the moment before the map watches it.
        customerWatch = container.listen(customers::selectedCustomerProvider, [](const auto &) {});
        hub::ApiCustomerVo customer;
        customer.id = kMapCustomer;
        container.notifier(customers::selectedCustomerProvider)
            .select(customer, {QStringLiteral("C0001"), QStringLiteral("C9001"), kMapCustomer});
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        state::installContainer(
            engine, std::shared_ptr<state::Container>(&container, [](state::Container *) {}));
    }

    /// Shows the map (in `scene`) and waits until its style is drawn and its markers are sent.
    bool open(const char *scene = kScene)
    {
        QQmlComponent component(&engine);
        component.setData(scene, QUrl(QStringLiteral("qrc:/device_map_view_test/Scene.qml")));
        root.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!root) {
            ADD_FAILURE() << component.errorString().toStdString();
            return false;
        }
        window.resize(1280, 800);
        root->setParentItem(window.contentItem());
        window.show();
        const bool loaded = settleFor(kLoadWaitMs, [this] {
            model = root->findChild<dashboard::DeviceMapModel *>();
            return model && (model->map()->loaded() || !model->map()->errorText().isEmpty())
                && !model->markersLoading();
        });
        return loaded && model->map()->errorText().isEmpty();
    }
    bool settleFor(int ms, const std::function<bool()> &done)
    {
        return QTest::qWaitFor(
            [&] {
                clock->runNextTurn();
                return done();
            },
            ms);
    }
    /// Clicks and waits until the page has reported what the click hit: the report crosses the
    /// web channel and may come late on a loaded machine, after which the map has moved on.
    bool clickAndAwaitReport(QPoint point)
    {
        int reports = 0;
        const auto count = [&reports] { ++reports; };
        map::MapBridge *bridge = model->map()->bridge();
        const QMetaObject::Connection connections[] = {
            QObject::connect(bridge, &map::MapBridge::mapTapped, count),
            QObject::connect(bridge, &map::MapBridge::markerTapped, count),
            QObject::connect(bridge, &map::MapBridge::clusterTapped, count),
        };
        QTest::mouseClick(&window, Qt::LeftButton, {}, point);
        const bool reported = settleFor(10000, [&] { return reports > 0; });
        for (const QMetaObject::Connection &connection : connections)
            QObject::disconnect(connection);
        return reported;
    }
    /// Where a position stands in the window for the camera the page reported (north up).
    QPoint screenPoint(double latitude, double longitude) const
    {
        const map::MapCamera camera = model->map()->controller()->camera();
        const double scale = 512 * std::pow(2.0, camera.zoom);
        const auto x = [&](double lon) { return (lon + 180) / 360 * scale; };
        const auto y = [&](double lat) {
            const double radians = lat * std::numbers::pi / 180;
            return (1 - std::log(std::tan(std::numbers::pi / 4 + radians / 2)) / std::numbers::pi) / 2
                * scale;
        };
        return QPoint(int(std::lround(640 + x(longitude) - x(camera.longitude))),
            int(std::lround(400 + y(latitude) - y(camera.latitude))));
    }
    QVariant script(const QString &source, QQuickItem *web = nullptr)
    {
        if (!web)
            web = root->findChild<QQuickItem *>(QStringLiteral("mapWebView"));
        ScriptAnswer answer;
        const QJSValue callback
            = engine.evaluate(QStringLiteral("(function (o) { return function (r) { o.take(r); }; })"))
                  .call({engine.newQObject(&answer)});
        QQmlEngine::setObjectOwnership(&answer, QQmlEngine::CppOwnership);
        QMetaObject::invokeMethod(web, "runJavaScript", Q_ARG(QString, source), Q_ARG(QJSValue, callback));
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.answered; }, 10000));
        return answer.result;
    }
    std::optional<QString> selected()
    {
        return container.read(devices::globalDeviceSelectedControllerProvider).imei;
    }

    state::Subscription customerWatch;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
    dashboard::DeviceMapModel *model = nullptr;
};

TEST_F(DeviceMapViewTest, hubDevices_clickSelectsMarkupAsTextAndNothingBeyondLoopback)
{
    ASSERT_TRUE(open());
    // The first fit has shown every marker; a click on the Turkish name's marker selects it.
    settleFor(3000, [] { return false; });
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            clickAndAwaitReport(screenPoint(41.045, 29.010));
            return settleFor(300, [&] { return selected() == kTurkishImei; });
        },
        30000));

    // The markup name's device drawn apart above the clusters: its name is canvas text.
    container.notifier(devices::globalDeviceSelectedControllerProvider).select(std::nullopt, kMarkupImei);
    settleFor(3000, [] { return false; });
    EXPECT_GE(script(QStringLiteral("document.querySelectorAll('.tolvex-marker').length")).toInt(), 1);
    EXPECT_EQ(script(QStringLiteral("document.querySelectorAll('img, b').length")).toInt(), 0)
        << "the name's markup made no elements";
    window.grabWindow().save(QStringLiteral("/tmp/tolvex_device_map_view.png"));

    // Every address the page loaded is its own or the hub's.
    const QStringList loaded = script(
        QStringLiteral("performance.getEntriesByType('resource').map((e) => e.name).concat([location.href])"))
                                   .toStringList();
    ASSERT_FALSE(loaded.isEmpty());
    for (const QString &address : loaded) {
        const QUrl url(address);
        EXPECT_TRUE(url.scheme() == QLatin1String("tolvex-map") || url.host() == QLatin1String("127.0.0.1"))
            << address.toStdString();
        EXPECT_NE(url.port(), 9) << "the markup's image was never asked for";
    }
    bool tiles = false;
    for (const testhub::RecordedRequest &request : hub.requests())
        tiles = tiles || request.path.startsWith(QStringLiteral("/map/tiles/"));
    EXPECT_TRUE(tiles);
}

TEST_F(DeviceMapViewTest, sameSpotCluster_opensInPlaceAndItsMarkersSelect)
{
    ASSERT_TRUE(open());
    settleFor(3000, [] { return false; });
    window.grabWindow().save(shotPath(QStringLiteral("map_clusters")));

    // Three devices at one spot: a tap opens their cluster where it stands (a cluster that
    // zooming can split zooms in first, outlined meanwhile).
    bool tapSaved = false;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            clickAndAwaitReport(screenPoint(41.02, 29.02));
            if (!tapSaved) {
                window.grabWindow().save(shotPath(QStringLiteral("map_cluster_tapped")));
                tapSaved = true;
            }
            settleFor(1200, [] { return false; });
            return script(QStringLiteral("document.querySelectorAll('.tolvex-spread').length")).toInt() == 3;
        },
        20000));
    window.grabWindow().save(shotPath(QStringLiteral("map_cluster_spread")));

    // The first of them stands on top, 128 px above the cluster.
    QTest::mouseClick(&window, Qt::LeftButton, {}, screenPoint(41.02, 29.02) - QPoint(0, 128));
    EXPECT_TRUE(settleFor(5000, [&] { return selected() == kSameSpotImei; }));
    settleFor(1500, [] { return false; });
    EXPECT_EQ(script(QStringLiteral("document.querySelectorAll('.tolvex-spread').length")).toInt(), 0)
        << "a marker leaving the cluster closes it";
}

TEST_F(DeviceMapViewTest, dashboardCard_miniMapOnePageJumpedPerDevice_inEveryLanguage)
{
    const LocaleId locales[] = {{"en", std::nullopt, "US"}, {"tr", std::nullopt, std::nullopt}, {"zh", std::nullopt, "CN"}};
    const char *names[] = {"en-US", "tr", "zh-CN"};
    for (int i = 0; i < 3; ++i) {
        S::load(locales[i]);
        container.notifier(devices::globalDeviceSelectedControllerProvider).select(std::nullopt, kChineseImei);
        ASSERT_TRUE(open(kDashboardScene));
        dashboard::DeviceMiniMapModel *mini = nullptr;
        ASSERT_TRUE(settleFor(kLoadWaitMs, [&] {
            mini = root->findChild<dashboard::DeviceMiniMapModel *>();
            return mini && mini->map()->loaded();
        }));
        const auto standsOn = [&](double latitude, double longitude) {
            const map::MapCamera camera = mini->map()->controller()->camera();
            return std::abs(camera.latitude - latitude) < 1e-4 && std::abs(camera.longitude - longitude) < 1e-4
                && std::abs(camera.zoom - 15) < 1e-6;
        };
        EXPECT_TRUE(settleFor(10000, [&] { return standsOn(40.995, 29.06); }));
        settleFor(2500, [] { return false; });
        window.grabWindow().save(shotPath(QStringLiteral("dashboard_card_mini_map_") + QLatin1String(names[i])));

        // Another device moves the same mini map: still one web view per place.
        container.notifier(devices::globalDeviceSelectedControllerProvider).select(std::nullopt, kTurkishImei);
        EXPECT_TRUE(settleFor(10000, [&] { return standsOn(41.045, 29.01); }));
        const auto views = root->findChildren<QQuickItem *>(QStringLiteral("mapWebView"));
        EXPECT_EQ(views.size(), 2) << "the dashboard's map and the panel's mini map";
        root.reset();
        container.notifier(devices::globalDeviceSelectedControllerProvider).select(std::nullopt, std::nullopt);
        settleFor(200, [] { return false; });
    }
    S::load(LocaleId {"en", std::nullopt, "US"});
}

TEST_F(DeviceMapViewTest, hoverCards_shareOneMiniMapOnTheirDeviceAndItsTapSelects)
{
    QQmlComponent component(&engine);
    component.setData(kRowsScene, QUrl(QStringLiteral("qrc:/device_map_view_test/Rows.qml")));
    root.reset(qobject_cast<QQuickItem *>(component.create()));
    ASSERT_TRUE(root) << component.errorString().toStdString();
    window.resize(1280, 800);
    root->setParentItem(window.contentItem());
    window.show();
    // List rows belong to their view's model, not to an object parent: walk the drawn items.
    const std::function<QQuickItem *(QQuickItem *, const QString &)> find = [&](QQuickItem *item, const QString &imei) {
        if (item->property("hasImei").toBool() && item->property("imei").toString() == imei)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = find(child, imei))
                return found;
        return static_cast<QQuickItem *>(nullptr);
    };
    const auto rowOf = [&](const QString &imei) { return find(root.get(), imei); };
    ASSERT_TRUE(settleFor(kLoadWaitMs, [&] { return rowOf(kChineseImei) && rowOf(kTurkishImei); }));

    dashboard::DeviceMiniMapModel *mini = nullptr;
    const auto hoverUntilShown = [&](const QString &imei, double latitude, double longitude) {
        QQuickItem *row = rowOf(imei);
        QTest::mouseMove(&window, row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
        return settleFor(kLoadWaitMs, [&] {
            mini = root->findChild<dashboard::DeviceMiniMapModel *>();
            if (!mini || !mini->map()->loaded() || !mini->active())
                return false;
            const map::MapCamera camera = mini->map()->controller()->camera();
            return std::abs(camera.latitude - latitude) < 1e-4 && std::abs(camera.longitude - longitude) < 1e-4;
        });
    };
    ASSERT_TRUE(hoverUntilShown(kChineseImei, 40.995, 29.06));
    settleFor(2500, [] { return false; });
    window.grabWindow().save(shotPath(QStringLiteral("hover_card_mini_map_en-US")));

    // Another row's card takes the same map, moved onto its device.
    ASSERT_TRUE(hoverUntilShown(kTurkishImei, 41.045, 29.01));
    EXPECT_EQ(root->findChildren<QQuickItem *>(QStringLiteral("mapWebView")).size(), 1)
        << "one web view for every hover card";

    // A tap on the mini map selects its device.
    auto *tap = root->findChild<QQuickItem *>(QStringLiteral("miniMapTap"));
    ASSERT_TRUE(tap);
    QTest::mouseClick(&window, Qt::LeftButton, {}, tap->mapToScene(QPointF(tap->width() / 2, tap->height() / 2)).toPoint());
    EXPECT_TRUE(settleFor(5000, [&] { return selected() == kTurkishImei; }));
}

/// The application's root view, signed in on the map customer, on the dashboard with its real map.
class DashboardRootViewTest : public DeviceMapViewTest
{
protected:
    void SetUp() override
    {
        DeviceMapViewTest::SetUp();
        container.overrideWithValue(settings::preferenceStoreProvider,
            std::shared_ptr<settings::PreferenceStore>(std::make_shared<settings::SettingsPreferenceStore>(
                preferences.filePath("preferences.ini"))));
        shared = std::shared_ptr<state::Container>(&container, [](state::Container *) {});
        ASSERT_TRUE(harness::showRootView(view, shared, QStringLiteral(TOLVEX_ROOT_VIEW), QSize(1280, 800),
            hub.origin().resolved(QUrl(QStringLiteral("/map/styles/liberty")))));
    }
    static bool isA(QQuickItem *item, const char *className)
    {
        return QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String(className));
    }
    /// The first visible item below item for which matches holds, depth first, never inside a web
    /// view: the web engine makes and drops the items in there by itself.
    static QQuickItem *findItem(QQuickItem *item, const std::function<bool(QQuickItem *)> &matches)
    {
        if (!item || !item->isVisible())
            return nullptr;
        if (matches(item))
            return item;
        if (item->inherits("QQuickWebEngineView"))
            return nullptr;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = findItem(child, matches))
                return found;
        }
        return nullptr;
    }
    QQuickItem *firstOf(const char *className)
    {
        return findItem(view.contentItem(), [className](QQuickItem *item) { return isA(item, className); });
    }
    /// The selected device's card in the dashboard's panel.
    QQuickItem *panelCard()
    {
        QQuickItem *panel = findItem(view.contentItem(),
            [](QQuickItem *item) { return item->objectName() == QLatin1String("devicePanel"); });
        return panel ? findItem(panel, [](QQuickItem *item) { return isA(item, "DeviceCard"); }) : nullptr;
    }
    QQuickItem *shownMenuItem(const QString &text = QString())
    {
        return findItem(view.contentItem(), [&text](QQuickItem *item) {
            return item->inherits("QQuickMenuItem")
                && (text.isEmpty() || item->property("text").toString() == text);
        });
    }
    /// The dashboard map's model, once the map is made.
    dashboard::DeviceMapModel *mapModel()
    {
        dashboard::DeviceMapModel *found = nullptr;
        findItem(view.contentItem(), [&found](QQuickItem *item) {
            found = item->findChild<dashboard::DeviceMapModel *>(QString(), Qt::FindDirectChildrenOnly);
            return found != nullptr;
        });
        return found;
    }
    /// Opens the status chip's menu and picks the entry of status.
    void chooseStatus(devices::DeviceStatus status)
    {
        QPointer<QQuickItem> chip = firstOf("DeviceStatusPicker");
        ASSERT_TRUE(chip);
        QTest::mouseMove(&view, chip->mapToScene(QPointF(chip->width() / 2, chip->height() / 2)).toPoint());
        ASSERT_TRUE(harness::click(chip));
        const QString label = devices::deviceStatusLabel(status);
        ASSERT_TRUE(settleFor(5000, [&] { return shownMenuItem(label) != nullptr; }));
        ASSERT_TRUE(harness::click(shownMenuItem(label)));
        ASSERT_TRUE(settleFor(5000, [&] { return shownMenuItem() == nullptr; }));
    }

    QTemporaryDir preferences;
    std::shared_ptr<state::Container> shared;
    QQuickView view;
};

// The map clears the selection when the status filter changes; choosing the status that is
// already chosen changes nothing, so the device and its card stay.
TEST_F(DashboardRootViewTest, statusChosenAgain_keepsTheSelectedDeviceAndItsCard)
{
    ASSERT_TRUE(settleFor(kLoadWaitMs, [&] { return mapModel() && mapModel()->map()->loaded(); }))
        << "the dashboard has its map";
    container.notifier(devices::globalDeviceSelectedControllerProvider).select(std::nullopt, kTurkishImei);
    ASSERT_TRUE(settleFor(15000, [&] { return panelCard() != nullptr; }));

    ASSERT_NO_FATAL_FAILURE(chooseStatus(devices::DeviceStatus::all));
    settleFor(1000, [] { return false; });
    EXPECT_EQ(selected(), kTurkishImei) << "the selection was cleared";
    EXPECT_NE(panelCard(), nullptr) << "the card went";
    view.grabWindow().save(shotPath(QStringLiteral("dashboard_status_chosen_again")));

    // Another status still clears it.
    ASSERT_NO_FATAL_FAILURE(chooseStatus(devices::DeviceStatus::online));
    EXPECT_TRUE(settleFor(5000, [&] { return selected() == std::nullopt; }));
}

} // namespace

#include "device_map_view_test.moc"
