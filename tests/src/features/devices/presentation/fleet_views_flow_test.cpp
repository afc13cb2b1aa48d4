#include "core/widgets/pull_refresh.h"
#include "features/customers/application/selected_customer.h"
#include "features/customers/domain/customer_type.h"
#include "features/devices/application/device_records.h"
#include "features/devices/application/device_selection.h"
#include "features/live/application/live_channel_selection.h"
#include "features/settings/application/app_locale.h"
#include "features/settings/application/preference_store.h"
#include "root_view_harness.h"
#include "src/features/authentication/session_fixture.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QWheelEvent>

#include <algorithm>

using namespace tolvex;
using harness::click;
using harness::findItem;
using harness::findText;
using harness::showsText;

namespace {

const QString kExpandInfo = QStringLiteral("/gps/v2/openapi/device/expand/info");
const QString kLiveVideo = QStringLiteral("/gps/v2/openapi/video/live");
/// An offline device of the first customer whose shadow carries all ten stats of the card.
const QString kFullDevice = QStringLiteral("862030000041024");

/// The signed-in shell against a local hub, in one of the catalogue's languages: the device tree
/// in the side panel, a row's hover card, its channels and their preview, the customer browser
/// and the device search.
class FleetViewsFlowTest : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        clock.start();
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
        typeKeys(text);
    }
    /// Types text into whatever has the keyboard.
    void typeKeys(const QString &text)
    {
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
    /// Turns the mouse wheel over at by notches (negative: towards the user, scrolling down).
    void wheel(QPoint at, int notches)
    {
        QWheelEvent event(at, window.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        // A wheel's turns carry their time, as the platform's do: a flickable takes turns of
        // one same time for a single one and stops after the first.
        event.setTimestamp(quint64(clock.elapsed()) + 1);
        QGuiApplication::sendEvent(&window, &event);
    }
    static bool isA(QQuickItem *item, const char *className)
    {
        return QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String(className));
    }
    QQuickItem *named(QQuickItem *under, const char *objectName)
    {
        return findItem(under, [objectName](QQuickItem *item) { return item->objectName() == QLatin1String(objectName); });
    }
    /// The device row of imei in the side panel's tree.
    QQuickItem *treeRow(const QString &imei)
    {
        QQuickItem *tree = firstOf("DeviceTree");
        return tree ? findItem(tree, [&imei](QQuickItem *item) {
            return isA(item, "DeviceItem") && item->property("imei").toString() == imei;
        })
                    : nullptr;
    }
    /// The stat card titled title under card.
    static QQuickItem *statCard(QQuickItem *card, const QString &title)
    {
        return findItem(card, [&title](QQuickItem *item) {
            return isA(item, "Stat") && item->property("title").toString() == title
                && item->property("value").isValid();
        });
    }
    /// The device card a tree row shows beside it (the dashboard's panel holds a card of its own).
    QQuickItem *hoverCard()
    {
        return findItem(view(), [](QQuickItem *item) { return isA(item, "DeviceCard") && !within(item, "devicePanel"); });
    }
    /// The rail's section button labelled label.
    QQuickItem *railItem(const QString &label)
    {
        return findItem(view(), [&label](QQuickItem *item) {
            return isA(item, "NavRailItemButton") && item->property("label").toString() == label;
        });
    }
    /// The menu entries shown (a menu lies in the window's overlay).
    QQuickItem *shownMenuItem(const QString &text = QString())
    {
        return findItem(window.contentItem(), [&text](QQuickItem *item) {
            return item->inherits("QQuickMenuItem") && item->isVisible()
                && (text.isEmpty() || item->property("text").toString() == text);
        });
    }
    /// The item that takes a press at point: the topmost visible, enabled one there that accepts
    /// mouse buttons; null where nothing does.
    static QQuickItem *pressTakerAt(QQuickItem *item, QPointF point)
    {
        if (!item->isVisible() || !item->isEnabled())
            return nullptr;
        QList<QQuickItem *> children = item->childItems();
        std::stable_sort(children.begin(), children.end(), [](QQuickItem *a, QQuickItem *b) { return a->z() < b->z(); });
        for (auto child = children.crbegin(); child != children.crend(); ++child) {
            if (QQuickItem *found = pressTakerAt(*child, point))
                return found;
        }
        const bool takes = item->acceptedMouseButtons() != Qt::NoButton && item->contains(item->mapFromScene(point));
        return takes ? item : nullptr;
    }
    static bool within(QQuickItem *item, const char *className)
    {
        for (; item; item = item->parentItem()) {
            if (isA(item, className) || item->objectName() == QLatin1String(className))
                return true;
        }
        return false;
    }
    /// The texts of the language the test runs in (or was switched to).
    static const S &texts() { return *S::current(); }
    /// Turns the wheel over the card's stat area until its last stat, "Voltage", is in full view.
    void wheelToLastStat(QQuickItem *card)
    {
        QPointer<QQuickItem> stats = named(card, "deviceCardStats");
        ASSERT_TRUE(stats);
        QPointer<QQuickItem> voltage = statCard(stats, texts().deviceVoltage());
        ASSERT_TRUE(voltage) << "all ten stats are built";
        const auto hiddenBelow = [&] {
            return voltage->mapToItem(stats, QPointF(0, voltage->height())).y() - stats->height();
        };
        ASSERT_GT(hiddenBelow(), 0) << "the card holds more than it shows";
        const QPoint at = middleOf(stats);
        QTest::mouseMove(&window, at);
        for (int turn = 0; turn < 40 && stats && voltage && hiddenBelow() > 0.5; ++turn) {
            wheel(at, -1);
            QTest::qWait(60);
        }
        ASSERT_TRUE(stats && voltage) << "the card stays while it scrolls";
        EXPECT_LE(hiddenBelow(), 0.5) << "the wheel reaches the last stat";
        EXPECT_GT(stats->property("contentY").toReal(), 0);
    }

    /// What assistive technology calls item.
    static QString accessibleName(QQuickItem *item)
    {
        QAccessibleInterface *accessible = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        return accessible ? accessible->text(QAccessible::Name) : QString();
    }
    QQuickItem *focused() const { return window.activeFocusItem(); }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&window, key, modifiers);
        QTest::qWait(60);
    }
    /// Presses Tab (Shift+Tab backwards) until the focused item is one that arrived says, at
    /// most max times; every control passed on the way must have a name.
    ::testing::AssertionResult tabUntil(
        const std::function<bool(QQuickItem *)> &arrived, int max = 60, bool backwards = false)
    {
        for (int press = 0; press < max; ++press) {
            QTest::keyClick(&window, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
            QTest::qWait(40);
            QQuickItem *item = focused();
            if (!item)
                return ::testing::AssertionFailure() << "Tab left the focus nowhere";
            if (accessibleName(item).isEmpty())
                return ::testing::AssertionFailure()
                    << "a Tab stop without a name: " << item->metaObject()->className();
            if (arrived(item))
                return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "not reached in " << max << " Tabs";
    }
    /// The names of the stops of one Tab round, until a stop comes again (at most max).
    QStringList tabRound(int max = 120)
    {
        QStringList names;
        QList<QQuickItem *> seen;
        for (int press = 0; press < max; ++press) {
            QTest::keyClick(&window, Qt::Key_Tab);
            QTest::qWait(30);
            QQuickItem *item = focused();
            if (!item || seen.contains(item))
                break;
            seen.append(item);
            const QString name = accessibleName(item);
            names.append(name.isEmpty()
                    ? QStringLiteral("<unnamed %1>").arg(QString::fromLatin1(item->metaObject()->className()))
                    : name);
        }
        return names;
    }
    /// Signs in by the keyboard alone: the form opens with its first field focused.
    void signInByKeyboard()
    {
        ASSERT_TRUE(waitFor([&] { return accessibleName(focused()) == QStringLiteral("Username"); }));
        typeKeys(QStringLiteral("demo"));
        press(Qt::Key_Tab);
        ASSERT_EQ(accessibleName(focused()), QStringLiteral("Password"));
        typeKeys(QStringLiteral("demo1234"));
        press(Qt::Key_Return);
    }
    /// The tree row (a device's or a channel's) that its keyboard is on.
    QQuickItem *currentTreeRow(const char *className)
    {
        QQuickItem *tree = firstOf("DeviceTree");
        return tree ? findItem(tree,
                   [className](QQuickItem *item) {
                       return isA(item, className) && item->property("current").toBool();
                   })
                    : nullptr;
    }
    /// The device rows of the tree, top first.
    QList<QQuickItem *> treeRows()
    {
        QList<QQuickItem *> rows;
        QQuickItem *tree = firstOf("DeviceTree");
        findItem(tree, [&](QQuickItem *item) {
            if (isA(item, "DeviceItem"))
                rows.append(item);
            return false;
        });
        std::sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
        });
        return rows;
    }
    static bool isTreeList(QQuickItem *item)
    {
        return item->inherits("QQuickListView") && within(item, "DeviceTree");
    }

    QElapsedTimer clock;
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
    EXPECT_TRUE(waitFor([&] { return hoverCard() != nullptr; }))
        << "resting on a row shows its card";
    screenshot(QStringLiteral("tree_hover_card"));
    QTest::mouseMove(&window, QPoint(1200, 700));
    EXPECT_TRUE(waitFor([&] { return hoverCard() == nullptr; })) << "leaving the row closes it";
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
    signIn();
    ASSERT_TRUE(waitFor([&] { return firstOf("DeviceItem") != nullptr; }));
    // "Bosphorus Logistics": more devices than the panel shows.
    hub::ApiCustomerVo big;
    big.id = QStringLiteral("C0003");
    root.container->notifier(customers::selectedCustomerProvider).select(big, {QStringLiteral("C0001"), *big.id});
    // Another customer's rows come after the loading view; the list showing them then stays for
    // as long as the customer does (held weakly: its going would show here as a null).
    QPointer<QQuickItem> list;
    ASSERT_TRUE(waitFor([&] {
        QQuickItem *tree = firstOf("DeviceTree");
        list = tree ? findItem(tree, [](QQuickItem *item) { return item->inherits("QQuickListView"); }) : nullptr;
        return list && list->property("contentHeight").toReal() > list->height() + 400;
    })) << "the customer's devices fill more than the panel";
    QTest::qWait(500);
    ASSERT_TRUE(list) << "the list showing the customer's rows is kept, with the operator's scroll";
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
    ASSERT_TRUE(waitFor([&] { return hoverCard() != nullptr; })) << "pressing the avatar pins the card";
    QTest::mouseMove(&window, QPoint(1200, 80));
    QTest::qWait(300);
    ASSERT_TRUE(hoverCard()) << "a pinned card stays when the pointer leaves";
    const qreal before = list->property("contentY").toReal();

    const int shadows = requests(QStringLiteral("/gps/v2/openapi/device/shadow/customer"));
    const QString customer = root.container->read(customers::selectedCustomerProvider).customerId;
    root.container->invalidate(devices::deviceShadowsProvider(customer));
    ASSERT_TRUE(waitFor([&] { return requests(QStringLiteral("/gps/v2/openapi/device/shadow/customer")) > shadows; }));
    QTest::qWait(800);

    EXPECT_TRUE(hoverCard()) << "the pinned card stays open";
    ASSERT_TRUE(list) << "the refresh keeps the list";
    EXPECT_EQ(list->property("contentY").toReal(), before) << "the scroll position stays";
    EXPECT_GT(before, scrolled - 1);
    EXPECT_TRUE(firstOf("ChannelItem")) << "the opened device stays open";
    EXPECT_TRUE(findItem(list, [&](QQuickItem *item) {
        return QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String("DeviceItem"))
            && item->property("imei").toString() == pinned;
    }));
}

