// The live section of the application's root view against a local hub serving real streams,
// under a real X server: the grid keeps each cell's item and connection through layout changes
// and removals, the dialogs apply only on OK, and full screen shows the cell's own player.
#include "fake_live_player.h"
#include "live_root_view_fixture.h"

#include "core/media/release_queue.h"
#include "core/media/video_view.h"
#include "features/devices/application/device_records.h"
#include "features/live/application/live_channel_selection.h"
#include "features/live/application/live_player_controller.h"
#include "features/live/application/live_player_timer_controller.h"
#include "features/live/application/mpv_live_player.h"
#include "features/live/presentation/manager/live_cell_model.h"
#include "features/devices/application/device_selection.h"
#include "features/mosaic/application/mosaic_config.h"
#include "features/mosaic/application/mosaic_settings_screen_controller.h"
#include "features/mosaic/presentation/mosaic_overlay.h"
#include "features/settings/application/app_locale.h"
#include "support/debug_lines.h"
#include "support/failure_rules.h"
#include "support/replay_hub.h"
#include "support/run_task.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <cmath>
#include <optional>

using namespace tolvex;
using harness::click;
using harness::findItem;
using harness::findText;
using harness::showsText;

namespace {

const QString kImei = QStringLiteral("862030000041024");

class LiveScreensFlowTest : public live::testing::LiveRootViewFixture
{
protected:
    QSize windowSize() const override { return {1600, 900}; }

    QQuickItem *byName(const QString &name)
    {
        return findItem(view(), [&](QQuickItem *item) { return item->objectName() == name; });
    }
    QQuickItem *byAccessibleName(const QString &name)
    {
        return findItem(view(), [&](QQuickItem *item) {
            return item->property("Accessible.name").toString() == name || item->property("tooltip").toString() == name;
        });
    }
    void add(qint64 channel)
    {
        container().notifier(live::deviceChannelSelectedControllerProvider).add(kImei, {channel, QString()});
    }
    /// The visible items of root's subtree, root included, for which matches holds.
    static QList<QQuickItem *> visibleItems(QQuickItem *root, const std::function<bool(QQuickItem *)> &matches)
    {
        QList<QQuickItem *> found;
        if (!root->isVisible())
            return found;
        if (matches(root))
            found.append(root);
        for (QQuickItem *child : root->childItems())
            found.append(visibleItems(child, matches));
        return found;
    }
    /// The bodies of the live address requests the hub received, oldest first.
    QList<QJsonObject> liveRequests()
    {
        QList<QJsonObject> bodies;
        for (const testhub::RecordedRequest &request : hub.requests()) {
            if (request.path.endsWith(QLatin1String("/v2/openapi/video/live")))
                bodies.append(QJsonDocument::fromJson(request.body).object());
        }
        return bodies;
    }
    /// Stream connections the hub has opened in all, closed ones included.
    int streamsOpened()
    {
        int opened = 0;
        for (const testhub::StreamConnections &connections : hub.liveStreams().connections())
            opened += connections.opened;
        return opened;
    }
    bool radioChecked(const QString &name)
    {
        QQuickItem *radio = findItem(view(), [&](QQuickItem *item) {
            return item->inherits("QQuickRadioButton") && item->property("text").toString() == name;
        });
        return radio && radio->property("checked").toBool();
    }
    QString cellName(qint64 channel) const { return "imei-" + kImei + "-channel-" + QString::number(channel); }
    /// Real players that wait for pictures as long as a test needs, so that no watchdog gives a
    /// stream up and reopens it while the test looks at what a waiting cell shows.
    void useLongWatchdog()
    {
        using namespace std::chrono_literals;
        container().overrideWithValue(live::livePlayerFactoryProvider,
            std::shared_ptr<live::LivePlayerFactory>(std::make_shared<live::MpvLivePlayerFactory>(
                std::make_shared<media::ReleaseQueue>(), live::LiveWatchdog{.firstFrame = 10min, .stall = 10min})));
    }
    /// Goes to Replay and opens the card of the selected channel's first recording today.
    bool openFirstRecording()
    {
        router()->go(QStringLiteral("/replay"));
        const auto firstRow = [&] {
            return findItem(view(), [](QQuickItem *item) {
                return QString::fromLatin1(item->metaObject()->className()).startsWith(u"ReplayItem")
                    && item->property("index").toInt() == 0;
            });
        };
        return QTest::qWaitFor([&] { return firstRow() != nullptr; }, 15'000) && click(firstRow());
    }
    /// Saves grid as the device's mosaic; false when the save fails.
    bool saveMosaic(const mosaic::MosaicGrid &grid)
    {
        const auto keepSaving = container().listen(mosaic::mosaicSettingsScreenControllerProvider, [](const auto &) {});
        container().notifier(mosaic::mosaicSettingsScreenControllerProvider).save(mosaic::DeviceMosaicConfig(kImei, {grid}));
        const auto saved = [&] { return container().read(mosaic::mosaicSettingsScreenControllerProvider); };
        return QTest::qWaitFor([&] { return !saved().isLoading(); }, 10'000) && saved().isData();
    }
    /// The device's information retried as the application retries it, only sooner; before its
    /// first use.
    void retryInfoSoon()
    {
        ASSERT_FALSE(container().contains(devices::deviceExpandInfoProvider(kImei)));
        using ExpandInfo = std::optional<hub::ApiDeviceExpandConfigVo>;
        container().overrideWith(devices::deviceExpandInfoProvider,
            state::Family<state::AsyncProvider<ExpandInfo>, QString>(
                [](state::Ref &ref, QString imei) { return devices::deviceExpandInfoProvider(imei).create()(ref); },
                {.retry = [](int retry, std::exception_ptr) -> std::optional<std::chrono::milliseconds> {
                    if (retry > 3)
                        return std::nullopt;
                    return std::chrono::milliseconds(100);
                }}));
    }
    /// A mosaic that cannot be read fails at once, without the application's retries.
    void failMosaicWithoutRetry()
    {
        container().overrideWith(mosaic::mosaicConfigProvider,
            state::Family<state::AsyncProvider<mosaic::DeviceMosaicConfig>, QString>(
                [](state::Ref &ref, QString imei) { return mosaic::mosaicConfigProvider(imei).create()(ref); },
                {.retry = state::noRetry}));
    }
    /// Every request for the device's information fails with HTTP 500 from now on.
    void failInfoForGood()
    {
        hub.addFailure(tolvex::testing::failure(QStringLiteral("/gps/v2/openapi/device/expand/info"),
                                                testhub::FailureMode::Status, [](auto &rule) { rule.persistent = true; }));
    }
    QQuickItem *editor()
    {
        return findItem(view(), [](QQuickItem *item) {
            return QString::fromLatin1(item->metaObject()->className()).startsWith(u"MediaMosaicSettingsScreen");
        });
    }
    /// Opens the mosaic editor with the Mosaic action of player, shown under the pointer.
    bool openEditorFrom(QQuickItem *player)
    {
        if (!player)
            return false;
        QTest::mouseMove(&window, player->mapToScene(QPointF(player->width() / 2, player->height() / 2)).toPoint());
        if (!QTest::qWaitFor([&] { return byAccessibleName("Mosaic") != nullptr; }, 5000))
            return false;
        QTest::qWait(300);
        return click(byAccessibleName("Mosaic")) && QTest::qWaitFor([&] { return editor() != nullptr; }, 5000);
    }
    bool editorShowsFailure(const char *text)
    {
        return findItem(editor(), [&](QQuickItem *item) {
            return item->property("text").toString().contains(QLatin1String(text));
        }) != nullptr;
    }
    bool closeEditor()
    {
        return click(findItem(editor(), [](QQuickItem *item) {
            return QString::fromLatin1(item->metaObject()->className()).startsWith(u"DialogCloseButton");
        })) && QTest::qWaitFor([&] { return editor() == nullptr; }, 5000);
    }
    /// How many cells of overlay's picture area the window shows in more than one colour, each
    /// looked at inside a margin of two pixels: none where the picture is pixelated cell by cell.
    /// Only the rows of the upper half below the top edge are looked at: chips and controls lie
    /// over the picture along its edges, and an error label at its centre.
    int unevenCells(const mosaic::MosaicOverlay &overlay)
    {
        const QImage shot = window.grabWindow();
        const QRectF area = overlay.mapRectToScene(overlay.pictureArea());
        const double width = area.width() / mosaic::MosaicGrid::kColumns;
        const double height = area.height() / mosaic::MosaicGrid::kRows;
        int uneven = 0;
        for (int row = 4; row < 14; ++row) {
            for (int column = 0; column < mosaic::MosaicGrid::kColumns; ++column) {
                const int left = int(std::ceil(area.x() + column * width + 2));
                const int top = int(std::ceil(area.y() + row * height + 2));
                const QColor first = shot.pixelColor(left, top);
                bool flat = true;
                for (int y = top; flat && y < int(area.y() + (row + 1) * height - 2); ++y) {
                    for (int x = left; flat && x < int(area.x() + (column + 1) * width - 2); ++x) {
                        const QColor colour = shot.pixelColor(x, y);
                        flat = std::abs(colour.red() - first.red()) <= 3 && std::abs(colour.green() - first.green()) <= 3
                            && std::abs(colour.blue() - first.blue()) <= 3;
                    }
                }
                uneven += flat ? 0 : 1;
            }
        }
        return uneven;
    }
    void screenshot(const QString &name)
    {
        QTest::qWait(400);
        window.grabWindow().save(QDir(TOLVEX_SCREENSHOT_DIR).filePath(name + QStringLiteral(".png")));
    }
};

TEST_F(LiveScreensFlowTest, grid_layoutChangesAndRemoval_keepEachCellsItemAndConnection)
{
    router()->go(QStringLiteral("/live"));
    const bool invited = waitForText("A place for all your live stream channels");
    screenshot("live-empty-en-US");
    ASSERT_TRUE(invited);

    add(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return byName("imei-" + kImei + "-channel-1") != nullptr; }, 10'000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hub.liveStreams().connectionCount() == 1; }, 15'000));
    screenshot("live-2x2-en-US");

