#include "features/devices/application/device_selection.h"
#include "features/settings/application/app_locale.h"
#include "features/settings/application/preference_store.h"
#include "root_view_harness.h"
#include "src/features/authentication/session_fixture.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace tolvex;
using harness::click;
using harness::findItem;
using harness::findText;
using harness::showsText;

namespace {

const QString kExpandInfo = QStringLiteral("/gps/v2/openapi/device/expand/info");
const QString kLiveVideo = QStringLiteral("/gps/v2/openapi/video/live");

/// The signed-in shell against a local hub, in one of the catalogue's languages: the device tree
/// in the side panel, a row's hover card, its channels and their preview, the customer browser
/// and the device search.
class FleetViewsFlowTest : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(hub.listen(0));
        tolvex::testing::useLocalHub(*root.container, hub, store);
        root.container->read(settings::preferenceStoreProvider)
            ->setText(QLatin1String(settings::kLocalePreferenceKey), QString::fromLatin1(GetParam()));
        ASSERT_TRUE(harness::showRootView(
            window, root.container, QStringLiteral(TOLVEX_ROOT_VIEW), QSize(1280, 760)));
    }

    QQuickItem *view() { return window.rootObject(); }
    int requests(const QString &path) const
    {
        int count = 0;
        for (const auto &request : hub.requests())
            count += request.path == path ? 1 : 0;
        return count;
    }
    bool waitFor(const std::function<bool()> &done) { return QTest::qWaitFor(done, 15'000); }
    QQuickItem *firstOf(const char *className)
    {
        return findItem(view(), [className](QQuickItem *item) {
            return QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String(className));
        });
    }
    void type(QQuickItem *field, const QString &text)
    {
        ASSERT_TRUE(click(field));
        for (const QChar character : text)
            QTest::sendKeyEvent(QTest::Click, &window, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
    void screenshot(const QString &name)
    {
        QTest::qWait(350);
        window.grabWindow().save(
            QDir(TOLVEX_SCREENSHOT_DIR)
                .filePath(name + QLatin1Char('_') + QString::fromLatin1(GetParam()) + ".png"));
    }

    testhub::TestHub hub;
    std::shared_ptr<auth::MemoryTokenStore> store = std::make_shared<auth::MemoryTokenStore>();
    harness::RootViewContainer root;
    QQuickView window;
};

TEST_P(FleetViewsFlowTest, treeCardCustomersAndSearch_asAnOperatorWould)
{
    ASSERT_TRUE(waitFor([&] { return firstOf("QQuickTextInput") != nullptr; }));
    type(findItem(view(), [](QQuickItem *item) { return item->inherits("QQuickTextInput"); }), "demo");
    int seen = 0;
    type(findItem(view(), [&](QQuickItem *item) { return item->inherits("QQuickTextInput") && seen++ == 1; }),
        "demo1234");
    QTest::keyClick(&window, Qt::Key_Return);

    ASSERT_TRUE(waitFor([&] { return firstOf("DeviceItem") != nullptr; }))
        << "the side panel lists the devices";
    QQuickItem *row = firstOf("DeviceItem");
    const QPoint middle = row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint();
    QTest::mouseMove(&window, middle);
    EXPECT_TRUE(waitFor([&] { return firstOf("DeviceCard") != nullptr; }))
        << "resting on a row shows its card";
    screenshot(QStringLiteral("tree_hover_card"));
    QTest::mouseMove(&window, QPoint(1200, 700));
    EXPECT_TRUE(waitFor([&] { return firstOf("DeviceCard") == nullptr; })) << "leaving the row closes it";
    EXPECT_EQ(requests(kExpandInfo), 0) << "collapsed rows ask for no channels";

    // Tapping the row opens its channel list; resting on a channel shows its preview, which
    // opens no stream for a channel outside the live grid.
    ASSERT_TRUE(click(firstOf("DeviceItem")));
    ASSERT_TRUE(waitFor([&] { return firstOf("ChannelItem") != nullptr; })) << "the row opens its channels";
    QQuickItem *channel = firstOf("ChannelItem");
    QTest::mouseMove(&window, channel->mapToScene(QPointF(channel->width() / 2, channel->height() / 2)).toPoint());
    ASSERT_TRUE(waitFor([&] { return firstOf("ChannelLivePlayerCard") != nullptr; }));
    screenshot(QStringLiteral("tree_channels_preview"));
    EXPECT_EQ(requests(kLiveVideo), 0) << "a preview of a channel outside the grid opens no stream";
    QTest::mouseMove(&window, QPoint(1200, 700));
    EXPECT_TRUE(waitFor([&] { return firstOf("ChannelLivePlayerCard") == nullptr; }));

    click(firstOf("DeviceSearchBar"));
    ASSERT_TRUE(waitFor([&] { return firstOf("DeviceSearchScreen") != nullptr; }));
    screenshot(QStringLiteral("search_empty"));
    QTest::keyClick(&window, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return firstOf("DeviceSearchScreen") == nullptr; })) << "Escape closes the dialog";
    click(firstOf("DeviceSearchBar"));
    ASSERT_TRUE(waitFor([&] { return firstOf("DeviceSearchScreen") != nullptr; }));
    QTest::qWait(300);
    QTest::sendKeyEvent(QTest::Click, &window, Qt::Key_unknown, QStringLiteral("8"), Qt::NoModifier);
    EXPECT_TRUE(waitFor([&] {
        QQuickItem *search = firstOf("DeviceSearchScreen");
        return search && findItem(search, [](QQuickItem *item) {
            return QString::fromLatin1(item->metaObject()->className()).startsWith("DeviceItem");
        });
    }));
    screenshot(QStringLiteral("search_results"));
    QQuickItem *result = findItem(firstOf("DeviceSearchScreen"), [](QQuickItem *item) {
        return QString::fromLatin1(item->metaObject()->className()).startsWith("DeviceItem");
    });
    const QString picked = result->property("imei").toString();
    click(result);
    ASSERT_TRUE(waitFor([&] { return firstOf("DeviceSearchScreen") == nullptr; }))
        << "a pick closes the dialog";
    EXPECT_EQ(root.container->read(devices::globalDeviceSelectedControllerProvider).imei, picked);
    QTest::qWait(400);

    // The first section of the rail is the customer browser.
    QQuickItem *rail = findItem(view(), [](QQuickItem *item) {
        return QString::fromLatin1(item->metaObject()->className()).startsWith("NavRailItemButton")
            && item->property("codePoint").toInt() != 0 && !item->property("selected").toBool()
            && item->mapToScene(QPointF()).y() < 130;
    });
    ASSERT_TRUE(click(rail));
    const bool shown = waitFor([&] { return firstOf("CustomerMillerTile") != nullptr; });
    screenshot(QStringLiteral("customers"));
    ASSERT_TRUE(shown);
}

INSTANTIATE_TEST_SUITE_P(Languages, FleetViewsFlowTest, ::testing::Values("en_US", "tr", "zh_CN"));

} // namespace