// Pulled at its top by the ways a desktop user scrolls, the tree fetches its devices again: the
// indicator spins while the hub holds the answer, the rows stay in the same list meanwhile, and
// the indicator goes when the answer is in.
TEST_P(FleetViewsFlowTest, pullToRefresh_wheelAndTouchpadAtTheTop_spinsAndFetchesTheDevicesAgain)
{
    const QString deviceList = QStringLiteral("/gps/v2/openapi/device/list");
    struct Push
    {
        const char *name;
        Qt::ScrollPhase phase;
        QPoint pixelDelta;
        QPoint angleDelta;
        int turns;
    };
    // Upwards turns: a wheel's notches, and a touchpad's stream of small pixel steps.
    const Push pushes[] = {
        {"wheel", Qt::NoScrollPhase, QPoint(), QPoint(0, 120), 3},
        {"touchpad", Qt::ScrollUpdate, QPoint(0, 12), QPoint(0, 96), 10},
    };
    signIn();
    ASSERT_TRUE(waitFor([&] { return firstOf("DeviceItem") != nullptr; }));
    QPointer<QQuickItem> tree = firstOf("DeviceTree");
    ASSERT_TRUE(tree);
    QPointer<QQuickItem> list = findItem(tree, [](QQuickItem *item) { return item->inherits("QQuickListView"); });
    ASSERT_TRUE(list);
    // Hidden until pulled: looked up among all the list's objects.
    QPointer<QQuickItem> indicator = list->findChild<QQuickItem *>(QStringLiteral("deviceTreeRefresh"));
    ASSERT_TRUE(indicator);
    QTest::qWait(500);
    ASSERT_TRUE(list->property("atYBeginning").toBool());
    const QPoint at = middleOf(list);
    QTest::mouseMove(&window, at);

    for (const Push &push : pushes) {
        SCOPED_TRACE(push.name);
        const int lists = requests(deviceList);
        testhub::FailureRule hold;
        hold.path = deviceList;
        hold.mode = testhub::FailureMode::Delay;
        hold.delayMs = 1500;
        hub.addFailure(hold);
        EXPECT_FALSE(indicator->isVisible()) << "no mark before the pull";
        for (int turn = 0; turn < push.turns; ++turn) {
            QWheelEvent event(at, window.mapToGlobal(at), push.pixelDelta, push.angleDelta, Qt::NoButton,
                Qt::NoModifier, push.phase, false);
            event.setTimestamp(quint64(clock.elapsed()) + 1);
            QGuiApplication::sendEvent(&window, &event);
            QTest::qWait(16);
        }
        EXPECT_TRUE(waitFor([&] { return requests(deviceList) > lists; })) << "the pull fetches the devices";
        ASSERT_TRUE(indicator);
        EXPECT_TRUE(indicator->isVisible() && indicator->property("running").toBool())
            << "the mark spins while the answer is held";
        if (push.phase == Qt::NoScrollPhase)
            screenshot(QStringLiteral("tree_pull_refresh"));
        EXPECT_TRUE(firstOf("DeviceItem")) << "the rows stay meanwhile";
        EXPECT_TRUE(waitFor([&] { return indicator && !indicator->isVisible(); })) << "the mark goes with the answer";
        EXPECT_EQ(requests(deviceList), lists + 1) << "one push asks once";
        ASSERT_TRUE(list) << "the rows come into the same list";
        EXPECT_TRUE(list->property("atYBeginning").toBool());
        QTest::qWait(PullRefresh::kPauseMs + 100);
    }
}