    // A mosaic stored for the channel covers its cells in the cell's picture, without a reopen.
    mosaic::MosaicGrid grid = mosaic::MosaicGrid::empty(1).copy();
    for (int x = 8; x < 24; ++x)
        grid.setCell(x, 6, true);
    grid.setCell(40, 20, true);
    const auto keepSaving = container().listen(mosaic::mosaicSettingsScreenControllerProvider, [](const auto &) {});
    container().notifier(mosaic::mosaicSettingsScreenControllerProvider).save(mosaic::DeviceMosaicConfig(kImei, {grid}));
    const auto overlay = [&] {
        return qobject_cast<mosaic::MosaicOverlay *>(byName("live-mosaic-" + kImei + "-1"));
    };
    const QList<mosaic::CellRun> stored{{6, 8, 23}, {20, 40, 40}};
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlay() && overlay()->isVisible() && overlay()->runs() == stored; }, 10'000));
    EXPECT_EQ(hub.liveStreams().connectionCount(), 1);
    screenshot("live-mosaic-en-US");

    for (qint64 channel = 2; channel <= 4; ++channel)
        add(channel);
    setLayout(4, 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hub.liveStreams().connectionCount() == 4; }, 15'000));
    // Held weakly: a cell made anew could take the freed address of the old one.
    const QPointer<QQuickItem> third = byName("imei-" + kImei + "-channel-3");
    ASSERT_TRUE(third);
    screenshot("live-4x3-en-US");
    setLayout(4, 4);
    QTest::qWait(1000);
    screenshot("live-4x4-en-US");

    setLayout(16, 9);
    setLayout(8, 6);
    container().notifier(live::deviceChannelSelectedControllerProvider).remove(kImei, {1, QString()});
    QTest::qWait(1500);
    ASSERT_TRUE(third) << "the cell of channel 3 is kept while others go";
    EXPECT_EQ(byName("imei-" + kImei + "-channel-3"), third.data());
    EXPECT_EQ(hub.liveStreams().connectionCount(), 3);
    screenshot("live-8x6-en-US");

    // The dialogs apply nothing until OK.
    router()->push(QStringLiteral("/live-grid-layout-settings"));
    ASSERT_TRUE(waitForText("Quick presets"));
    screenshot("layout-dialog-en-US");
    ASSERT_TRUE(click(findText(view(), QStringLiteral("4×3"))));
    EXPECT_EQ(container().read(live::gridLayoutControllerProvider), (live::GridLayout{8, 6}));
    ASSERT_TRUE(click(findText(view(), "OK")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !showsText(view(), "Quick presets"); }, 5000));
    EXPECT_EQ(container().read(live::gridLayoutControllerProvider), (live::GridLayout{4, 3}));

    router()->push(QStringLiteral("/live-settings"));
    ASSERT_TRUE(waitForText("Live Stream Source"));
    screenshot("settings-dialog-en-US");
    ASSERT_TRUE(click(findText(view(), "Cancel")));

    const devices::LiveKey key{3, kImei};
    container().notifier(devices::globalDeviceSelectedControllerProvider).select(key.channelId, key.imei);
    router()->push(QStringLiteral("/live-player-timer-settings"));
    ASSERT_TRUE(waitForText("10 minutes"));
    screenshot("timer-dialog-en-US");
    ASSERT_TRUE(click(findText(view(), "Cancel")));

    // Full screen shows the cell's own player: no second one is made.
    const auto shared = container().read(live::livePlayerControllerProvider(key));
    ASSERT_TRUE(shared.isData() && shared.value());
    router()->push(QStringLiteral("/live/fullscreen"));
    ASSERT_TRUE(waitForText("Front"));
    screenshot("fullscreen-en-US");
    EXPECT_EQ(container().read(live::livePlayerControllerProvider(key)).value(), shared.value());
    QTest::keyClick(&window, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return byName("live_player_fullscreen_" + kImei + "_3") == nullptr; }, 5000));
    EXPECT_EQ(container().read(live::livePlayerControllerProvider(key)).value(), shared.value());

    // Under a dialog the page's keys are dead: M and F do nothing, Escape closes the dialog alone.
    live::LivePlayer *player = shared.value().get();
    const auto fullscreen = [&] { return byName("live_player_fullscreen_" + kImei + "_3"); };
    router()->push(QStringLiteral("/live/fullscreen"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fullscreen() != nullptr; }, 5000));
    router()->push(QStringLiteral("/live-player-timer-settings"));
    ASSERT_TRUE(waitForText("10 minutes"));
    QTest::keyClick(&window, Qt::Key_M);
    QTest::keyClick(&window, Qt::Key_F);
    QTest::qWait(300);
    EXPECT_EQ(player->value().volume, 0.0);
    EXPECT_TRUE(fullscreen());
    QTest::keyClick(&window, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !showsText(view(), "10 minutes"); }, 5000));
    QTest::qWait(300);
    ASSERT_TRUE(fullscreen()) << "Escape closed the dialog only";
    // Back on top, the page's keys work again.
    QTest::keyClick(&window, Qt::Key_M);
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->value().volume == 1.0; }, 5000));
    QTest::keyClick(&window, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fullscreen() == nullptr; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->value().volume == 0.0; }, 5000)) << "leaving mutes again";
}

