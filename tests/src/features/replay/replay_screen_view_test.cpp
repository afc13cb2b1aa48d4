#include "core/routing/router.h"
#include "core/theme/bundled_fonts.h"
#include "features/devices/application/device_selection.h"
#include "features/replay/application/replay_segments.h"
#include "features/settings/application/preference_store.h"
#include "root_view_harness.h"
#include "src/features/devices/fleet_fixture.h"
#include "support/failure_rules.h"
#include "support/replay_hub.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>

using namespace tolvex;
using namespace tolvex::replay;
using harness::findItem;
using harness::showsText;
using testhub::FailureMode;

namespace {

/// The application's root view, signed in, on the replay section; the wall clock shows the
/// recordings' day.
class ReplayScreenViewTest : public tolvex::testing::FleetFixture
{
protected:
    void SetUp() override
    {
        FleetFixture::SetUp();
        registerBundledFonts();
        container.overrideWithValue(settings::preferenceStoreProvider,
                                    std::shared_ptr<settings::PreferenceStore>(std::make_shared<settings::SettingsPreferenceStore>(
                                        preferences.filePath("preferences.ini"))));
        const auto &recording = testhub::HubService::builtInFixture()["recordings"][0];
        imei = QString::fromStdString(recording["deviceId"].get<std::string>());
        hub.setRecordingsDate(kToday);
        const auto &media = tolvex::testing::ReplayFixture::get().media;
        ASSERT_TRUE(media) << "ffmpeg could not make the replay recording";
        hub.setReplayMedia(*media);
        wallClock->now = QDateTime(kToday, QTime(15, 0)).toMSecsSinceEpoch();
        shared = std::shared_ptr<state::Container>(&container, [](state::Container *) {});
        ASSERT_TRUE(harness::showRootView(window, shared, QStringLiteral(TOLVEX_ROOT_VIEW), QSize(1280, 760)));
        router = window.engine()->singletonInstance<routing::Router *>(qmlTypeId("Tolvex.Core.Routing", 1, 0, "AppRouter"));
        ASSERT_NE(router, nullptr);
        ASSERT_TRUE(settle([&] { return router->location().startsWith("/dashboard"); }));
        router->go(QStringLiteral("/replay"));
        ASSERT_TRUE(settle([&] { return router->location() == "/replay"; }));
    }
    void TearDown() override { S::load(LocaleId{"en", std::nullopt, "US"}); }

    QQuickItem *root() { return window.contentItem(); }
    bool shows(const QString &text)
    {
        return settle([&] { return showsText(root(), text); });
    }
    QQuickItem *named(const QString &name)
    {
        return findItem(root(), [&](QQuickItem *item) { return item->objectName() == name && item->isVisible(); });
    }
    QQuickItem *firstRow()
    {
        return findItem(root(), [](QQuickItem *item) {
            return QString::fromLatin1(item->metaObject()->className()).startsWith(u"ReplayItem") && item->isVisible()
                && item->y() < 1;
        });
    }
    void selectChannel() { container.notifier(devices::globalDeviceSelectedControllerProvider).select(1, imei); }
    /// The player of the card on /replay (the full-screen page's has the same name).
    QObject *cardPlayer()
    {
        QQuickItem *item = findItem(root(), [&](QQuickItem *candidate) {
            return candidate->objectName() == QStringLiteral("replay_player_%1_1").arg(imei);
        });
        return item ? item->property("player").value<QObject *>() : nullptr;
    }
    QQuickItem *row(int index)
    {
        return findItem(root(), [index](QQuickItem *item) {
            return QString::fromLatin1(item->metaObject()->className()).startsWith(u"ReplayItem")
                && item->property("index").toInt() == index;
        });
    }
    /// Chooses segment index of the channel (a new one starts the card afresh).
    void choose(int index)
    {
        selectChannel();
        ASSERT_TRUE(settle([&] { return row(index) != nullptr; }));
        ASSERT_TRUE(harness::click(row(index)));
    }
    /// Chooses the first segment of the channel and waits for its card to play.
    void playFirstSegment()
    {
        ASSERT_NO_FATAL_FAILURE(choose(0));
        // The card starts its player a few seconds after the hub first answers on its socket.
        ASSERT_TRUE(settleWhileTimeFlows([&] { return cardPlayer() && cardPlayer()->property("playing").toBool(); }));
    }
    /// Sends key F to the window's focused item, as a held key repeats it when autoRepeat.
    void pressF(bool autoRepeat)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F, Qt::NoModifier, QStringLiteral("f"), autoRepeat);
        QGuiApplication::sendEvent(&window, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_F, Qt::NoModifier, QStringLiteral("f"), autoRepeat);
        QGuiApplication::sendEvent(&window, &release);
    }
    int depth() { return router->pages()->rowCount(); }
    void shoot(const QString &name)
    {
        QTest::qWait(450);
        const QString folder = qEnvironmentVariable("TOLVEX_SHOTS_DIR");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            window.grabWindow().save(QDir(folder).filePath(name + ".png"));
        }
    }

    const QDate kToday{2025, 3, 7};
    QString imei;
    QTemporaryDir preferences;
    std::shared_ptr<state::Container> shared;
    QQuickView window;
    routing::Router *router = nullptr;
};