// A card of all ten stats in a 760 px window: the hover card ends inside the window and scrolls by
// the wheel to its last stat, and so does the dashboard's panel; there a tap on "Report" flips
// that card alone.
TEST_P(FleetViewsFlowTest, deviceCard_tenStats_wheelReachesTheLastInHoverCardAndPanel)
{
    signIn();
    ASSERT_TRUE(waitFor([&] { return treeRow(kFullDevice) != nullptr; }));
    QPointer<QQuickItem> avatar = findItem(treeRow(kFullDevice), [](QQuickItem *item) { return isA(item, "DeviceAvatar"); });
    ASSERT_TRUE(click(avatar));
    ASSERT_TRUE(waitFor([&] { return hoverCard() != nullptr; })) << "pressing the avatar pins the card";
    QPointer<QQuickItem> card = hoverCard();
    QTest::qWait(300);
    ASSERT_TRUE(card);
    const QRectF box = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
    EXPECT_LE(box.bottom(), window.height() + 0.5) << "the hover card never runs past the window";
    EXPECT_GE(box.top(), -0.5);
    wheelToLastStat(card);
    screenshot(QStringLiteral("tree_hover_card_scrolled"));

    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, QPoint(1200, 700));
    ASSERT_TRUE(waitFor([&] { return hoverCard() == nullptr; })) << "a tap outside closes it";
    ASSERT_EQ(root.container->read(devices::globalDeviceSelectedControllerProvider).imei, kFullDevice);
    ASSERT_TRUE(click(railItem(texts().featureMonitor())));
    QPointer<QQuickItem> panel;
    ASSERT_TRUE(waitFor([&] {
        panel = named(view(), "devicePanel");
        return panel && statCard(panel, texts().deviceVoltage()) != nullptr;
    })) << "the dashboard shows the selected device's card";
    QTest::qWait(300);

    QPointer<QQuickItem> area = named(view(), "dashboardMapArea");
    ASSERT_TRUE(area);
    // Low on the panel, above the window's resizing edge.
    const QPoint onPanel = area->mapToScene(QPointF(160, area->height() - 16)).toPoint();
    EXPECT_TRUE(within(pressTakerAt(window.contentItem(), onPanel), "devicePanel"))
        << "a shown panel takes the presses on it";

    QPointer<QQuickItem> report = statCard(panel, texts().deviceReport());
    QPointer<QQuickItem> accUpdate = statCard(panel, texts().deviceAccUpdate());
    ASSERT_TRUE(report && accUpdate);
    const QString reportTip = report->property("toolTip").toString();
    const QStringList accTexts {accUpdate->property("value").toString(), accUpdate->property("unit").toString(),
        accUpdate->property("toolTip").toString()};
    QTest::mouseMove(&window, middleOf(report));
    ASSERT_TRUE(click(report));
    EXPECT_TRUE(waitFor([&] { return report && report->property("toolTip").toString() != reportTip; }))
        << "a tap flips the report time";
    QTest::qWait(100);
    ASSERT_TRUE(accUpdate);
    EXPECT_EQ((QStringList {accUpdate->property("value").toString(), accUpdate->property("unit").toString(),
                  accUpdate->property("toolTip").toString()}),
        accTexts)
        << "the ignition time keeps its own form";

    wheelToLastStat(panel);
    screenshot(QStringLiteral("dashboard_card_scrolled"));
}