// While the players have no picture, the cells wait: in every layout, up to the smallest cells,
// no line or mark of a cell's waiting view lies under one of its chips or outside its picture,
// and the chips do not lie over each other.
TEST_F(LiveScreensFlowTest, waitingCells_everyLayout_waitingViewClearOfTheChips)
{
    // Players that never get a picture nor fail: every cell waits as long as the test looks.
    container().overrideWithValue(live::livePlayerFactoryProvider,
        std::shared_ptr<live::LivePlayerFactory>(std::make_shared<live::testing::FakeLivePlayerFactory>()));
    router()->go(QStringLiteral("/live"));
    ASSERT_TRUE(waitForText("A place for all your live stream channels"));
    for (qint64 channel = 1; channel <= 4; ++channel)
        add(channel);
    // The chips' widths feed their layout, which must never run a chip's own binding again.
    DebugLines warnings(QtWarningMsg);

    const auto named = [](QQuickItem *item, const char *type) {
        return QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String(type));
    };
    const auto cards = [&] { return visibleItems(view(), [](QQuickItem *item) { return item->objectName() == "live-card"; }); };
    const auto isWaitingView = [&](QQuickItem *item) { return named(item, "LiveLoadingView"); };
    // The texts and loader marks of a card's waiting views.
    const auto marks = [&](QQuickItem *card) {
        const auto drawn = [&](QQuickItem *item) {
            return (item->inherits("QQuickText") && !item->property("text").toString().isEmpty())
                || named(item, "LoadingIcon");
        };
        QList<QQuickItem *> found;
        for (QQuickItem *waiting : visibleItems(card, isWaitingView))
            found += visibleItems(waiting, drawn);
        return found;
    };
    // Every cell is at its place, where a moving cell's spring ends exactly, and shows its
    // waiting view.
    const auto atRestAndWaiting = [&] {
        const QList<QQuickItem *> shown = cards();
        if (shown.size() != 4)
            return false;
        for (qint64 channel = 1; channel <= 4; ++channel) {
            const QQuickItem *place = byName(cellName(channel));
            if (!place)
                return false;
            const qreal step = place->parentItem()->property("step").toReal();
            if (place->x() != step + place->property("column").toInt() * (place->width() + step)
                || place->y() != step + place->property("row").toInt() * (place->height() + step))
                return false;
        }
        // A mark has its size once its view is laid out, a polish after the cell's change.
        return std::all_of(shown.cbegin(), shown.cend(), [&](QQuickItem *card) {
            const QList<QQuickItem *> found = marks(card);
            return !visibleItems(card, isWaitingView).isEmpty()
                && std::none_of(found.cbegin(), found.cend(), [](QQuickItem *mark) { return mark->boundingRect().isEmpty(); });
        });
    };
    for (const auto &[columns, rows] : {std::pair{2, 2}, std::pair{4, 3}, std::pair{4, 4}, std::pair{8, 6}, std::pair{16, 9}}) {
        SCOPED_TRACE(::testing::Message() << columns << " x " << rows);
        setLayout(columns, rows);
        ASSERT_TRUE(QTest::qWaitFor(atRestAndWaiting, 15'000));
        for (QQuickItem *card : cards()) {
            const QRectF picture = card->boundingRect();
            const auto inCard = [&](QQuickItem *item) { return item->mapRectToItem(card, item->boundingRect()); };
            QList<QRectF> chips;
            for (QQuickItem *chip : visibleItems(card, [&](QQuickItem *item) { return named(item, "LiveChip"); })) {
                const QRectF rect = inCard(chip);
                EXPECT_TRUE(picture.contains(rect)) << "a chip leaves the picture";
                for (const QRectF &other : chips)
                    EXPECT_FALSE(rect.intersects(other)) << "two chips overlap";
                chips.append(rect);
            }
            for (QQuickItem *mark : marks(card)) {
                const QRectF rect = inCard(mark);
                EXPECT_TRUE(picture.contains(rect)) << mark->property("text").toString().toStdString();
                for (const QRectF &chip : chips)
                    EXPECT_FALSE(rect.intersects(chip)) << mark->property("text").toString().toStdString();
            }
        }
        screenshot(QStringLiteral("live-waiting-%1x%2-en-US").arg(columns).arg(rows));
        for (const QString &warning : warnings.take())
            EXPECT_FALSE(warning.contains(QLatin1String("Binding loop"))) << warning.toStdString();
    }
}

// What OK in Preferences sets holds after the dialog is gone: the next cell asks for its stream
// with it, and the dialog opens on it again.
TEST_F(LiveScreensFlowTest, preferences_ok_lastsForTheNextCellAndTheNextOpening)
{
    router()->go(QStringLiteral("/live"));
    ASSERT_TRUE(waitForText("A place for all your live stream channels"));
    ASSERT_TRUE(click(findText(view(), "Preferences")));
    ASSERT_TRUE(waitForText("Mainstream"));
    EXPECT_TRUE(radioChecked("Substream"));
    ASSERT_TRUE(click(findText(view(), "Mainstream")));
    ASSERT_TRUE(click(findText(view(), "Live Media Server Node")));
    ASSERT_TRUE(waitForText("Ankara Live"));
    EXPECT_TRUE(radioChecked("Istanbul Live 2"));
    ASSERT_TRUE(click(findText(view(), "Ankara Live")));
    ASSERT_TRUE(click(findText(view(), "OK")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !showsText(view(), "Ankara Live"); }, 5000));
    // Many turns of the event loop: a choice that nothing holds would be gone by now.
    QTest::qWait(500);

    add(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !liveRequests().isEmpty(); }, 10'000));
    const QJsonObject request = liveRequests().last();
    EXPECT_EQ(request.value("bitstreamType").toInt(-1), 0);
    EXPECT_EQ(request.value("nodeValue").toString(), "ank-live-1");

    ASSERT_TRUE(click(findText(view(), "Preferences")));
    ASSERT_TRUE(waitForText("Mainstream"));
    EXPECT_TRUE(radioChecked("Mainstream"));
    ASSERT_TRUE(click(findText(view(), "Live Media Server Node")));
    ASSERT_TRUE(waitForText("Ankara Live"));
    EXPECT_TRUE(radioChecked("Ankara Live"));
    ASSERT_TRUE(click(findText(view(), "Cancel")));
}