TEST_F(ReplayScreenViewTest, hoverShowsSizeAndUploadButtonOnlyOverTheRow)
{
    selectChannel();
    ASSERT_TRUE(settle([&] { return firstRow() != nullptr; }));
    QQuickItem *row = firstRow();
    // Hidden items are not searched by findItem: look the row's own children up by name.
    const auto actions = [&] { return row->findChild<QQuickItem *>(QStringLiteral("hoverActions")); };
    ASSERT_NE(actions(), nullptr);
    EXPECT_FALSE(actions()->isVisible());
    QTest::mouseMove(&window, row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
    ASSERT_TRUE(settle([&] { return actions()->isVisible(); }));
    EXPECT_NE(findItem(actions(), [](QQuickItem *item) { return item->property("text").toString().endsWith(" MB"); }),
              nullptr);
    QTest::mouseMove(&window, QPoint(4, window.height() - 4));
    EXPECT_TRUE(settle([&] { return !actions()->isVisible(); }));
}

TEST_F(ReplayScreenViewTest, screensInEveryLanguage)
{
    const LocaleId locales[] = {{"en", std::nullopt, "US"}, {"tr", std::nullopt, std::nullopt}, {"zh", std::nullopt, "CN"}};
    const char *names[] = {"en-US", "tr", "zh-CN"};
    for (int i = 0; i < 3; ++i) {
        S::load(locales[i]);
        const QString name = QString::fromLatin1(names[i]);
        container.notifier(devices::globalDeviceSelectedControllerProvider).select(std::nullopt, std::nullopt);
        ASSERT_TRUE(shows(S::current()->replaySelectDeviceChannel()));
        shoot("replay_no_selection_" + name);

        selectChannel();
        ASSERT_TRUE(settle([&] { return firstRow() != nullptr; }));
        ASSERT_TRUE(shows(S::current()->replaySelectVideoSegment()));
        shoot("replay_list_" + name);

        ASSERT_TRUE(harness::click(named("chipLabel")));
        ASSERT_TRUE(shows(S::current()->commonOk()));
        shoot("replay_date_picker_" + name);
        QTest::keyClick(&window, Qt::Key_Escape);
        ASSERT_TRUE(settle([&] { return !showsText(root(), S::current()->commonOk()); }));

        router->push(routing::Location::parse(QStringLiteral("/replay-settings")));
        ASSERT_TRUE(shows("Istanbul Replay"));
        shoot("replay_preferences_" + name);
        router->pop();
        ASSERT_TRUE(settle([&] { return router->location() == "/replay"; }));
    }
}

TEST_F(ReplayScreenViewTest, smallestWindow_cardHasTheRoomLeftBesideTheSegmentColumn)
{
    window.resize(800, 500);
    ASSERT_NO_FATAL_FAILURE(choose(0));
    // Hidden items are not searched by findItem: look the card up below its shown parent.
    QQuickItem *card = nullptr;
    findItem(root(), [&card](QQuickItem *item) {
        for (QQuickItem *child : item->childItems()) {
            if (child->objectName() == QStringLiteral("playerCard"))
                card = child;
        }
        return card != nullptr;
    });
    ASSERT_NE(card, nullptr);
    QQuickItem *list = findItem(root(), [](QQuickItem *item) {
        return QString::fromLatin1(item->metaObject()->className()).startsWith(u"ReplayList") && item->isVisible();
    });
    ASSERT_NE(list, nullptr);
    shoot(QStringLiteral("replay_smallest_window_side_panel"));
    // The rail, the side panel and the segment column take the whole width of the smallest
    // window: the column stays beside the panel, and the card, with no room, draws nothing.
    const QRectF column = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
    EXPECT_GE(column.left(), 72 + 360 - 1);
    EXPECT_LE(column.right(), 800);
    EXPECT_FALSE(card->isVisible());

    // The side-panel toggle lies in the window header, just right of the rail.
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, QPoint(78 + 12, 4 + 12));
    QTest::mouseMove(&window, QPoint(600, 450));
    ASSERT_TRUE(settle([&] { return card->isVisible() && card->width() > 300; }));
    shoot(QStringLiteral("replay_smallest_window"));
    const QRectF shown = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
    EXPECT_NEAR(card->height(), card->width() * 9 / 16, 0.5);
    EXPECT_LE(shown.right(), list->mapToScene(QPointF(0, 0)).x()) << "the card lies left of the column";
    EXPECT_LE(shown.bottom(), 500);
}