// The status chip closes its own menu: a press while the menu is open closes it for good.
TEST_P(FleetViewsFlowTest, statusChip_pressedTwice_menuOpenThenClosed)
{
    signIn();
    ASSERT_TRUE(waitFor([&] { return firstOf("DeviceStatusPicker") != nullptr; }));
    QPointer<QQuickItem> chip = firstOf("DeviceStatusPicker");
    QTest::mouseMove(&window, middleOf(chip));
    ASSERT_TRUE(click(chip));
    ASSERT_TRUE(waitFor([&] {
        return shownMenuItem(texts().deviceStatusLabel(QStringLiteral("online"))) != nullptr;
    })) << "the first press opens it";
    screenshot(QStringLiteral("status_menu_open"));
    ASSERT_TRUE(chip);
    ASSERT_TRUE(click(chip));
    EXPECT_TRUE(waitFor([&] { return shownMenuItem() == nullptr; })) << "the second press closes it";
    QTest::qWait(400);
    EXPECT_EQ(shownMenuItem(), nullptr) << "and it does not open again";
}

// A device picked from the search while the filter leaves it out: the dashboard names it, but no
// panel covers the map, and a click where the panel would stand lands on the map.
TEST_P(FleetViewsFlowTest, filterHidesSelectedDevice_noPanelAndTheMapTakesTheClick)
{
    signIn();
    ASSERT_TRUE(waitFor([&] { return firstOf("DeviceStatusPicker") != nullptr; }));
    ASSERT_TRUE(click(firstOf("DeviceStatusPicker")));
    ASSERT_TRUE(waitFor(
        [&] { return shownMenuItem(texts().deviceStatusLabel(QStringLiteral("online"))) != nullptr; }));
    ASSERT_TRUE(click(shownMenuItem(texts().deviceStatusLabel(QStringLiteral("online")))));
    ASSERT_TRUE(waitFor([&] { return shownMenuItem() == nullptr && treeRow(kFullDevice) == nullptr; }))
        << "the offline device leaves the tree";

    ASSERT_TRUE(click(firstOf("DeviceSearchBar")));
    ASSERT_TRUE(waitFor([&] { return firstOf("DeviceSearchScreen") != nullptr; }));
    QTest::qWait(300);
    for (const QChar digit : kFullDevice)
        QTest::sendKeyEvent(QTest::Click, &window, Qt::Key_unknown, QString(digit), Qt::NoModifier);
    QPointer<QQuickItem> result;
    ASSERT_TRUE(waitFor([&] {
        QQuickItem *search = firstOf("DeviceSearchScreen");
        result = search ? findItem(search, [](QQuickItem *item) {
            return isA(item, "DeviceItem") && item->property("imei").toString() == kFullDevice;
        })
                        : nullptr;
        return result != nullptr;
    }));
    // At once: a result is pressed as soon as it shows.
    ASSERT_TRUE(click(result));
    ASSERT_TRUE(waitFor([&] { return firstOf("DeviceSearchScreen") == nullptr; }));
    ASSERT_EQ(root.container->read(devices::globalDeviceSelectedControllerProvider).imei, kFullDevice);

    ASSERT_TRUE(click(railItem(texts().featureMonitor())));
    ASSERT_TRUE(waitFor([&] {
        QQuickItem *header = named(view(), "dashboardHeader");
        return header && showsText(header, QStringLiteral("Taxi 34 11-RR-506"));
    })) << "the header still names the device";
    QTest::qWait(400);
    QPointer<QQuickItem> panel = named(view(), "devicePanel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->property("current").value<QQuickItem *>(), nullptr) << "no card";
    EXPECT_EQ(panel->width(), 0) << "and no strip";
    QPointer<QQuickItem> area = named(view(), "dashboardMapArea");
    ASSERT_TRUE(area);
    const QPoint where = area->mapToScene(QPointF(160, area->height() / 2)).toPoint();
    QQuickItem *taker = pressTakerAt(window.contentItem(), where);
    EXPECT_TRUE(!taker || within(taker, "DeviceMapConfigWrapper"))
        << "a press there goes to the map, not to " << (taker ? taker->metaObject()->className() : "");
    screenshot(QStringLiteral("dashboard_filtered_out"));
}

/// The language each run switches to: the next of the catalogue's three.
LocaleId nextLanguage(const QString &current)
{
    if (current == QLatin1String("en_US"))
        return {QStringLiteral("tr"), std::nullopt, std::nullopt};
    if (current == QLatin1String("tr"))
        return {QStringLiteral("zh"), std::nullopt, QStringLiteral("CN")};
    return {QStringLiteral("en"), std::nullopt, QStringLiteral("US")};
}

/// The words of the status filter's choices in the current language.
QStringList statusLabels()
{
    QStringList labels;
    for (const char *name : {"all", "offline", "online", "inactivated"})
        labels.append(S::current()->deviceStatusLabel(QString::fromLatin1(name)));
    return labels;
}

// The customer browser and the status chip follow a language switch at once: the type labels,
// the rail, the chosen status on the chip and every entry of its menu.
TEST_P(FleetViewsFlowTest, customerBrowserAndStatusChip_languageSwitchedWhileOpen_everyTextInTheNewLanguage)
{
    signIn();
    ASSERT_TRUE(waitFor([&] { return firstOf("DeviceStatusPicker") != nullptr; }));
    const QString online = texts().deviceStatusLabel(QStringLiteral("online"));
    ASSERT_TRUE(click(firstOf("DeviceStatusPicker")));
    ASSERT_TRUE(waitFor([&] { return shownMenuItem(online) != nullptr; }));
    ASSERT_TRUE(click(shownMenuItem(online)));
    ASSERT_TRUE(waitFor([&] { return shownMenuItem() == nullptr; }));
    const QString customersLabel = texts().featureCustomers();
    ASSERT_TRUE(waitFor([&] { return railItem(customersLabel) != nullptr; }));
    ASSERT_TRUE(click(railItem(customersLabel)));
    ASSERT_TRUE(waitFor([&] { return firstOf("CustomerMillerTile") != nullptr; }));
    QTest::qWait(300);
    const auto typeLabels = [&] {
        QStringList labels;
        findItem(view(), [&](QQuickItem *item) {
            if (isA(item, "CustomerMillerTile"))
                labels.append(item->property("typeLabel").toString());
            return false;
        });
        return labels;
    };
    const auto labelsOfEveryType = [] {
        QStringList labels;
        for (const auto type : {customers::CustomerType::dealer, customers::CustomerType::company,
                 customers::CustomerType::person, customers::CustomerType::unknown})
            labels.append(customers::customerTypeLabel(type));
        return labels;
    };
    const QStringList before = labelsOfEveryType();
    const QStringList statusBefore = statusLabels();
    ASSERT_FALSE(typeLabels().isEmpty());
    for (const QString &label : typeLabels())
        ASSERT_TRUE(before.contains(label)) << label.toStdString();

    root.container->notifier(settings::appLocaleProvider)
        .setAppLocale(nextLanguage(QString::fromLatin1(GetParam())));
    QTest::qWait(50);
    const QStringList after = labelsOfEveryType();
    ASSERT_NE(after, before);
    const QStringList shown = typeLabels();
    ASSERT_FALSE(shown.isEmpty());
    for (const QString &label : shown)
        EXPECT_TRUE(after.contains(label)) << "a type label stayed: " << label.toStdString();
    EXPECT_TRUE(railItem(texts().featureCustomers())) << "the rail follows as well";

    QPointer<QQuickItem> chip = firstOf("DeviceStatusPicker");
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->property("chipLabel").toString(), texts().deviceStatusLabel(QStringLiteral("online")))
        << "the chosen status on the chip";
    ASSERT_TRUE(click(chip));
    ASSERT_TRUE(waitFor([&] { return shownMenuItem() != nullptr; }));
    const QStringList statusAfter = statusLabels();
    int entries = 0;
    findItem(window.contentItem(), [&](QQuickItem *item) {
        if (item->inherits("QQuickMenuItem") && item->isVisible()) {
            ++entries;
            const QString text = item->property("text").toString();
            EXPECT_TRUE(statusAfter.contains(text)) << "a menu entry stayed: " << text.toStdString();
        }
        return false;
    });
    EXPECT_EQ(entries, statusBefore.size());
    screenshot(QStringLiteral("customers_switched"));
}