// Leaving the section and opening full screen hide the grid without taking it down: the same
// cells come back with the same layout, streams and counting timers, a duration set for a
// channel stays, and no stream is asked for or opened again.
TEST_F(LiveScreensFlowTest, replayAndFullScreen_andBack_keepLayoutStreamsAndTimers)
{
    router()->go(QStringLiteral("/live"));
    ASSERT_TRUE(waitForText("A place for all your live stream channels"));
    add(1);
    add(2);
    setLayout(4, 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hub.liveStreams().connectionCount() == 2; }, 15'000));
    const devices::LiveKey first{1, kImei};
    const devices::LiveKey second{2, kImei};
    container().notifier(live::livePlayerTimerControllerProvider(second)).setDuration(std::chrono::minutes(5));
    const QPointer<QQuickItem> cell = byName(cellName(1));
    ASSERT_TRUE(cell);
    const auto player = container().read(live::livePlayerControllerProvider(first)).value();
    const qsizetype asked = liveRequests().size();
    const int opened = streamsOpened();
    const auto remaining = [&](const devices::LiveKey &key) {
        return container().read(live::livePlayerTimerControllerProvider(key)).remaining;
    };
    const auto expectKept = [&](const char *after) {
        SCOPED_TRACE(after);
        EXPECT_EQ(byName(cellName(1)), cell.data()) << "the cell was made anew";
        EXPECT_EQ(container().read(live::gridLayoutControllerProvider), (live::GridLayout{4, 3}));
        EXPECT_EQ(visibleItems(view(), [](QQuickItem *item) { return item->objectName().startsWith("empty-cell-"); }).size(), 10);
        EXPECT_EQ(container().read(live::livePlayerControllerProvider(first)).value(), player);
        EXPECT_EQ(liveRequests().size(), asked);
        EXPECT_EQ(streamsOpened(), opened);
        EXPECT_EQ(hub.liveStreams().connectionCount(), 2);
        EXPECT_EQ(container().read(live::livePlayerTimerControllerProvider(second)).duration, std::chrono::minutes(5));
    };

    const auto before = remaining(first);
    router()->go(QStringLiteral("/replay"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !cell->isVisible(); }, 5000));
    QTest::qWait(2500);
    ASSERT_TRUE(cell) << "leaving the section took the grid down";
    router()->go(QStringLiteral("/live"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return cell && cell->isVisible(); }, 5000));
    EXPECT_LE(remaining(first), before - std::chrono::seconds(2)) << "the timer started again";
    expectKept("replay and back");

    container().notifier(devices::globalDeviceSelectedControllerProvider).select(first.channelId, first.imei);
    const auto beforeFullScreen = remaining(first);
    router()->push(QStringLiteral("/live/fullscreen"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return byName("live_player_fullscreen_" + kImei + "_1") != nullptr; }, 5000));
    QTest::qWait(2000);
    QTest::keyClick(&window, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return byName("live_player_fullscreen_" + kImei + "_1") == nullptr; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return cell && cell->isVisible(); }, 5000));
    EXPECT_LE(remaining(first), beforeFullScreen - std::chrono::seconds(2));
    expectKept("full screen and back");
    screenshot("live-kept-4x3-en-US");
}

// A picture that stops is covered as buffering at once, its stream kept; the cover goes when the
// pictures come back on the same connection.
TEST_F(LiveScreensFlowTest, frozenPicture_coveredAsBuffering_untilThePicturesComeBack)
{
    useLongWatchdog();
    router()->go(QStringLiteral("/live"));
    ASSERT_TRUE(waitForText("A place for all your live stream channels"));
    add(1);
    const auto picture = [&] {
        return findItem(view(), [](QQuickItem *item) {
            return item->objectName().startsWith(QLatin1String("live-preview-player-")) && item->isVisible();
        });
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return picture() != nullptr; }, 15'000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !showsText(view(), "Buffering..."); }, 5000));

    hub.liveStreams().setSettings({.stall = true});
    ASSERT_TRUE(waitForText("Buffering..."));
    EXPECT_TRUE(showsText(view(), "Waiting for new streaming data."));
    EXPECT_NE(picture(), nullptr) << "the last picture stays under the cover";
    screenshot("live-buffering-en-US");

    hub.liveStreams().setSettings({});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !showsText(view(), "Buffering..."); }, 10'000));
    EXPECT_EQ(streamsOpened(), 1);
    EXPECT_EQ(liveRequests().size(), 1);
}

// A channel whose live address is an RTMP server's plays in its cell within five seconds.
TEST_F(LiveScreensFlowTest, rtmpAddress_playsInTheCell)
{
    testhub::RtmpSource source;
    ASSERT_EQ(source.start(live::testing::liveMediaPath()), QString());
    hub.service().setLiveAddress(source.address().toString());
    router()->go(QStringLiteral("/live"));
    ASSERT_TRUE(waitForText("A place for all your live stream channels"));
    QElapsedTimer sinceAdded;
    sinceAdded.start();
    add(1);
    const QString pictureName = QStringLiteral("live-preview-player-") + source.address().toString();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto *picture = qobject_cast<media::VideoView *>(byName(pictureName));
        return picture && picture->hasFrame();
    }, 5000)) << "after " << sinceAdded.elapsed() << " ms";
    EXPECT_FALSE(showsText(view(), "Connection failed after 5 retries"));
    screenshot("live-rtmp-en-US");
}

// A stream whose first picture is late is waited for under the buffering cover, not given up.
TEST_F(LiveScreensFlowTest, latePicture_coveredAsBuffering_untilItComes)
{
    container().overrideWithValue(live::livePlayerFactoryProvider,
        std::shared_ptr<live::LivePlayerFactory>(std::make_shared<live::MpvLivePlayerFactory>(
            std::make_shared<media::ReleaseQueue>(), live::LiveWatchdog{.firstFrame = std::chrono::seconds(1)})));
    hub.liveStreams().setSettings({.answerDelayMs = 6000});
    router()->go(QStringLiteral("/live"));
    ASSERT_TRUE(waitForText("A place for all your live stream channels"));
    add(1);
    ASSERT_TRUE(waitForText("Buffering..."));
    EXPECT_TRUE(showsText(view(), "Waiting for new streaming data."));
    EXPECT_FALSE(showsText(view(), "Connecting to streaming server."));
    screenshot("live-late-picture-en-US");
    const auto picture = [&] {
        return findItem(view(), [](QQuickItem *item) {
            return item->objectName().startsWith(QLatin1String("live-preview-player-")) && item->isVisible();
        });
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return picture() != nullptr; }, 15'000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !showsText(view(), "Buffering..."); }, 5000));
    EXPECT_FALSE(showsText(view(), "Connection failed after 5 retries"));
    EXPECT_EQ(streamsOpened(), 1);
}

