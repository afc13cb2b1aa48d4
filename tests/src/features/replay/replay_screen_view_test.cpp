#include "core/exceptions/text_exception.h"
#include "core/routing/router.h"
#include "core/theme/bundled_fonts.h"
#include "features/devices/application/device_selection.h"
#include "features/devices/domain/device_status.h"
#include "features/replay/application/replay_segments.h"
#include "features/settings/application/preference_store.h"
#include "root_view_harness.h"
#include "src/features/devices/fleet_fixture.h"
#include "support/failure_rules.h"
#include "support/replay_hub.h"
#include "testhub/dense_day.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QPointer>
#include <QStyleHints>

using namespace tolvex;
using namespace tolvex::replay;
using harness::findItem;
using harness::showsText;
using testhub::FailureMode;
using namespace std::chrono_literals;

namespace {

/// The platform's double-click interval in these tests: longer than the toolkit's default of
/// 400 ms, so that a tap 600 ms after another is a double tap here and a single one there.
constexpr int kDoubleClickMs = 1500;
const QString kUpload = QStringLiteral("/gps/v2/openapi/video/history/upload");
const QString kHistoryList = QStringLiteral("/gps/v2/openapi/video/history/list");

/// The application's root view, signed in, on the replay section; the wall clock shows the
/// recordings' day.
class ReplayScreenViewTest : public tolvex::testing::FleetFixture
{
protected:
    void SetUp() override
    {
        // Before any view: the tap handlers read it once, when the first of them is made.
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(kDoubleClickMs);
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
    /// The point at fractions fx, fy of item, in the window.
    static QPoint at(QQuickItem *item, double fx, double fy = 0.5)
    {
        return item->mapToScene(QPointF(item->width() * fx, item->height() * fy)).toPoint();
    }
    /// The card's player, its control bar and the bar's seek area.
    struct PlayingCard
    {
        QPointer<QObject> player;
        QPointer<QQuickItem> bar;
        QPointer<QQuickItem> seek;
    };
    /// Plays the first segment and finds its card's parts.
    void playOnTheCard(PlayingCard &card)
    {
        ASSERT_NO_FATAL_FAILURE(playFirstSegment());
        card.player = cardPlayer();
        card.bar = named(QStringLiteral("cardControls"));
        ASSERT_TRUE(card.player && card.bar);
        card.seek = seekArea(card.bar);
        ASSERT_TRUE(card.seek);
    }
    /// The seek bar's pointer area in bar, and the button of bar with tooltip.
    static QQuickItem *seekArea(QQuickItem *bar)
    {
        QQuickItem *seek = findItem(bar, [](QQuickItem *item) {
            return QString::fromLatin1(item->metaObject()->className()).startsWith(u"VideoSeekBar");
        });
        return seek ? findItem(seek, [](QQuickItem *item) { return item->inherits("QQuickMouseArea"); }) : nullptr;
    }
    static QQuickItem *barButton(QQuickItem *bar, const QString &tooltip)
    {
        return findItem(bar, [&](QQuickItem *item) { return item->property("tooltip").toString() == tooltip; });
    }
    static QString accessibleName(QQuickItem *item)
    {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
        return accessible ? accessible->text(QAccessible::Name) : QString();
    }
    /// A press and a release at point, stamped at timestamp (ms) as the window system would; the
    /// test's own mouse clicks are stamped a double-click interval apart.
    void tapAt(QPoint point, ulong timestamp)
    {
        QMouseEvent press(QEvent::MouseButtonPress, point, window.mapToGlobal(point), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        press.setTimestamp(timestamp);
        QGuiApplication::sendEvent(&window, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, point, window.mapToGlobal(point), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        release.setTimestamp(timestamp + 40);
        QGuiApplication::sendEvent(&window, &release);
    }
    /// Clicks the navigation rail's item of section label.
    void goTo(const QString &label, const QString &location)
    {
        ASSERT_TRUE(harness::click(findItem(root(), [&](QQuickItem *item) {
            return item->property("label").toString() == label && item->inherits("QQuickAbstractButton");
        }))) << label.toStdString();
        ASSERT_TRUE(settle([&] { return router->location() == location; }));
    }
    /// Turns the mouse wheel over point by steps notches (negative: down the list).
    void wheel(QPoint point, int steps)
    {
        for (int step = 0; step < std::abs(steps); ++step) {
            QWheelEvent event(point, window.mapToGlobal(point), QPoint(), QPoint(0, steps < 0 ? -120 : 120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            // The list's wheel speed follows the time between notches, as a hand turns it.
            event.setTimestamp(ulong(200'000'000 + 80 * m_notches++));
            QGuiApplication::sendEvent(&window, &event);
            QTest::qWait(20);
        }
    }
    /// Hovers row index, presses its upload button and answers the confirmation with OK.
    void uploadRow(int index)
    {
        QQuickItem *item = row(index);
        ASSERT_NE(item, nullptr);
        QTest::mouseMove(&window, at(item, 0.5));
        QQuickItem *actions = nullptr;
        ASSERT_TRUE(settle([&] {
            actions = item->findChild<QQuickItem *>(QStringLiteral("hoverActions"));
            return actions && actions->isVisible();
        }));
        ASSERT_TRUE(harness::click(findItem(actions, [](QQuickItem *candidate) {
            return candidate->inherits("QQuickAbstractButton");
        })));
        ASSERT_TRUE(settle([&] { return router->location().startsWith("/upload/task-create-confirm"); }));
        QTest::qWait(450); // the dialog's entrance moves its buttons until then
        ASSERT_TRUE(harness::click(findItem(root(), [](QQuickItem *candidate) {
            return candidate->property("text").toString() == S::current()->commonOk() && candidate->isEnabled();
        })));
        ASSERT_TRUE(settle([&] { return router->location() == "/replay"; }));
    }
    /// The device and channel of every segment list request the hub received, in order.
    QList<std::pair<QString, qint64>> listedChannels() const
    {
        QList<std::pair<QString, qint64>> channels;
        for (const auto &request : hub.requests()) {
            if (request.path != kHistoryList)
                continue;
            const QJsonObject query = QJsonDocument::fromJson(request.body).object();
            channels.append({query.value("deviceId").toString(), query.value("channelId").toInteger()});
        }
        return channels;
    }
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
    int m_notches = 0;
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
        // The card that plays nothing has the bar's buttons, inert, and no seek bar.
        const auto inertBar = [&] {
            QQuickItem *bar = named(QStringLiteral("inertControls"));
            return bar && barButton(bar, S::current()->commonPlay() + " (K)") && !seekArea(bar);
        };
        container.notifier(devices::globalDeviceSelectedControllerProvider).select(std::nullopt, std::nullopt);
        ASSERT_TRUE(shows(S::current()->replaySelectDeviceChannel()));
        EXPECT_TRUE(settle(inertBar));
        shoot("replay_no_selection_" + name);

        selectChannel();
        ASSERT_TRUE(settle([&] { return firstRow() != nullptr; }));
        ASSERT_TRUE(shows(S::current()->replaySelectVideoSegment()));
        EXPECT_TRUE(settle(inertBar));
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

TEST_F(ReplayScreenViewTest, smallestWindow_segmentPlaysInsideTheWindow_withAndWithoutTheSidePanel)
{
    const auto &clockRecording = tolvex::testing::ReplayFixture::clock();
    ASSERT_TRUE(clockRecording) << "ffmpeg could not make the clock recording";
    hub.setReplayMedia(*clockRecording);
    window.resize(800, 500);
    const QRectF windowRect(0, 0, 800, 500);
    const auto sceneRect = [](QQuickItem *item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    };
    const auto list = [&] {
        return findItem(root(), [](QQuickItem *item) {
            return QString::fromLatin1(item->metaObject()->className()).startsWith(u"ReplayList")
                && item->isVisible();
        });
    };
    // The card plays what the list chose, inside the window and clear of the column, and its
    // picture moves; its bar's buttons lie on the card, none over another.
    const auto checkPlayingCard = [&](const char *shot) {
        QQuickItem *card = named(QStringLiteral("playerCard"));
        QQuickItem *bar = named(QStringLiteral("cardControls"));
        ASSERT_TRUE(card && bar && list());
        const QRectF cardRect = sceneRect(card);
        EXPECT_TRUE(windowRect.contains(cardRect)) << "card " << cardRect.left() << "," << cardRect.top()
                                                   << " " << cardRect.width() << " x " << cardRect.height();
        EXPECT_GE(cardRect.width(), 300);
        EXPECT_NEAR(card->height(), card->width() * 9 / 16, 0.5);
        EXPECT_FALSE(cardRect.intersects(sceneRect(list()))) << "the segments lie beside or below the card";
        EXPECT_TRUE(windowRect.contains(sceneRect(list()).adjusted(0, 0, 0, -1)));

        QTest::mouseMove(&window, at(card, 0.5, 0.3));
        ASSERT_TRUE(settle([&] { return bar->opacity() == 1; }));
        QList<QQuickItem *> buttons;
        findItem(bar, [&buttons](QQuickItem *item) {
            if (QString::fromLatin1(item->metaObject()->className()).startsWith(u"PlayerBarButton"))
                buttons.append(item);
            return false;
        });
        ASSERT_GE(buttons.size(), 5) << "mute, time, mosaic, full screen and play";
        ASSERT_TRUE(findItem(bar, [](QQuickItem *item) { return item->objectName() == u"timeText"; }));
        for (qsizetype i = 0; i < buttons.size(); ++i) {
            const QRectF button = sceneRect(buttons[i]);
            const std::string name = buttons[i]->property("tooltip").toString().toStdString();
            EXPECT_TRUE(cardRect.contains(button)) << name;
            for (qsizetype j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(button.intersects(sceneRect(buttons[j])))
                    << name << " over " << buttons[j]->property("tooltip").toString().toStdString();
        }
        shoot(QString::fromLatin1(shot));
        // Above the bar, where the clock recording's picture changes every frame.
        const QRect picture = sceneRect(card).adjusted(0, 0, 0, -card->height() * 0.7).toRect();
        const QImage first = window.grabWindow().copy(picture);
        QTest::qWait(1000);
        EXPECT_NE(window.grabWindow().copy(picture), first) << "the picture moves";
    };

    ASSERT_NO_FATAL_FAILURE(choose(0));
    ASSERT_TRUE(settleWhileTimeFlows([&] {
        return cardPlayer() && cardPlayer()->property("playing").toBool()
            && cardPlayer()->property("positionMs").toLongLong() > 500;
    }));
    ASSERT_NO_FATAL_FAILURE(checkPlayingCard("replay_smallest_window_side_panel"));

    // The side-panel toggle lies in the window header, just right of the rail.
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, QPoint(78 + 12, 4 + 12));
    ASSERT_TRUE(settle([&] { return sceneRect(named(QStringLiteral("playerCard"))).left() < 72 + 360; }));
    ASSERT_NO_FATAL_FAILURE(checkPlayingCard("replay_smallest_window"));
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
        QQuickItem *failureView = named(QStringLiteral("replayFailureView"));
        QQuickItem *playerCard = named(QStringLiteral("playerCard"));
        ASSERT_TRUE(failureView && playerCard);
        EXPECT_LE(failureView->height(), playerCard->height() * 0.65 + 0.5) << "within 65 % of the card's height";
    }
    hub.reset();
}

TEST_F(ReplayScreenViewTest, pointerAlongTheBarForFiveSeconds_keepsItShown_andItsButtonsNeverTogglePlayback)
{
    PlayingCard card;
    ASSERT_NO_FATAL_FAILURE(playOnTheCard(card));
    const QPointer<QObject> &player = card.player;
    const QPointer<QQuickItem> &bar = card.bar;
    const QPointer<QQuickItem> &seek = card.seek;
    QPointer<QQuickItem> mute = barButton(bar, S::current()->commonMute() + " (M)");
    QPointer<QQuickItem> fullscreen = barButton(bar, S::current()->commonFullscreen() + " (F)");
    QPointer<QQuickItem> time = findItem(bar, [](QQuickItem *item) { return item->objectName() == u"timeText"; });
    ASSERT_TRUE(mute && fullscreen && time);

    // Along the seek bar and back across the buttons, a step every 250 ms: the bar is never hidden.
    QList<QPoint> path;
    for (int step = 0; step <= 8; ++step)
        path.append(at(seek, 0.1 + 0.1 * step));
    for (QQuickItem *button : {fullscreen.data(), time.data(), mute.data()})
        path.append(at(button, 0.5));
    for (int step = 0; step < 20; ++step) {
        QTest::mouseMove(&window, path.at(step % path.size()));
        clock->advance(250ms);
        QTest::qWait(10);
        ASSERT_TRUE(bar->isEnabled()) << "hidden at step " << step;
    }
    QTest::qWait(300);
    EXPECT_EQ(bar->opacity(), 1.0);

    // A click on each button does what the button does, never play or pause.
    const double volume = player->property("volume").toDouble();
    ASSERT_GT(volume, 0);
    ASSERT_TRUE(harness::click(mute));
    ASSERT_TRUE(settle([&] { return player->property("volume").toDouble() == 0; }));
    ASSERT_TRUE(harness::click(time));
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, at(seek, 0.5));
    QTest::qWait(300);
    EXPECT_TRUE(player->property("playing").toBool());
    EXPECT_EQ(router->location(), "/replay");

    // Once the pointer rests, the bar hides after 2 s, as it did before.
    clock->advance(2s);
    EXPECT_TRUE(settle([&] { return bar->opacity() == 0.0; }));
}

TEST_F(ReplayScreenViewTest, seekDragForThreeSeconds_seeksToTheRelease_andThenTheFillFollowsPlayback)
{
    PlayingCard card;
    ASSERT_NO_FATAL_FAILURE(playOnTheCard(card));
    const QPointer<QObject> &player = card.player;
    const QPointer<QQuickItem> &bar = card.bar;
    const QPointer<QQuickItem> &seek = card.seek;
    QPointer<QQuickItem> fill = findItem(bar, [](QQuickItem *item) { return item->objectName() == u"playedFill"; });
    ASSERT_TRUE(fill);
    ASSERT_TRUE(settle([&] { return player->property("durationMs").toLongLong() > 0; }));
    const qint64 duration = player->property("durationMs").toLongLong();

    QTest::mouseMove(&window, at(seek, 0.1));
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, at(seek, 0.1));
    for (int step = 1; step <= 12; ++step) {
        QTest::mouseMove(&window, at(seek, 0.1 + 0.05 * step));
        clock->advance(250ms);
        QTest::qWait(10);
        ASSERT_TRUE(bar->isEnabled()) << "the drag was taken from the bar at step " << step;
    }
    const QPoint release = at(seek, 0.7);
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, release);
    const double released = seek->mapFromScene(release).x() / seek->width();
    const qint64 target = qint64(double(duration) * released);
    EXPECT_TRUE(settle([&] { return std::abs(player->property("positionMs").toLongLong() - target) < 1500; }))
        << player->property("positionMs").toLongLong() << " for " << target;

    // Off the bar the fill follows the player as it plays on.
    QQuickItem *picture = named(QStringLiteral("replay_player_%1_1").arg(imei));
    QTest::mouseMove(&window, at(picture, 0.5, 0.3));
    const double shown = fill->width();
    EXPECT_NEAR(shown, released * seek->width(), seek->width() * 0.08);
    EXPECT_TRUE(settle([&] { return fill->width() > shown + 2; })) << "the fill stayed at " << shown;
    EXPECT_TRUE(player->property("playing").toBool());
}

TEST_F(ReplayScreenViewTest, fullScreen_slowDoubleTapWithinThePlatformsInterval_leavesWithoutToggling)
{
    ASSERT_GT(QGuiApplication::styleHints()->mouseDoubleClickInterval(), 400);
    ASSERT_NO_FATAL_FAILURE(playFirstSegment());
    QPointer<QObject> player = cardPlayer();
    pressF(false);
    ASSERT_TRUE(settle([&] { return router->location() == "/replay/fullscreen"; }));
    const QPoint middle(window.width() / 2, window.height() / 3);
    QTest::mouseMove(&window, middle);
    QTest::qWait(300); // the page fades in

    // The second tap 600 ms after the first: a double tap on this platform, not on the
    // toolkit's default.
    constexpr ulong kFirst = 100'000'000;
    tapAt(middle, kFirst);
    QTest::qWait(600);
    tapAt(middle, kFirst + 600);
    ASSERT_TRUE(settle([&] { return router->location() == "/replay"; }));
    QTest::qWait(kDoubleClickMs);
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->property("playing").toBool()) << "a tap of the double tap played or paused";
}

TEST_F(ReplayScreenViewTest, header_dotFollowsTheDevicesShadowAtEachFetch_andTheAvatarsAreNamed)
{
    hub.service().setDeviceOnline(imei, true);
    selectChannel();
    QPointer<QQuickItem> avatar;
    ASSERT_TRUE(settle([&] { return (avatar = named(QStringLiteral("headerAvatar"))) != nullptr; }));
    // The shadows the shell fetched at sign-in still say offline, until their next fetch.
    ASSERT_TRUE(advance(30s, [&] { return avatar->property("status").toInt() == 2; }));
    EXPECT_EQ(accessibleName(avatar), devices::deviceStatusLabel(devices::DeviceStatus::online));

    hub.service().setDeviceOnline(imei, false);
    const int fetched = requests(tolvex::testing::fleet::kShadows);
    ASSERT_TRUE(advance(30s, [&] { return requests(tolvex::testing::fleet::kShadows) > fetched; }));
    EXPECT_TRUE(settle([&] { return avatar->property("status").toInt() == 1; })) << "the dot stayed online";
    EXPECT_EQ(accessibleName(avatar), devices::deviceStatusLabel(devices::DeviceStatus::offline));

    // The customer browser's header avatar is named too, as every avatar button there is.
    router->go(QStringLiteral("/customers"));
    ASSERT_TRUE(settle([&] { return router->location() == "/customers"; }));
    QList<QQuickItem *> unnamed;
    const auto collect = [&](auto &&self, QQuickItem *item) -> void {
        if (!item->isVisible())
            return;
        if (QString::fromLatin1(item->metaObject()->className()).startsWith(u"CustomerAvatar") && accessibleName(item).isEmpty())
            unnamed.append(item);
        for (QQuickItem *child : item->childItems())
            self(self, child);
    };
    ASSERT_TRUE(settle([&] {
        return findItem(root(), [](QQuickItem *item) {
            return QString::fromLatin1(item->metaObject()->className()).startsWith(u"CustomerAvatar");
        }) != nullptr;
    }));
    collect(collect, root());
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.size() << " avatar buttons without a name";
}

TEST_F(ReplayScreenViewTest, upload_failedThenSucceeded_leavesNoErrorShown)
{
    hub.addFailure(tolvex::testing::failure(kUpload, FailureMode::Status, [](auto &r) { r.status = 503; }));
    selectChannel();
    ASSERT_TRUE(settle([&] { return row(1) != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(uploadRow(0));
    ASSERT_TRUE(settle([&] { return named(QStringLiteral("uploadFailure")) != nullptr; }));
    EXPECT_TRUE(named(QStringLiteral("uploadFailure"))->property("text").toString().startsWith(
        S::current()->commonErrorLabel(PlainException(S::current()->replayFailedToCreateUpload()).toString())));
    shoot(QStringLiteral("replay_upload_failure"));

    ASSERT_NO_FATAL_FAILURE(uploadRow(1));
    ASSERT_TRUE(settle([&] { return requests(kUpload) == 2; }));
    EXPECT_TRUE(settle([&] { return named(QStringLiteral("uploadFailure")) == nullptr; })) << "the failure stayed";
}

TEST_F(ReplayScreenViewTest, upload_failedThenAnotherDay_leavesNoErrorShown)
{
    hub.addFailure(tolvex::testing::failure(kUpload, FailureMode::Status, [](auto &r) { r.status = 503; }));
    selectChannel();
    ASSERT_TRUE(settle([&] { return row(0) != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(uploadRow(0));
    ASSERT_TRUE(settle([&] { return named(QStringLiteral("uploadFailure")) != nullptr; }));

    container.notifier(replayDateControllerProvider).set(QDateTime(kToday.addDays(-1), QTime(12, 0)));
    EXPECT_TRUE(settle([&] { return named(QStringLiteral("uploadFailure")) == nullptr; }))
        << "the failure stayed on another day";
}

TEST_F(ReplayScreenViewTest, sortAndScroll_surviveAnotherSectionAndFullScreen_withNoSecondListRequest)
{
    // The dense day: far more rows than the list shows at once.
    container.notifier(devices::globalDeviceSelectedControllerProvider).select(testhub::kDenseDayChannel, testhub::kDenseDayDevice);
    QPointer<QQuickItem> list;
    ASSERT_TRUE(settle([&] {
        list = named(QStringLiteral("segmentList"));
        return list && list->property("count").toInt() > 1000;
    }));
    QPointer<QQuickItem> sort = named(QStringLiteral("sortButton"));
    ASSERT_TRUE(sort);
    ASSERT_TRUE(harness::click(sort));
    ASSERT_TRUE(settle([&] { return accessibleName(sort) == S::current()->replaySortAscending(); }));
    wheel(at(list, 0.5, 0.5), -20);
    ASSERT_TRUE(settle([&] { return list->property("contentY").toDouble() > 88 && !list->property("moving").toBool(); }))
        << "scrolled to " << list->property("contentY").toDouble();
    QTest::qWait(300);
    const double scrolled = list->property("contentY").toDouble();
    // The row at the top of the view, by its times.
    const auto topRow = [&] {
        QQuickItem *top = findItem(list, [&](QQuickItem *item) {
            return QString::fromLatin1(item->metaObject()->className()).startsWith(u"ReplayItem")
                && item->y() <= scrolled && item->y() + item->height() > scrolled;
        });
        return top ? top->property("title").toString() : QString();
    };
    const QString topShown = topRow();
    ASSERT_FALSE(topShown.isEmpty());

    const int listed = requests(kHistoryList);
    shoot(QStringLiteral("replay_sorted_scrolled"));

    const auto keptAsLeft = [&](const char *after) {
        SCOPED_TRACE(after);
        ASSERT_TRUE(list) << "the list was made anew";
        EXPECT_EQ(named(QStringLiteral("segmentList")), list.data());
        EXPECT_EQ(accessibleName(sort), S::current()->replaySortAscending());
        EXPECT_EQ(list->property("contentY").toDouble(), scrolled);
        EXPECT_EQ(topRow(), topShown);
        EXPECT_FALSE(showsText(root(), S::current()->commonLoading()));
        EXPECT_EQ(requests(kHistoryList), listed) << "the day was asked for again";
    };

    goTo(S::current()->featureLive(), QStringLiteral("/live"));
    QTest::qWait(300);
    goTo(S::current()->featureReplay(), QStringLiteral("/replay"));
    QTest::qWait(300);
    keptAsLeft("back from the live section");

    // The full-screen page over the screen, then Escape, which leaves it in every state.
    router->push(QStringLiteral("/replay/fullscreen"));
    ASSERT_TRUE(settle([&] { return router->location() == "/replay/fullscreen"; }));
    QTest::qWait(300);
    QTest::keyClick(&window, Qt::Key_Escape);
    ASSERT_TRUE(settle([&] { return router->location() == "/replay"; }));
    QTest::qWait(300);
    keptAsLeft("back from full screen");
    shoot(QStringLiteral("replay_sorted_scrolled_back"));
}

// A hidden section's views read nothing: channels chosen while the live section shows send no
// segment list request; back on the replay screen the list asks once, for the device and the
// channel chosen last together, never for the new device with the old channel.
TEST_F(ReplayScreenViewTest,
    hiddenReplay_channelsChosenElsewhere_noListRequestUntilShown_thenOneForTheLastChoice)
{
    const QString otherDevice = QStringLiteral("862030000054258");
    selectChannel();
    ASSERT_TRUE(settle([&] { return firstRow() != nullptr; }));
    goTo(S::current()->featureLive(), QStringLiteral("/live"));
    const qsizetype listed = listedChannels().size();

    auto &selection = container.notifier(devices::globalDeviceSelectedControllerProvider);
    selection.select(2, imei);
    selection.select(3, otherDevice);
    selection.select(4, otherDevice);
    ASSERT_TRUE(advance(1s, [] { return true; }));
    QTest::qWait(500);
    clock->runNextTurn();
    EXPECT_EQ(listedChannels().size(), listed) << "the hidden list asked for a day";

    goTo(S::current()->featureReplay(), QStringLiteral("/replay"));
    ASSERT_TRUE(settle([&] { return firstRow() != nullptr && listedChannels().size() > listed; }));
    QTest::qWait(300);
    clock->runNextTurn();
    EXPECT_EQ(listedChannels().mid(listed), (QList<std::pair<QString, qint64>> {{otherDevice, 4}}));
}

} // namespace