/// The shell used by the keyboard, with assistive technology running: the controls publish
/// their names only then.
class FleetKeyboardFlowTest : public FleetViewsFlowTest
{
protected:
    void SetUp() override
    {
        QAccessible::setActive(true);
        FleetViewsFlowTest::SetUp();
        window.requestActivate();
    }
    void TearDown() override { QAccessible::setActive(false); }
};

// The road by the keyboard alone, the pointer never in the window: sign in, Tab to the device
// tree (every stop named), walk it with the arrows, open a device's channels, Tab to a channel's
// Add to Live and press it with Return; then find a device by the search, Down and Enter.
TEST_P(FleetKeyboardFlowTest, keyboardOnly_treeArrowsPutAChannelLive_andSearchPicksByDownAndEnter)
{
    signInByKeyboard();
    ASSERT_TRUE(waitFor([&] { return treeRows().size() >= 3; })) << "the side panel lists the devices";
    QTest::qWait(300);
    const QList<QQuickItem *> rows = treeRows();
    const QString first = rows.at(0)->property("imei").toString();
    const QString second = rows.at(1)->property("imei").toString();

    ASSERT_TRUE(tabUntil(isTreeList)) << "the tree is a Tab stop";
    EXPECT_EQ(accessibleName(focused()), QStringLiteral("Devices"));
    ASSERT_TRUE(currentTreeRow("DeviceItem"));
    EXPECT_EQ(currentTreeRow("DeviceItem")->property("imei").toString(), first)
        << "the tree starts on its first row";
    screenshot(QStringLiteral("tree_keyboard_current"));
    press(Qt::Key_Down);
    EXPECT_EQ(currentTreeRow("DeviceItem")->property("imei").toString(), second)
        << "Down moves to the next row";
    press(Qt::Key_Up);
    EXPECT_EQ(currentTreeRow("DeviceItem")->property("imei").toString(), first) << "Up moves back";
    EXPECT_EQ(firstOf("ChannelItem"), nullptr);

    press(Qt::Key_Right);
    ASSERT_TRUE(waitFor([&] { return firstOf("ChannelItem") != nullptr; }))
        << "Right opens the device's channels";
    EXPECT_TRUE(currentTreeRow("DeviceItem")) << "and stays on the device";
    press(Qt::Key_Right);
    QPointer<QQuickItem> channel = currentTreeRow("ChannelItem");
    ASSERT_TRUE(channel) << "Right again goes into the channels";
    EXPECT_EQ(currentTreeRow("DeviceItem"), nullptr);
    press(Qt::Key_Down);
    ASSERT_TRUE(currentTreeRow("ChannelItem"));
    EXPECT_NE(currentTreeRow("ChannelItem"), channel.data()) << "Down walks the channels";
    press(Qt::Key_Up);
    ASSERT_EQ(currentTreeRow("ChannelItem"), channel.data());
    const int channelId = channel->property("channelId").toInt();
    screenshot(QStringLiteral("tree_keyboard_channel_actions"));

    // The current channel shows its actions, which Tab reaches; Return presses Add to Live.
    ASSERT_TRUE(
        tabUntil([&](QQuickItem *item) { return accessibleName(item) == QStringLiteral("Add to Live"); }, 4));
    EXPECT_TRUE(channel && channel->isAncestorOf(focused())) << "the actions are the current row's";
    press(Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] {
        return root.container->read(live::deviceChannelSelectedProvider(first)).contains(channelId);
    })) << "the channel is live";
    EXPECT_TRUE(waitFor([&] { return firstOf("LiveScreen") != nullptr; })) << "and the live section shows";

    // Back up the chain from the live section to the search bar; Return opens the dialog.
    ASSERT_TRUE(tabUntil([&](QQuickItem *item) { return within(item, "DeviceSearchBar"); }, 60, true));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return firstOf("DeviceSearchScreen") != nullptr; }));
    QTest::qWait(300);
    typeKeys(QStringLiteral("8"));
    const auto results = [&] {
        QList<QQuickItem *> found;
        findItem(firstOf("DeviceSearchScreen"), [&](QQuickItem *item) {
            if (isA(item, "DeviceItem"))
                found.append(item);
            return false;
        });
        std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
        });
        return found;
    };
    ASSERT_TRUE(waitFor([&] { return results().size() >= 2; }));
    QTest::qWait(200);
    const QString picked = results().at(1)->property("imei").toString();
    press(Qt::Key_Down);
    EXPECT_TRUE(focused() && focused()->inherits("QQuickListView"))
        << "Down from the field enters the results";
    press(Qt::Key_Down);
    screenshot(QStringLiteral("search_keyboard_current"));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return firstOf("DeviceSearchScreen") == nullptr; }))
        << "Enter picks and closes";
    EXPECT_EQ(root.container->read(devices::globalDeviceSelectedControllerProvider).imei, picked);
}