// A mosaic save computes the device's channels again: the cells keep their channel, and with it
// their picture and chips, the whole time.
TEST_F(LiveScreensFlowTest, mosaicSave_cellsKeepTheirChannelThroughout)
{
    router()->go(QStringLiteral("/live"));
    ASSERT_TRUE(waitForText("A place for all your live stream channels"));
    add(1);
    add(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hub.liveStreams().connectionCount() == 2; }, 15'000));
    // Every change of a cell's channel is looked at as it happens, not only when a wait polls.
    int lost = 0;
    QObject watching;
    for (QQuickItem *place : {byName(cellName(1)), byName(cellName(2))}) {
        ASSERT_NE(place, nullptr);
        auto *cellModel = place->findChild<live::LiveCellModel *>();
        ASSERT_NE(cellModel, nullptr);
        ASSERT_TRUE(cellModel->channelFound());
        QObject::connect(cellModel, &live::LiveCellModel::channelChanged, &watching,
                         [cellModel, &lost] { lost += cellModel->channelFound() ? 0 : 1; });
    }
    const auto keepSaving = container().listen(mosaic::mosaicSettingsScreenControllerProvider, [](const auto &) {});
    mosaic::MosaicGrid grid = mosaic::MosaicGrid::empty(1).copy();
    grid.setCell(10, 10, true);
    container().notifier(mosaic::mosaicSettingsScreenControllerProvider).save(mosaic::DeviceMosaicConfig(kImei, {grid}));
    const auto saved = [&] { return container().read(mosaic::mosaicSettingsScreenControllerProvider); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !saved().isLoading(); }, 10'000));
    QTest::qWait(1000);
    EXPECT_EQ(lost, 0) << "a cell showed \"Channel not found\"";
    EXPECT_FALSE(showsText(view(), "Channel not found"));
    EXPECT_EQ(hub.liveStreams().connectionCount(), 2);
}

// Both strips lie inside the window, show their button under the pointer and add a column or a
// row when clicked; the free places invite to add channels.
TEST_F(LiveScreensFlowTest, addStrips_insideTheWindow_addAColumnAndARow_emptyCellsInvite)
{
    router()->go(QStringLiteral("/live"));
    ASSERT_TRUE(waitForText("A place for all your live stream channels"));
    add(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return byName(cellName(1)) != nullptr; }, 10'000));
    EXPECT_TRUE(waitForText("Add more channels"));
    EXPECT_TRUE(showsText(view(), "Add channels to start watching."));
    const QRectF windowRect(QPointF(0, 0), QSizeF(window.size()));
    const auto addButton = [&](const QString &label) {
        return findItem(view(), [&](QQuickItem *item) {
            return item->inherits("QQuickButton") && item->property("text").toString() == label;
        });
    };
    struct Strip
    {
        const char *label;
        live::GridLayout after;
    };
    const Strip strips[] = {{"Add Column", live::GridLayout{3, 2}}, {"Add Row", live::GridLayout{3, 3}}};
    for (const Strip &strip : strips) {
        SCOPED_TRACE(strip.label);
        QQuickItem *button = addButton(QString::fromLatin1(strip.label));
        ASSERT_NE(button, nullptr);
        const QRectF rect = button->mapRectToScene(button->boundingRect());
        EXPECT_TRUE(windowRect.contains(rect)) << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
        QTest::mouseMove(&window, rect.center().toPoint());
        ASSERT_TRUE(QTest::qWaitFor([&] { return button->property("shown").toBool() && button->opacity() == 1.0; }, 3000));
        ASSERT_TRUE(click(button));
        ASSERT_TRUE(QTest::qWaitFor([&] { return container().read(live::gridLayoutControllerProvider) == strip.after; }, 3000));
        QTest::qWait(300);
    }
    screenshot("live-strips-3x3-en-US");
}

TEST_F(LiveScreensFlowTest, storedMosaic_coversTheLiveAndTheReplayPicture_andTheEditorOpensOverTheLivePicture)
{
    const auto &media = tolvex::testing::ReplayFixture::get().media;
    ASSERT_TRUE(media) << "ffmpeg could not make the replay recording";
    hub.setReplayMedia(*media);
    // A block in the middle of channel 1.
    mosaic::MosaicGrid grid = mosaic::MosaicGrid::empty(1).copy();
    for (int y = 12; y < 24; ++y) {
        for (int x = 20; x < 44; ++x)
            grid.setCell(x, y, true);
    }
    const auto overlayOf = [&](const char *route) {
        return qobject_cast<mosaic::MosaicOverlay *>(findItem(view(), [&](QQuickItem *item) {
            auto *overlay = qobject_cast<mosaic::MosaicOverlay *>(item);
            return overlay && overlay->imei() == kImei && overlay->channelId() == 1 && overlay->runs().size() == 12
                && router()->location() == QLatin1String(route);
        }));
    };
    router()->go(QStringLiteral("/live"));
    ASSERT_TRUE(waitForText("A place for all your live stream channels"));
    const auto keepSaving = container().listen(mosaic::mosaicSettingsScreenControllerProvider, [](const auto &) {});
    container().notifier(mosaic::mosaicSettingsScreenControllerProvider).save(mosaic::DeviceMosaicConfig(kImei, {grid}));
    const auto saved = [&] { return container().read(mosaic::mosaicSettingsScreenControllerProvider); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !saved().isLoading(); }, 10'000));
    ASSERT_TRUE(saved().isData()) << saved().errorText().toStdString();
    add(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlayOf("/live") != nullptr; }, 15'000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hub.liveStreams().connectionCount() == 1; }, 15'000));
    QTest::qWait(1500);
    screenshot("mosaic-live-en-US");

    container().notifier(devices::globalDeviceSelectedControllerProvider).select(1, kImei);
    router()->push(QStringLiteral("/mosaic-settings"));
    ASSERT_TRUE(waitForText("Duplicate to same models"));
    QTest::qWait(1500);
    screenshot("mosaic-editor-en-US");
    router()->pop();

    // The card of the channel's first recording today, with the same cells over its picture.
    ASSERT_TRUE(openFirstRecording());
    const auto playing = [&] {
        QQuickItem *card = byName(QStringLiteral("replay_player_%1_1").arg(kImei));
        QObject *player = card ? card->property("player").value<QObject *>() : nullptr;
        return player && player->property("playing").toBool();
    };
    // The card starts its player a few seconds after the hub first answers on its socket.
    ASSERT_TRUE(QTest::qWaitFor(playing, 30'000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return overlayOf("/replay") != nullptr; }, 10'000));
    QTest::qWait(2500);
    screenshot("mosaic-replay-en-US");
}

// The device's information failing for good while the editor is open over a masked live cell:
// the editor ends on its error once the retries give up, the application goes on, and once the
// service answers again the editor opens normally.
TEST_F(LiveScreensFlowTest, mosaicEditorOverAMaskedCell_infoFailingForGood_showsItsErrorAndGoesOn)
{
    retryInfoSoon();
    mosaic::MosaicGrid grid = mosaic::MosaicGrid::empty(1).copy();
    for (int x = 20; x < 44; ++x)
        grid.setCell(x, 12, true);
    router()->go(QStringLiteral("/live"));
    ASSERT_TRUE(waitForText("A place for all your live stream channels"));
    ASSERT_TRUE(saveMosaic(grid));
    add(1);
    const auto overlay = [&] { return qobject_cast<mosaic::MosaicOverlay *>(byName("live-mosaic-" + kImei + "-1")); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlay() && !overlay()->runs().isEmpty(); }, 15'000));

    failInfoForGood();
    ASSERT_TRUE(openEditorFrom(byName(cellName(1))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editorShowsFailure("Failed to fetch device channel info"); }, 20'000));
    // What the failure set going has run its course.
    QTest::qWait(2000);
    screenshot("mosaic-editor-failed-en-US");
    ASSERT_TRUE(closeEditor());
    QTest::qWait(1000);

    // The service answers again: the editor opens normally, and the cell plays under its mask.
    hub.reset();
    container().notifier(devices::globalDeviceSelectedControllerProvider).select(1, kImei);
    router()->push(QStringLiteral("/mosaic-settings"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor() && showsText(editor(), "Duplicate to same models"); }, 10'000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return overlay() && !overlay()->runs().isEmpty(); }, 15'000));
    EXPECT_FALSE(editorShowsFailure("Failed to fetch device channel info"));
    EXPECT_TRUE(overlay() && overlay()->errorText().isEmpty());
}