TEST_F(ReplayScreenViewTest, fKey_opensAndLeavesFullScreenOnce_onlyFromTheTopPage_neverOnRepeat)
{
    ASSERT_NO_FATAL_FAILURE(playFirstSegment());
    const int onReplay = depth();

    // A held F repeats: none of the repeats opens the page.
    pressF(true);
    QTest::qWait(100);
    EXPECT_EQ(router->location(), "/replay");

    pressF(false);
    ASSERT_TRUE(settle([&] { return router->location() == "/replay/fullscreen"; }));
    EXPECT_EQ(depth(), onReplay + 1);
    pressF(true);
    QTest::qWait(100);
    EXPECT_EQ(router->location(), "/replay/fullscreen") << "a repeat does not leave either";

    // The card below still lives; F reaches only the page on top, which leaves, and no second
    // page is stacked by the card.
    pressF(false);
    ASSERT_TRUE(settle([&] { return router->location() == "/replay"; }));
    QTest::qWait(100);
    EXPECT_EQ(router->location(), "/replay");
    EXPECT_EQ(depth(), onReplay);
}

TEST_F(ReplayScreenViewTest, typingInTheDeviceSearch_triggersNoShortcutOfTheCard)
{
    ASSERT_NO_FATAL_FAILURE(playFirstSegment());
    QObject *player = cardPlayer();
    const double volume = player->property("volume").toDouble();
    ASSERT_GT(volume, 0);

    router->push(QStringLiteral("/device-search"));
    ASSERT_TRUE(settle([&] {
        QQuickItem *focused = window.activeFocusItem();
        return focused && focused->inherits("QQuickTextInput");
    }));
    QQuickItem *field = window.activeFocusItem();
    // Leaving /replay for the dialog pauses the card by itself; K or Space would play it again.
    ASSERT_TRUE(settle([&] { return !player->property("playing").toBool(); }));
    for (const char key : {'f', 'm', 'k', ' '})
        QTest::keyClick(&window, key);
    ASSERT_TRUE(settle([&] { return field->property("text").toString() == "fmk "; }));
    QTest::qWait(100);
    EXPECT_EQ(router->location(), "/device-search");
    EXPECT_EQ(player->property("volume").toDouble(), volume) << "M did not mute";
    EXPECT_FALSE(player->property("playing").toBool()) << "K and Space did not play";

    // Back on the screen the card has the keyboard again.
    router->pop();
    ASSERT_TRUE(settle([&] { return router->location() == "/replay"; }));
    QTest::qWait(50);
    pressF(false);
    EXPECT_TRUE(settle([&] { return router->location() == "/replay/fullscreen"; }));
}