// Every section's Tab round, reached from the rail by Tab and Return: every stop has a name, the
// rail and the side panel come in screen order, and each list or table is one stop.
TEST_P(FleetKeyboardFlowTest, tabRound_everySection_namedStopsInScreenOrder)
{
    signInByKeyboard();
    ASSERT_TRUE(waitFor([&] { return treeRows().size() >= 3; }));
    QTest::qWait(300);
    const QStringList sections {"Customers", "Monitor", "Live", "Replay", "Downloads"};
    for (const QString &section : sections) {
        SCOPED_TRACE(section.toStdString());
        ASSERT_TRUE(tabUntil([&](QQuickItem *item) {
            return accessibleName(item) == section && within(item, "NavRailItemButton");
        }));
        press(Qt::Key_Return);
        QTest::qWait(600);
        const QStringList round = tabRound();
        qInfo().noquote() << section << ":" << round.join(" | ");
        for (const QString &name : round)
            EXPECT_FALSE(name.startsWith(QStringLiteral("<unnamed"))) << name.toStdString();
        EXPECT_EQ(round.count(QStringLiteral("Devices")), 1) << "the device tree is one stop";
        const auto before = [&](const QString &a, const QString &b) {
            return round.indexOf(a) >= 0 && round.indexOf(a) < round.indexOf(b);
        };
        EXPECT_TRUE(before(QStringLiteral("Customers"), QStringLiteral("Downloads")));
        EXPECT_TRUE(before(QStringLiteral("Downloads"), QStringLiteral("Search Device")));
        EXPECT_TRUE(before(QStringLiteral("Search Device"), QStringLiteral("Device Status")));
        EXPECT_TRUE(before(QStringLiteral("Device Status"), QStringLiteral("Devices")));
        if (section == QStringLiteral("Downloads"))
            EXPECT_TRUE(before(QStringLiteral("All Items"), QStringLiteral("Incomplete")))
                << "the filter tiles are stops";
    }
}