// A refetch of a live cell's mosaic that fails (the editor reads it again on opening) leaves the
// masked picture pixelated under the error.
TEST_F(LiveScreensFlowTest, maskedLiveCell_refetchFails_staysPixelatedUnderTheError)
{
    failMosaicWithoutRetry();
    router()->go(QStringLiteral("/live"));
    ASSERT_TRUE(waitForText("A place for all your live stream channels"));
    ASSERT_TRUE(saveMosaic(mosaic::MosaicGrid::full(1)));
    add(1);
    const auto overlay = [&] { return qobject_cast<mosaic::MosaicOverlay *>(byName("live-mosaic-" + kImei + "-1")); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlay() && overlay()->runs().size() == 36; }, 15'000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return unevenCells(*overlay()) == 0; }, 15'000)) << "not pixelated at first";

    hub.service().setStoredMosaicText(kImei, QStringLiteral("@@not base64@@"));
    ASSERT_TRUE(openEditorFrom(byName(cellName(1))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editorShowsFailure("Error: "); }, 10'000));
    ASSERT_TRUE(closeEditor());
    ASSERT_TRUE(overlay());
    EXPECT_TRUE(overlay()->errorText().startsWith(QLatin1String("Error: "))) << overlay()->errorText().toStdString();
    EXPECT_TRUE(showsText(view(), overlay()->errorText()));
    EXPECT_EQ(overlay()->runs().size(), 36);
    QTest::qWait(500);
    EXPECT_EQ(unevenCells(*overlay()), 0);
    screenshot("mosaic-live-failed-refetch-en-US");
}

// A refetch of a replay card's mosaic that fails for good (the device's information answered
// with errors) leaves the masked picture pixelated under the error.
TEST_F(LiveScreensFlowTest, maskedReplayCard_refetchFails_staysPixelatedUnderTheError)
{
    retryInfoSoon();
    const auto &media = tolvex::testing::ReplayFixture::get().media;
    ASSERT_TRUE(media) << "ffmpeg could not make the replay recording";
    hub.setReplayMedia(*media);
    ASSERT_TRUE(saveMosaic(mosaic::MosaicGrid::full(1)));
    container().notifier(devices::globalDeviceSelectedControllerProvider).select(1, kImei);
    ASSERT_TRUE(openFirstRecording());
    const auto card = [&] { return byName(QStringLiteral("replay_player_%1_1").arg(kImei)); };
    const auto overlay = [&] {
        return card() ? card()->findChild<mosaic::MosaicOverlay *>() : nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlay() && overlay()->runs().size() == 36; }, 30'000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return unevenCells(*overlay()) == 0; }, 20'000)) << "not pixelated at first";

    failInfoForGood();
    ASSERT_TRUE(openEditorFrom(card()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editorShowsFailure("Failed to fetch device channel info"); }, 20'000));
    ASSERT_TRUE(closeEditor());
    ASSERT_TRUE(overlay());
    EXPECT_FALSE(overlay()->errorText().isEmpty());
    EXPECT_EQ(overlay()->runs().size(), 36);
    QTest::qWait(500);
    EXPECT_EQ(unevenCells(*overlay()), 0);
    screenshot("mosaic-replay-failed-refetch-en-US");
}

TEST_F(LiveScreensFlowTest, screens_turkishAndChinese_lookedAt)
{
    for (const char *tag : {"tr", "zh-CN"}) {
        const QString language = QString::fromLatin1(tag);
        container().notifier(settings::appLocaleProvider).setAppLocale(LocaleId::fromQLocale(QLocale(language)));
        router()->go(QStringLiteral("/live"));
        screenshot("live-empty-" + language);
        add(1);
        add(2);
        setLayout(4, 4);
        ASSERT_TRUE(QTest::qWaitFor([&] { return hub.liveStreams().connectionCount() >= 2; }, 15'000));
        QTest::qWait(1500);
        screenshot("live-4x4-" + language);
        for (const char *path : {"/live-settings", "/live-grid-layout-settings", "/live-player-timer-settings"}) {
            container().notifier(devices::globalDeviceSelectedControllerProvider).select(1, kImei);
            router()->push(QString::fromLatin1(path));
            screenshot(QString::fromLatin1(path).mid(1) + "-" + language);
            router()->pop();
        }
        router()->push(QStringLiteral("/live/fullscreen"));
        QTest::qWait(800);
        screenshot("fullscreen-" + language);
        QTest::keyClick(&window, Qt::Key_Escape);
        container().notifier(live::deviceChannelSelectedControllerProvider).remove(kImei, {1, QString()});
        container().notifier(live::deviceChannelSelectedControllerProvider).remove(kImei, {2, QString()});
        QTest::qWait(500);
    }
}

// In the preferences dialog, Space checks the focused choice and Return, which a choice leaves
// to its dialog, confirms it: the choice lasts for the next opening.
TEST_F(LiveScreensFlowTest, preferences_spaceChoosesAndReturnConfirms)
{
    QTest::mouseMove(&window, QPoint(-20, -20));
    router()->go(QStringLiteral("/live"));
    ASSERT_TRUE(waitForText("A place for all your live stream channels"));
    router()->push(QStringLiteral("/live-settings"));
    ASSERT_TRUE(waitForText("Mainstream"));
    QTest::qWait(300);
    ASSERT_TRUE(radioChecked("Substream"));
    const auto onMainstream = [&] {
        QQuickItem *item = window.activeFocusItem();
        return item && item->inherits("QQuickRadioButton")
            && item->property("text").toString() == u"Mainstream";
    };
    for (int press = 0; press < 30 && !onMainstream(); ++press)
        QTest::keyClick(&window, Qt::Key_Tab);
    ASSERT_TRUE(onMainstream());
    QTest::keyClick(&window, Qt::Key_Space);
    EXPECT_TRUE(radioChecked("Mainstream"));
    QTest::keyClick(&window, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !showsText(view(), "Mainstream"); }, 5000)) << "Return confirms";
    router()->push(QStringLiteral("/live-settings"));
    ASSERT_TRUE(waitForText("Mainstream"));
    EXPECT_TRUE(radioChecked("Mainstream")) << "the choice was applied";
}