TEST_F(ReplayScreenViewTest, playerStates_onTheClockRecording_inEveryLanguage)
{
    const auto &clockRecording = tolvex::testing::ReplayFixture::clock();
    ASSERT_TRUE(clockRecording) << "ffmpeg could not make the clock recording";
    hub.setReplayMedia(*clockRecording);
    const LocaleId locales[] = {{"en", std::nullopt, "US"}, {"tr", std::nullopt, std::nullopt}, {"zh", std::nullopt, "CN"}};
    const char *names[] = {"en-US", "tr", "zh-CN"};
    for (int i = 0; i < 3; ++i) {
        S::load(locales[i]);
        const QString name = QString::fromLatin1(names[i]);
        hub.reset();
        ASSERT_NO_FATAL_FAILURE(choose(0));
        // The card starts its player a few seconds after the hub first answers on its socket;
        // its picture shows once the recording has a length and a first frame has passed.
        ASSERT_TRUE(settleWhileTimeFlows([&] {
            return cardPlayer() && cardPlayer()->property("playing").toBool()
                && cardPlayer()->property("positionMs").toLongLong() > 500;
        }));
        QQuickItem *card = named(QStringLiteral("replay_player_%1_1").arg(imei));
        QTest::mouseMove(&window, card->mapToScene(QPointF(card->width() / 2, card->height() / 3)).toPoint());
        shoot("replay_playing_" + name);

        router->push(QStringLiteral("/replay/fullscreen"));
        ASSERT_TRUE(settle([&] { return router->location() == "/replay/fullscreen"; }));
        QTest::mouseMove(&window, QPoint(window.width() / 2, window.height() / 3));
        shoot("replay_fullscreen_" + name);
        // The window is wider than the picture's shape: bands of the page's colour lie above and
        // below the picture. The bar stays on the picture, where its translucent fills show.
        QQuickItem *picture = named(QStringLiteral("replay_player_fullscreen_%1_1").arg(imei));
        QQuickItem *bar = named(QStringLiteral("fullscreenControls"));
        ASSERT_TRUE(picture && bar);
        const QRectF pictureRect = picture->mapRectToScene(QRectF(0, 0, picture->width(), picture->height()));
        const QRectF barRect = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
        ASSERT_LT(pictureRect.height(), window.height());
        EXPECT_TRUE(pictureRect.contains(barRect)) << "bar " << barRect.top() << ".." << barRect.bottom()
                                                   << ", picture " << pictureRect.top() << ".." << pictureRect.bottom();
        EXPECT_NEAR(barRect.bottom(), pictureRect.bottom() - 8, 0.5);
        router->pop();
        ASSERT_TRUE(settle([&] { return router->location() == "/replay"; }));

        // Past its first 10 s a recording's segments come a minute late: playback waits there
        // with the picture dimmed under the waiting text. (The player reads about 6 s to learn
        // the streams before it plays: a wait within those would keep the card connecting.)
        testhub::ReplaySettings slow;
        slow.slowFromSegment = 5;
        slow.slowSegmentMs = 60'000;
        hub.replayStreams().setSettings(slow);
        ASSERT_NO_FATAL_FAILURE(choose(1));
        ASSERT_TRUE(settleWhileTimeFlows([&] { return showsText(root(), S::current()->replayWaitingForNewStreamingData()); }));
        shoot("replay_buffering_" + name);

        // A playlist that no longer answers ends playback: the card's lasting failure view.
        hub.reset();
        testhub::ReplaySettings dead;
        dead.deadPlaylist = true;
        hub.replayStreams().setSettings(dead);
        ASSERT_NO_FATAL_FAILURE(choose(2));
        ASSERT_TRUE(settleWhileTimeFlows([&] { return showsText(root(), S::current()->replayConnectionFailedAfter5Retries()); }));
        shoot("replay_failure_" + name);

        // A refused address request, once its retries are spent.
        hub.reset();
        hub.addFailure(tolvex::testing::failure(QStringLiteral("/gps/v2/openapi/video/history/replay/m3u8"),
                                                FailureMode::Status, [](auto &r) { r.persistent = true; }));
        ASSERT_NO_FATAL_FAILURE(choose(3));
        ASSERT_TRUE(settleWhileTimeFlows([&] { return showsText(root(), S::current()->commonPleaseTryAgainLater()); }));
        shoot("replay_address_failure_" + name);
    }
    hub.reset();
}

} // namespace