// A device chosen without a channel, then Replay from the rail: the section asks for a channel
// and Tab goes on from the rail as everywhere (the focus is never left on a pane Tab cannot
// leave).
TEST_P(FleetKeyboardFlowTest, replayWithoutChannel_tabAndShiftTabMoveOn)
{
    signInByKeyboard();
    ASSERT_TRUE(waitFor([&] { return treeRows().size() >= 3; }));
    QTest::qWait(300);
    root.container->notifier(devices::globalDeviceSelectedControllerProvider)
        .select(std::nullopt, treeRows().at(0)->property("imei").toString());
    const auto onReplay = [&] {
        return accessibleName(focused()) == QStringLiteral("Replay")
            && within(focused(), "NavRailItemButton");
    };
    for (int tab = 0; tab < 120 && !onReplay(); ++tab)
        press(Qt::Key_Tab);
    ASSERT_TRUE(onReplay());
    press(Qt::Key_Return);
    QTest::qWait(800);
    QQuickItem *landed = focused();
    ASSERT_TRUE(landed);
    press(Qt::Key_Tab);
    QQuickItem *next = focused();
    ASSERT_TRUE(next);
    EXPECT_NE(next, landed) << "Tab moves on";
    EXPECT_FALSE(accessibleName(next).isEmpty());
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_NE(focused(), next) << "Shift+Tab moves back";
}

// A device picked in the tree by the keyboard, no channel: Replay, entered from the rail by the
// keyboard or by the pointer, in the largest and the smallest window, puts the focus on a named
// stop that Tab and Shift+Tab leave.
TEST_P(FleetKeyboardFlowTest, replayWithoutChannel_enteredByKeysOrPointer_focusOnANamedStopThatTabLeaves)
{
    signInByKeyboard();
    ASSERT_TRUE(waitFor([&] { return treeRows().size() >= 3; }));
    QTest::qWait(300);
    const QString first = treeRows().at(0)->property("imei").toString();
    ASSERT_TRUE(tabUntil(isTreeList));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] {
        const auto selected = root.container->read(devices::globalDeviceSelectedControllerProvider);
        return selected.imei == first && !selected.channelId;
    })) << "Return on the tree's row picks the device alone";
    for (const QSize size : {QSize(1440, 900), QSize(800, 500)}) {
        for (const bool byKeys : {true, false}) {
            SCOPED_TRACE(QStringLiteral("%1 x %2 %3")
                             .arg(size.width())
                             .arg(size.height())
                             .arg(byKeys ? QStringLiteral("keys") : QStringLiteral("pointer"))
                             .toStdString());
            window.resize(size);
            ASSERT_TRUE(click(railItem(QStringLiteral("Monitor"))));
            QTest::qWait(500);
            if (byKeys) {
                ASSERT_TRUE(tabUntil(
                    [&](QQuickItem *item) {
                        return accessibleName(item) == QStringLiteral("Replay")
                            && within(item, "NavRailItemButton");
                    },
                    120));
                press(Qt::Key_Return);
            } else {
                ASSERT_TRUE(click(railItem(QStringLiteral("Replay"))));
            }
            QTest::qWait(800);
            QPointer<QQuickItem> landed = focused();
            ASSERT_TRUE(landed);
            EXPECT_FALSE(accessibleName(landed).isEmpty()) << landed->metaObject()->className();
            press(Qt::Key_Tab);
            QPointer<QQuickItem> next = focused();
            ASSERT_TRUE(next);
            EXPECT_NE(next.data(), landed.data())
                << "Tab moves on from " << landed->metaObject()->className();
            EXPECT_FALSE(accessibleName(next).isEmpty()) << next->metaObject()->className();
            press(Qt::Key_Tab, Qt::ShiftModifier);
            EXPECT_NE(focused(), next.data()) << "Shift+Tab moves back";
            // The card's words stand clear of its control bar.
            QQuickItem *card = named(view(), "playerCard");
            ASSERT_TRUE(card);
            QQuickItem *words = findItem(card, [](QQuickItem *item) { return isA(item, "EmptyView"); });
            QQuickItem *bar = named(card, "inertControls");
            ASSERT_TRUE(words && bar);
            const QRectF wordsRect = words->mapRectToScene(QRectF(0, 0, words->width(), words->height()));
            const QRectF barRect = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
            EXPECT_LE(wordsRect.bottom(), barRect.top())
                << "words down to " << wordsRect.bottom() << ", the bar from " << barRect.top();
            screenshot(QStringLiteral("replay_without_channel_%1").arg(size.width()));
        }
    }
}

// A mosaic marked by the keyboard alone: the channel row's Mosaic action opens the editor, whose
// canvas Tab reaches; the arrows move its cell cursor, Space marks the cell, and Return on OK
// saves it.
TEST_P(FleetKeyboardFlowTest, keyboardOnly_channelMosaic_cellMarkedOnTheCanvasAndSaved)
{
    signInByKeyboard();
    ASSERT_TRUE(waitFor([&] { return treeRows().size() >= 3; }));
    QTest::qWait(300);
    ASSERT_TRUE(tabUntil(isTreeList));
    press(Qt::Key_Right);
    ASSERT_TRUE(waitFor([&] { return firstOf("ChannelItem") != nullptr; }));
    press(Qt::Key_Right);
    ASSERT_TRUE(currentTreeRow("ChannelItem"));
    ASSERT_TRUE(
        tabUntil([&](QQuickItem *item) { return accessibleName(item) == QStringLiteral("Mosaic"); }, 4));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return firstOf("MediaMosaicSettingsScreen") != nullptr; }));
    const auto isCanvas = [](QQuickItem *item) { return item->inherits("tolvex::mosaic::MosaicCanvas"); };
    QTest::qWait(500);
    ASSERT_TRUE(tabUntil(isCanvas, 20)) << "the canvas is a Tab stop";
    QPointer<QQuickItem> canvas = focused();
    const QByteArray before = canvas->property("cells").toByteArray();
    press(Qt::Key_Right);
    press(Qt::Key_Down);
    press(Qt::Key_Space);
    ASSERT_TRUE(canvas);
    EXPECT_NE(canvas->property("cells").toByteArray(), before) << "Space marks the cursor's cell";
    screenshot(QStringLiteral("mosaic_keyboard_marked"));
    ASSERT_TRUE(tabUntil([&](QQuickItem *item) { return accessibleName(item) == QStringLiteral("OK"); }, 20));
    press(Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] {
        return requests(QStringLiteral("/gps/v2/openapi/device/expand/save/channel/mosaic")) == 1
            && firstOf("MediaMosaicSettingsScreen") == nullptr;
    })) << "OK saves the mosaic and closes the editor";
}

