#include "features/customers/application/selected_customer.h"
#include "features/dashboard/application/map_style_provider.h"
#include "features/dashboard/presentation/manager/device_map_model.h"
#include "features/devices/application/device_selection.h"
#include "src/features/devices/fleet_fixture.h"

#include <gtest/gtest.h>

#include <QJSEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <cmath>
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

    /// Shows the map and waits until its style is drawn and its markers are sent.
    bool open()
    {
        QQmlComponent component(&engine);
        component.setData(kScene, QUrl(QStringLiteral("qrc:/device_map_view_test/Scene.qml")));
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
    QVariant script(const QString &source)
    {
        auto *web = root->findChild<QQuickItem *>(QStringLiteral("mapWebView"));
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
    QObject probe;
    bool connected = false;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (!connected && root) {
                if (auto *m = root->findChild<dashboard::DeviceMapModel *>()) {
                    QObject::connect(m->map()->bridge(), &map::MapBridge::command, &probe,
                        [](const QString &t) { qWarning() << "CMD" << t.left(300); });
                    connected = true;
                }
            }
            return true;
        },
        10));
    ASSERT_TRUE(open());
    // The first fit has shown every marker; a click on the Turkish name's marker selects it.
    settleFor(3000, [] { return false; });
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QTest::mouseClick(&window, Qt::LeftButton, {}, screenPoint(41.045, 29.010));
            settleFor(300, [] { return false; });
            return selected() == kTurkishImei;
        },
        15000));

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

} // namespace

#include "device_map_view_test.moc"