// The layout dialog's field takes the keyboard: the arrows add and take columns and rows within
// the bounds the pointer has (2 to 16 by 2 to 9), and Return, with no button focused, applies.
TEST_F(LiveScreensFlowTest, layoutField_arrowsChangeTheCountsWithinBounds_andReturnApplies)
{
    QTest::mouseMove(&window, QPoint(-20, -20));
    setLayout(2, 2);
    router()->go(QStringLiteral("/live"));
    ASSERT_TRUE(waitForText("A place for all your live stream channels"));
    router()->push(QStringLiteral("/live-grid-layout-settings"));
    const auto field = [&] {
        return findItem(view(), [](QQuickItem *item) {
            return QString::fromLatin1(item->metaObject()->className()).startsWith(u"LiveGridLayoutCanvas");
        });
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return field() != nullptr; }, 10'000));
    QTest::qWait(300);
    for (int press = 0; press < 30 && window.activeFocusItem() != field(); ++press)
        QTest::keyClick(&window, Qt::Key_Tab);
    ASSERT_EQ(window.activeFocusItem(), field()) << "the field is a Tab stop";
    const auto counts = [&] {
        return QPoint(
            byName("columns")->property("value").toInt(), byName("rows")->property("value").toInt());
    };
    const struct
    {
        Qt::Key key;
        int presses;
        QPoint after;
    } steps[] = {
        {Qt::Key_Right, 1, {3, 2}},
        {Qt::Key_Down, 1, {3, 3}},
        {Qt::Key_Left, 3, {2, 3}},
        {Qt::Key_Up, 3, {2, 2}},
        {Qt::Key_Right, 20, {16, 2}},
        {Qt::Key_Down, 10, {16, 9}},
        {Qt::Key_Left, 12, {4, 9}},
        {Qt::Key_Up, 6, {4, 3}},
    };
    for (const auto &step : steps) {
        for (int press = 0; press < step.presses; ++press)
            QTest::keyClick(&window, step.key);
        EXPECT_EQ(counts(), step.after) << step.key << " x" << step.presses;
    }
    screenshot("layout-dialog-keyboard-en-US");
    EXPECT_EQ(container().read(live::gridLayoutControllerProvider).columns, 2) << "nothing applies before OK";
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return field() == nullptr; }, 5'000)) << "Return confirms the dialog";
    const live::GridLayout applied = container().read(live::gridLayoutControllerProvider);
    EXPECT_EQ(QPoint(applied.columns, applied.rows), QPoint(4, 3));
}

} // namespace

// The smallest window: the cells' chips stay small chips when the cells grow past the size
// where their chips move from one lower row to the top and the bottom, and the section's
// dialogs and the full-screen page keep their controls inside the window.
TEST_F(LiveScreensFlowTest, smallestWindow_chipsStaySmall_andControlsStayInside)
{
    window.resize(800, 500);
    router()->go(QStringLiteral("/live"));
    ASSERT_TRUE(waitForText("A place for all your live stream channels"));
    add(1);
    setLayout(4, 4);
    const auto channelChip = [&] {
        QQuickItem *cell = byName(cellName(1));
        return cell ? findItem(cell, [](QQuickItem *item) {
            return item->property("tooltip").toString() == QStringLiteral("Channel") && item->property("compact").isValid();
        })
                    : nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return channelChip() != nullptr; }, 15'000));
    ASSERT_TRUE(channelChip()->property("compact").toBool()) << "a small cell holds its chips in one row";
    screenshot("live-smallest-4x4-en-US");

    // Larger cells, with the side panel hidden (its toggle lies just right of the rail): the
    // channel chip moves to the top right corner at its own height.
    setLayout(2, 2);
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, QPoint(78 + 12, 4 + 12));
    ASSERT_TRUE(QTest::qWaitFor([&] { return channelChip() && !channelChip()->property("compact").toBool(); }, 5000));
    QTest::qWait(300);
    QQuickItem *chip = channelChip();
    const QRectF card = chip->parentItem()->mapRectToScene(
        QRectF(0, 0, chip->parentItem()->width(), chip->parentItem()->height()));
    const QRectF chipRect = chip->mapRectToScene(QRectF(0, 0, chip->width(), chip->height()));
    EXPECT_EQ(chip->height(), 24) << "a small chip, not a pill as tall as the card";
    EXPECT_NEAR(chipRect.top(), card.top() + 8, 0.5);
    EXPECT_NEAR(chipRect.right(), card.right() - 8, 0.5);
    screenshot("live-smallest-2x2-en-US");

    container().notifier(devices::globalDeviceSelectedControllerProvider).select(1, kImei);
    const QRectF windowRect(0, 0, 800, 500);
    const auto inside = [&](QQuickItem *item) {
        return windowRect.contains(item->mapRectToScene(QRectF(0, 0, item->width(), item->height())));
    };
    // The cell's Timer action opens the dialog; the action's tooltip does not stay over it.
    QTest::mouseMove(&window, card.center().toPoint());
    QQuickItem *timerAction = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QQuickItem *bar = findItem(view(), [](QQuickItem *item) {
            return QString::fromLatin1(item->metaObject()->className()).startsWith(u"LivePlayerActionBar");
        });
        timerAction = bar ? findItem(bar, [](QQuickItem *item) { return item->property("tooltip").toString() == u"Timer"; })
                          : nullptr;
        return timerAction && timerAction->opacity() > 0;
    }, 5000));
    const auto tooltipShown = [&] {
        return findItem(view()->window()->contentItem(), [](QQuickItem *item) {
            return item->inherits("QQuickPopupItem") && harness::showsText(item, QStringLiteral("Timer"));
        }) != nullptr;
    };
    QTest::qWait(300);
    QTest::mouseMove(&window, timerAction->mapToScene(QPointF(timerAction->width() / 2, timerAction->height() / 2)).toPoint());
    ASSERT_TRUE(QTest::qWaitFor(tooltipShown, 3000));
    ASSERT_TRUE(click(timerAction));
    ASSERT_TRUE(waitForText("10 minutes"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tooltipShown(); }, 2000)) << "the tooltip of the button under the dialog";
    screenshot("timer-dialog-smallest-en-US");
    // Its dividers span it on whole pixels of the window: Qt Quick's software renderer leaves a
    // line between two pixels out wherever it repaints the live picture beneath.
    QQuickItem *dialog = findItem(view(), [](QQuickItem *item) {
        return QString::fromLatin1(item->metaObject()->className()).startsWith(u"LivePlayerTimerSettingsScreen");
    });
    ASSERT_TRUE(dialog);
    const QList<QQuickItem *> dividers = visibleItems(dialog, [&](QQuickItem *item) {
        return item->height() == 1 && item->width() == dialog->width();
    });
    EXPECT_EQ(dividers.size(), 2) << "under the header and above the buttons";
    for (QQuickItem *divider : dividers) {
        const QPointF at = divider->mapToScene(QPointF(0, 0));
        EXPECT_EQ(at, QPointF(std::round(at.x()), std::round(at.y()))) << at.x() << "," << at.y();
    }
    EXPECT_TRUE(inside(findText(view(), "OK")));
    ASSERT_TRUE(click(findText(view(), "Cancel")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !showsText(view(), "10 minutes"); }, 5000));

    router()->push(QStringLiteral("/mosaic-settings"));
    ASSERT_TRUE(waitForText("Duplicate to same models"));
    QTest::qWait(1000);
    screenshot("mosaic-editor-smallest-en-US");
    EXPECT_TRUE(inside(findText(view(), "OK")));
    router()->pop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !showsText(view(), "Duplicate to same models"); }, 5000));

    router()->push(QStringLiteral("/live/fullscreen"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return byName("live_player_fullscreen_" + kImei + "_1") != nullptr; }, 5000));
    QTest::mouseMove(&window, QPoint(400, 250));
    QTest::mouseMove(&window, QPoint(420, 260));
    screenshot("fullscreen-smallest-en-US");
    QTest::keyClick(&window, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return byName("live_player_fullscreen_" + kImei + "_1") == nullptr; }, 5000));
}