// The status chip by the keyboard: Return opens its themed menu with the first choice
// highlighted, Down moves the highlight and Return chooses; the tree then lists the online
// devices alone.
TEST_P(FleetKeyboardFlowTest, statusChip_keyboard_menuHighlightsAndChooses)
{
    signInByKeyboard();
    ASSERT_TRUE(waitFor([&] { return treeRow(kFullDevice) != nullptr; }));
    QTest::qWait(300);
    ASSERT_TRUE(tabUntil([&](QQuickItem *item) { return isA(item, "DeviceStatusPicker"); }));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return shownMenuItem(QStringLiteral("Online")) != nullptr; }));
    QTest::qWait(200);
    const auto highlighted = [&] {
        QQuickItem *item = findItem(window.contentItem(), [](QQuickItem *item) {
            return item->inherits("QQuickMenuItem") && item->property("highlighted").toBool();
        });
        return item ? item->property("text").toString() : QString();
    };
    EXPECT_FALSE(highlighted().isEmpty()) << "the first choice is highlighted";
    for (int press = 0; press < 5 && highlighted() != QStringLiteral("Online"); ++press)
        this->press(Qt::Key_Down);
    ASSERT_EQ(highlighted(), QStringLiteral("Online"));
    screenshot(QStringLiteral("status_menu_keyboard"));
    press(Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return shownMenuItem() == nullptr && treeRow(kFullDevice) == nullptr; }))
        << "the offline device leaves the tree";
}

// A customer with more devices than the panel shows: End, Home and Down bring the current row
// into view, the list scrolling under it.
TEST_P(FleetKeyboardFlowTest, treeKeys_manyDevices_theCurrentRowScrollsIntoView)
{
    signInByKeyboard();
    ASSERT_TRUE(waitFor([&] { return treeRows().size() >= 3; }));
    hub::ApiCustomerVo big;
    big.id = QStringLiteral("C0003");
    root.container->notifier(customers::selectedCustomerProvider)
        .select(big, {QStringLiteral("C0001"), *big.id});
    QPointer<QQuickItem> list;
    ASSERT_TRUE(waitFor([&] {
        QQuickItem *tree = firstOf("DeviceTree");
        list = tree ? findItem(tree, [](QQuickItem *item) { return item->inherits("QQuickListView"); })
                    : nullptr;
        return list && list->property("contentHeight").toReal() > list->height() + 400;
    }));
    QTest::qWait(500);
    ASSERT_TRUE(tabUntil(isTreeList));
    const auto inView = [&](QQuickItem *row) {
        const QRectF box = row->mapRectToItem(list, QRectF(0, 0, row->width(), row->height()));
        return box.top() >= -0.5 && box.bottom() <= list->height() + 0.5;
    };
    press(Qt::Key_End);
    QTest::qWait(200);
    QQuickItem *last = currentTreeRow("DeviceItem");
    ASSERT_TRUE(last);
    EXPECT_TRUE(inView(last)) << "End shows the last device";
    EXPECT_GT(list->property("contentY").toReal(), list->property("originY").toReal() + 400);
    press(Qt::Key_Home);
    QTest::qWait(200);
    ASSERT_TRUE(currentTreeRow("DeviceItem"));
    EXPECT_TRUE(inView(currentTreeRow("DeviceItem"))) << "Home shows the first";
    for (int row = 0; row < 20; ++row)
        press(Qt::Key_Down);
    QTest::qWait(200);
    ASSERT_TRUE(currentTreeRow("DeviceItem"));
    EXPECT_TRUE(inView(currentTreeRow("DeviceItem"))) << "Down keeps the current row in view";
}

// A card pinned by its avatar closes on Escape, as on a tap outside.
TEST_P(FleetKeyboardFlowTest, pinnedCard_escape_closesIt)
{
    signIn();
    ASSERT_TRUE(waitFor([&] { return treeRow(kFullDevice) != nullptr; }));
    QPointer<QQuickItem> avatar
        = findItem(treeRow(kFullDevice), [](QQuickItem *item) { return isA(item, "DeviceAvatar"); });
    ASSERT_TRUE(click(avatar));
    ASSERT_TRUE(waitFor([&] { return hoverCard() != nullptr; })) << "pressing the avatar pins the card";
    QTest::mouseMove(&window, QPoint(1200, 80));
    QTest::qWait(300);
    ASSERT_TRUE(hoverCard()) << "pinned, it stays when the pointer leaves";
    press(Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return hoverCard() == nullptr; })) << "Escape closes it";
}

INSTANTIATE_TEST_SUITE_P(Languages, FleetViewsFlowTest, ::testing::Values("en_US", "tr", "zh_CN"));
INSTANTIATE_TEST_SUITE_P(English, FleetKeyboardFlowTest, ::testing::Values("en_US"));

} // namespace
