#include "features/customers/application/selected_customer.h"
#include "features/devices/application/device_records.h"
#include "features/devices/application/device_selection.h"
#include "features/settings/application/app_locale.h"
#include "features/settings/application/preference_store.h"
#include "root_view_harness.h"
#include "src/features/authentication/session_fixture.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>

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

    void signIn()
    {
        ASSERT_TRUE(waitFor([&] { return firstOf("QQuickTextInput") != nullptr; }));
        type(findItem(view(), [](QQuickItem *item) { return item->inherits("QQuickTextInput"); }), "demo");
        int seen = 0;
        type(findItem(view(), [&](QQuickItem *item) { return item->inherits("QQuickTextInput") && seen++ == 1; }),
            "demo1234");
        QTest::keyClick(&window, Qt::Key_Return);
    }
    QPoint middleOf(QQuickItem *item) const
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    testhub::TestHub hub;
    std::shared_ptr<auth::MemoryTokenStore> store = std::make_shared<auth::MemoryTokenStore>();
    harness::RootViewContainer root;
    QQuickView window;
};

TEST_P(FleetViewsFlowTest, treeCardCustomersAndSearch_asAnOperatorWould)
{
    signIn();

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

// A refresh of the shadows lands while the operator has scrolled the tree, opened a device's
// channels and pinned another device's card: all three stay as they were.
TEST_P(FleetViewsFlowTest, refresh_scrolledExpandedAndPinned_keepsAllThree)
{
    if (QLatin1String(GetParam()) != QLatin1String("en_US"))
        GTEST_SKIP() << "the rule does not depend on the language";
    signIn();
    ASSERT_TRUE(waitFor([&] { return firstOf("DeviceItem") != nullptr; }));
    // "Bosphorus Logistics": more devices than the panel shows.
    hub::ApiCustomerVo big;
    big.id = QStringLiteral("C0003");
    root.container->notifier(customers::selectedCustomerProvider).select(big, {QStringLiteral("C0001"), *big.id});
    // Another customer's rows come in a new list, after the loading view.
    QQuickItem *list = nullptr;
    ASSERT_TRUE(waitFor([&] {
        QQuickItem *tree = firstOf("DeviceTree");
        list = tree ? findItem(tree, [](QQuickItem *item) { return item->inherits("QQuickListView"); }) : nullptr;
        return list && list->property("contentHeight").toReal() > list->height() + 400;
    })) << "the customer's devices fill more than the panel";
    QTest::qWait(500);
    list->setProperty("contentY", list->property("originY").toReal() + 300);
    QTest::qWait(200);
    const qreal scrolled = list->property("contentY").toReal();

    // The rows now in view, top first.
    const auto rowsInView = [&] {
        QList<QQuickItem *> rows;
        findItem(list, [&](QQuickItem *item) {
            if (QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String("DeviceItem"))
                && item->isVisible()) {
                const qreal top = item->mapToItem(list, QPointF()).y();
                if (top >= 0 && top + item->height() <= list->height())
                    rows.append(item);
            }
            return false;
        });
        std::sort(rows.begin(), rows.end(), [&](QQuickItem *a, QQuickItem *b) {
            return a->mapToItem(list, QPointF()).y() < b->mapToItem(list, QPointF()).y();
        });
        return rows;
    };
    QList<QQuickItem *> rows = rowsInView();
    ASSERT_GE(rows.size(), 3);
    const QString expanded = rows.first()->property("imei").toString();
    ASSERT_TRUE(click(rows.first()));
    ASSERT_TRUE(waitFor([&] { return firstOf("ChannelItem") != nullptr; })) << "the row opens its channels";
    QTest::qWait(300);

    rows = rowsInView();
    QQuickItem *pinnedRow = rows.last();
    const QString pinned = pinnedRow->property("imei").toString();
    ASSERT_NE(pinned, expanded);
    QQuickItem *avatar = findItem(pinnedRow, [](QQuickItem *item) {
        return QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String("DeviceAvatar"));
    });
    ASSERT_TRUE(avatar);
    ASSERT_TRUE(click(avatar));
    ASSERT_TRUE(waitFor([&] { return firstOf("DeviceCard") != nullptr; })) << "pressing the avatar pins the card";
    QTest::mouseMove(&window, QPoint(1200, 80));
    QTest::qWait(300);
    ASSERT_TRUE(firstOf("DeviceCard")) << "a pinned card stays when the pointer leaves";
    const qreal before = list->property("contentY").toReal();

    const int shadows = requests(QStringLiteral("/gps/v2/openapi/device/shadow/customer"));
    const QString customer = root.container->read(customers::selectedCustomerProvider).customerId;
    root.container->invalidate(devices::deviceShadowsProvider(customer));
    ASSERT_TRUE(waitFor([&] { return requests(QStringLiteral("/gps/v2/openapi/device/shadow/customer")) > shadows; }));
    QTest::qWait(800);

    EXPECT_TRUE(firstOf("DeviceCard")) << "the pinned card stays open";
    EXPECT_EQ(list->property("contentY").toReal(), before) << "the scroll position stays";
    EXPECT_GT(before, scrolled - 1);
    EXPECT_TRUE(firstOf("ChannelItem")) << "the opened device stays open";
    EXPECT_TRUE(findItem(list, [&](QQuickItem *item) {
        return QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String("DeviceItem"))
            && item->property("imei").toString() == pinned;
    }));
}

INSTANTIATE_TEST_SUITE_P(Languages, FleetViewsFlowTest, ::testing::Values("en_US", "tr", "zh_CN"));

} // namespace