// A cell's action bar stays on its card while the grid lays its cells out anew under it, as it
// does when the window enters full screen and leaves it.
TEST_F(LiveScreensFlowTest, actionBar_staysOnItsCard_whenTheWindowChangesSize)
{
    router()->go(QStringLiteral("/live"));
    ASSERT_TRUE(waitForText("A place for all your live stream channels"));
    for (qint64 channel = 1; channel <= 4; ++channel)
        add(channel);
    setLayout(2, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hub.liveStreams().connectionCount() == 4; }, 15'000));
    QQuickItem *card = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QQuickItem *cell = byName(cellName(4));
        card = cell ? findItem(cell, [](QQuickItem *item) { return item->objectName() == u"live-card"; }) : nullptr;
        return card != nullptr;
    }, 15'000));
    QTest::mouseMove(&window, card->mapToScene(QPointF(card->width() / 2, card->height() / 2)).toPoint());
    const auto bar = [&] {
        return findItem(view(), [](QQuickItem *item) {
            return QString::fromLatin1(item->metaObject()->className()).startsWith(u"LivePlayerActionBar");
        });
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar() != nullptr; }, 5000));
    // Centred on the card, as far from its bottom edge as when it opened.
    const auto offset = [&]() -> std::optional<QPointF> {
        if (!bar())
            return std::nullopt;
        const QRectF cardRect = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        const QRectF barRect = bar()->mapRectToScene(QRectF(0, 0, bar()->width(), bar()->height()));
        return QPointF(barRect.center().x() - cardRect.center().x(), barRect.bottom() - cardRect.bottom());
    };
    QTest::qWait(400);
    const std::optional<QPointF> opened = offset();
    ASSERT_TRUE(opened);
    EXPECT_NEAR(opened->x(), 0, 1);
    for (const QSize size : {QSize(1920, 1080), QSize(1600, 900)}) {
        window.resize(size);
        QTest::qWait(500);
        const std::optional<QPointF> now = offset();
        ASSERT_TRUE(now) << size.width();
        EXPECT_NEAR(now->x(), opened->x(), 1) << size.width();
        EXPECT_NEAR(now->y(), opened->y(), 1) << size.width();
    }
}

// A channel row's preview closes as soon as the pointer has left both the row and the preview,
// however it leaves: at once or step by step onto the playing cell beside, off the preview onto
// the cell, out of the window, or while the list scrolls the row from under a pointer at rest.
TEST_F(LiveScreensFlowTest, channelPreview_closesOnceThePointerLeavesRowAndPreview_everyWay)
{
    router()->go(QStringLiteral("/live"));
    ASSERT_TRUE(waitForText("A place for all your live stream channels"));
    add(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return byName(cellName(1)) != nullptr; }, 15'000));
    const auto row = [&](qint64 channel) {
        return findItem(view(), [&](QQuickItem *item) {
            return QString::fromLatin1(item->metaObject()->className()).startsWith(u"ChannelItem")
                && item->property("channelId").toLongLong() == channel && item->isVisible();
        });
    };
    const auto deviceRow = [&] {
        return findItem(view(), [](QQuickItem *item) {
            return QString::fromLatin1(item->metaObject()->className()).startsWith(u"DeviceItem")
                && item->property("imei").toString() == kImei;
        });
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return deviceRow() != nullptr; }, 10'000));
    ASSERT_TRUE(click(deviceRow()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return row(2) != nullptr; }, 10'000));
    QTest::qWait(300);
    // The preview of the row's channel (another row the pointer comes to rest on shows its own).
    const auto preview = [&] {
        return findItem(window.contentItem(), [](QQuickItem *item) {
            return QString::fromLatin1(item->metaObject()->className()).startsWith(u"ChannelLivePlayerCard")
                && item->property("channelId").toLongLong() == 2;
        });
    };
    const auto middle = [](QQuickItem *item) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    };
    const QPoint cell = middle(byName(cellName(1)));
    /// Moves the pointer from to to in steps, each a frame apart.
    const auto glide = [&](QPoint from, QPoint to, int steps) {
        for (int step = 1; step <= steps; ++step) {
            QTest::mouseMove(&window, from + (to - from) * step / steps);
            QTest::qWait(16);
        }
    };
    const auto openPreview = [&]() -> QQuickItem * {
        QTest::mouseMove(&window, QPoint(cell.x(), 4));
        QTest::qWait(100);
        QTest::mouseMove(&window, middle(row(2)));
        return QTest::qWaitFor([&] { return preview() != nullptr; }, 5000) ? preview() : nullptr;
    };
    const auto closed = [&] { return QTest::qWaitFor([&] { return preview() == nullptr; }, 2000); };

    ASSERT_TRUE(openPreview());
    QTest::mouseMove(&window, QPoint(middle(row(2)).x(), window.height() - 20));
    EXPECT_TRUE(closed()) << "at once off the row, away from the preview";

    ASSERT_TRUE(openPreview());
    glide(middle(row(2)), QPoint(middle(row(2)).x(), window.height() - 20), 20);
    EXPECT_TRUE(closed()) << "step by step off the row";

    QPointer<QQuickItem> card = openPreview();
    ASSERT_TRUE(card);
    QTest::qWait(300);
    const QPoint onCard = middle(card);
    const QPoint beyond(card->mapToScene(QPointF(card->width() + 40, 0)).toPoint().x(), onCard.y());
    // Across to the preview beside the row, then down it: never over another row.
    const QPoint cardEdge(card->mapToScene(QPointF(20, 0)).toPoint().x(), middle(row(2)).y());
    const auto ontoCard = [&] {
        glide(middle(row(2)), cardEdge, 10);
        glide(cardEdge, onCard, 10);
    };
    ontoCard();
    QTest::qWait(600);
    EXPECT_TRUE(card) << "the preview stays while the pointer goes onto it";
    ASSERT_TRUE(preview());
    glide(onCard, beyond, 10);
    EXPECT_TRUE(closed()) << "off the preview onto the playing cell";

    ASSERT_TRUE(openPreview());
    QTest::qWait(300);
    ontoCard();
    QTest::mouseMove(&window, beyond);
    EXPECT_TRUE(closed()) << "at once off the preview onto the playing cell";

    ASSERT_TRUE(openPreview());
    QTest::qWait(300);
    ontoCard();
    QEvent leave(QEvent::Leave);
    QGuiApplication::sendEvent(&window, &leave);
    EXPECT_TRUE(closed()) << "out of the window from the preview";

    ASSERT_TRUE(openPreview());
    const QPoint rest = middle(row(2));
    QQuickItem *list = row(2);
    while (list && !list->inherits("QQuickListView"))
        list = list->parentItem();
    ASSERT_TRUE(list);
    for (int turn = 0; turn < 6; ++turn) {
        QWheelEvent wheel(rest, window.mapToGlobal(rest), QPoint(), QPoint(0, -120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(&window, &wheel);
        QTest::qWait(60);
    }
    const auto rowUnder = [&] {
        QQuickItem *under = row(2);
        return under && under->contains(under->mapFromScene(rest));
    };
    if (!rowUnder())
        EXPECT_TRUE(closed()) << "the list scrolled the row from under the pointer";
    else
        ADD_FAILURE() << "the list did not scroll";
}
