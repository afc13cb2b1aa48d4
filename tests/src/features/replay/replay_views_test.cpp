// The replay player views' rules: the stages the card shows for a key (the addresses, then the
// player), the picture area's precedence, the start of a player on the card and on the
// full-screen page, and the route following. The addresses and the player come from fakes
// that stay pending until the test answers.
#include "fake_replay_player.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/exceptions/app_exception.h"
#include "core/exceptions/text_exception.h"
#include "core/state/container.h"
#include "core/utils/format.h"
#include "features/devices/application/device_selection.h"
#include "features/replay/application/replay_nodes.h"
#include "features/replay/application/replay_segments.h"
#include "features/replay/application/replay_url.h"
#include "features/replay/presentation/manager/replay_player_source_model.h"
#include "features/replay/presentation/manager/replay_player_view_model.h"
#include "features/replay/presentation/manager/replay_route_follower.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <coroutine>
#include <ctime>
#include <vector>

namespace tolvex::replay {
namespace {

using testing::FakeReplayPlayer;
using Stage = ReplayPlayerSourceModel::Stage;
using KeyStage = ReplayPlayerSourceModel::KeyStage;

/// Holds the computations that wait on it until the test opens it.
class Gate
{
public:
    // Awaiting this suspends every time, since await_ready is false, and parks the coroutine's
    // handle in the gate. A wait made after an open() therefore still needs the next open(), and
    // the gate must outlive whatever waits on it.
    struct Wait
    {
        Gate *gate;
        bool await_ready() const { return false; }
        void await_suspend(std::coroutine_handle<> waiting) { gate->m_waiting.push_back(waiting); }
        void await_resume() const {}
    };
    Wait wait() { return Wait{this}; }
    void open()
    {
        // The list is emptied before any handle resumes. A computation that waits again while it
        // runs is then parked for the next open(), and does not change the vector this loop walks.
        const auto waiting = std::exchange(m_waiting, {});
        for (std::coroutine_handle<> handle : waiting)
            handle.resume();
    }

private:
    std::vector<std::coroutine_handle<>> m_waiting;
};

// Puts overrides for the media server node, the addresses and the player into one container. A
// test decides when a stage ends by opening urlGate or playerGate, and how it ends through
// urlFailure, playerFailure and playerMade. The container runs on a virtual clock, so scheduled
// work goes on when settle() turns it.
class ReplayViewsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Expected texts are written out in English below, so the language is set for each test
        // and not inherited from the one before.
        S::load(QLocale(QLocale::English, QLocale::UnitedStates));
        hub::ApiNodesVo node;
        node.nodeValue = QStringLiteral("ist-replay-1");
        container.overrideWithValue(defaultReplayMediaServerNodesProvider, state::AsyncValue<MediaServerNode>::data(node));
        // Without retries a thrown failure settles the stage at once. A retry would start the
        // computation again and leave it waiting at the gate.
        const state::ProviderOptions once{.retry = state::noRetry};
        container.overrideWith(replayUrlProvider,
                               state::Family<state::AsyncProvider<ReplayAddresses>, ReplayKey>(
                                   [this](state::Ref &, ReplayKey key) -> state::Task<ReplayAddresses> {
                                       // Recorded before the wait, so a test can read the key and
                                       // the count while the addresses are still pending.
                                       keys.push_back(key);
                                       ++urlComputations;
                                       Gate::Wait wait = urlGate.wait();
                                       co_await wait;
                                       // The outcome is read after the gate opens, so what counts
                                       // is the failure set at the time of open(), not at the
                                       // start of the computation.
                                       if (urlFailure)
                                           std::rethrow_exception(urlFailure);
                                       co_return ReplayAddresses{QStringLiteral("https://hub/a.m3u8"), std::nullopt};
                                   },
                                   once));
        container.overrideWith(replayPlayerControllerProvider,
                               state::Family<state::AsyncProvider<std::optional<ReplayPlayerData>>, ReplayKey>(
                                   [this](state::Ref &, ReplayKey) -> state::Task<std::optional<ReplayPlayerData>> {
                                       ++playerComputations;
                                       Gate::Wait wait = playerGate.wait();
                                       co_await wait;
                                       if (playerFailure)
                                           std::rethrow_exception(playerFailure);
                                       // Having no player is an answer of its own, not a failure:
                                       // the provider completes with an empty optional and the
                                       // model reports Stage::Absent.
                                       if (!playerMade)
                                           co_return std::nullopt;
                                       // The player and the controller built on it leave together
                                       // in one ReplayPlayerData, so views that share a key can be
                                       // checked for sharing by comparing pointers.
                                       auto player = std::make_shared<FakeReplayPlayer>(false);
                                       auto controller = std::make_shared<ReplayVideoController>(*player);
                                       co_return ReplayPlayerData{player, controller};
                                   },
                                   once));
    }
    // Selects in the list of channel 2 and kImei, the pair source() uses by default, so the card
    // under test sees the choice. Either time may be left out to build a segment no key can be
    // made from.
    void choose(std::optional<QString> start, std::optional<QString> end)
    {
        hub::ApiVideoHistoryVo segment;
        segment.channelId = 2;
        segment.startTime = std::move(start);
        segment.endTime = std::move(end);
        container.notifier(replaySelectedItemProvider(ReplayListKey{2, kImei})).select(segment);
        settle();
    }
    /// Runs what the holders scheduled for the next turns.
    void settle()
    {
        // A turn may schedule work for the next one, so several are run. Five is a fixed bound; a
        // longer chain between provider and model would need more.
        for (int turn = 0; turn < 5; ++turn)
            clock->runNextTurn();
    }
    void open(Gate &gate)
    {
        // Resuming the coroutines does not yet update the model; the turns run by settle() carry
        // the outcome to it.
        gate.open();
        settle();
    }
    // Device and channel are set before attaching, so the model starts from a complete list key,
    // and its first stage can be read as soon as this returns. Tests hold the model in a local, so
    // it goes before the container it is attached to.
    std::unique_ptr<ReplayPlayerSourceModel> source(const QString &imei = kImei, int channelId = 2)
    {
        auto model = std::make_unique<ReplayPlayerSourceModel>();
        model->setImei(imei);
        model->setChannelId(channelId);
        model->attach(container);
        settle();
        return model;
    }

    static inline const QString kImei = QStringLiteral("862030000041024");
    // Declared before the container, which is built from it; members are initialised in this
    // order.
    std::shared_ptr<state::VirtualClock> clock = std::make_shared<state::VirtualClock>();
    state::Container container{clock};
    Gate urlGate;
    Gate playerGate;
    std::exception_ptr urlFailure;
    std::exception_ptr playerFailure;
    bool playerMade = true;
    int urlComputations = 0;
    int playerComputations = 0;
    // The keys the addresses were computed for, in order of computation; there is one entry for
    // each count in urlComputations.
    std::vector<ReplayKey> keys;
};

// Each row takes the address stage from Loading to its outcome. A permission failure shows the
// server's text as title and its code above the advice, "7\nPlease try again later."; a plain
// failure keeps its "Exception: " prefix in the title and shows the advice alone.
TEST_F(ReplayViewsTest, addresses_byState_loadingFailureViewOrThePlayersStage)
{
    struct Case
    {
        std::exception_ptr failure;
        Stage stage;
        QString title, message;
    };
    const QString later = QStringLiteral("Please try again later.");
    const Case cases[] = {
        {nullptr, Stage::Ready, {}, {}},
        {std::make_exception_ptr(PermissionDeniedException(QStringLiteral("7"), QStringLiteral("No replay rights"))),
         Stage::Failed, QStringLiteral("No replay rights"), QStringLiteral("7\n") + later},
        {std::make_exception_ptr(PlainException(QStringLiteral("Failed to start replay: busy"))), Stage::Failed,
         QStringLiteral("Exception: Failed to start replay: busy"), later},
    };
    int segment = 0;
    for (const Case &c : cases) {
        urlFailure = c.failure;
        const auto card = source();
        // The start minute differs in each row, 09:00, 09:01 and 09:02, so each has its own key.
        // With a repeated key the container could answer from the row before, and no computation
        // would wait at the gate.
        choose(QStringLiteral("2025-03-07 09:0%1:00").arg(segment++), QStringLiteral("2025-03-07 09:10:30"));
        ASSERT_EQ(card->keyStage(), KeyStage::KeyReady);
        EXPECT_EQ(card->addressStage(), Stage::Loading);
        open(urlGate);
        EXPECT_EQ(card->addressStage(), c.stage) << c.title.toStdString();
        EXPECT_EQ(card->addressErrorTitle(), c.title);
        EXPECT_EQ(card->addressErrorMessage(), c.message);
    }
}

// The key names the channel that recorded the segment, whichever channel's list it was chosen in.
TEST_F(ReplayViewsTest, key_takesTheSegmentsOwnChannel_andASegmentWithoutOneIsInvalid)
{
    const auto card = source();
    hub::ApiVideoHistoryVo segment;
    segment.channelId = 5;
    segment.startTime = QStringLiteral("2025-03-07 09:00:00");
    segment.endTime = QStringLiteral("2025-03-07 09:10:30");
    // The choice is made in channel 2's list while the segment says channel 5, so the recorded key
    // shows which of the two it took.
    auto &chosen = container.notifier(replaySelectedItemProvider(ReplayListKey {2, kImei}));
    chosen.select(segment);
    settle();
    ASSERT_EQ(card->keyStage(), KeyStage::KeyReady);
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.back().channelId, 5);

    // Same list and same times, only the channel is cleared: the model must fall back neither on
    // the list's channel nor on the key it had.
    segment.channelId.reset();
    chosen.select(segment);
    settle();
    EXPECT_EQ(card->keyStage(), KeyStage::KeyInvalid);
    EXPECT_FALSE(card->keyErrorText().isEmpty());
}

// The card's failures are worded when shown: made in English, they read in Turkish once the
// operator switches, without a new failure.
TEST_F(ReplayViewsTest, failures_languageSwitchedWhileShown_wordedInTheNewLanguage)
{
    // Both failures carry a catalogue key and arguments instead of finished text, which is what
    // allows them to be worded again after a switch.
    urlFailure = std::make_exception_ptr(PlainException(CatalogueText(
        MessageKey::replayFailedStartLabel, {{QStringLiteral("error"), QStringLiteral("busy")}})));
    playerFailure
        = std::make_exception_ptr(LocalizedException(CatalogueText(MessageKey::commonPlayerCannotBeCreated)));
    const auto card = source();
    choose(QStringLiteral("2025-03-07 07:00:00"), QStringLiteral("2025-03-07 07:10:30"));
    open(urlGate);
    // The player's stage fails on its own although the addresses failed too, so both texts are on
    // the model when the language changes.
    open(playerGate);
    ASSERT_EQ(card->addressStage(), Stage::Failed);
    EXPECT_EQ(card->addressErrorTitle(), QStringLiteral("Exception: Failed to start replay: busy"));
    ASSERT_EQ(card->playerStage(), Stage::Failed);
    EXPECT_EQ(card->playerErrorText(), QStringLiteral("Error: The video player cannot be created."));

    // Attached once both failures are in place, so it counts only what the language switch causes.
    QSignalSpy reworded(card.get(), &ReplayPlayerSourceModel::errorTextsChanged);
    // The loaded catalogue supplies the expected wording, so no translation is repeated here; the
    // argument "busy" passes through unchanged.
    const S *turkish = S::load(LocaleId {"tr", std::nullopt, std::nullopt});
    EXPECT_GE(reworded.count(), 1) << "the views are told";
    EXPECT_EQ(
        card->addressErrorTitle(), QStringLiteral("Exception: ") + turkish->replayFailedStartLabel("busy"));
    EXPECT_EQ(card->addressErrorMessage(), turkish->commonPleaseTryAgainLater());
    EXPECT_EQ(card->playerErrorText(), turkish->commonErrorLabel(turkish->commonPlayerCannotBeCreated()));
    // The loaded language is shared by the whole process, so English is put back for the tests
    // that follow.
    S::load(LocaleId {"en", std::nullopt, "US"});
}

// No player without a failure is Absent and has no text. A thrown PlainException gets two
// prefixes, "Error: " from the label around it and "Exception: " from its own wording.
TEST_F(ReplayViewsTest, player_byState_initializingErrorTextOrThePlayer)
{
    struct Case
    {
        std::exception_ptr failure;
        bool made;
        Stage stage;
        QString errorText;
    };
    const Case cases[] = {
        {nullptr, true, Stage::Ready, {}},
        {nullptr, false, Stage::Absent, {}},
        {std::make_exception_ptr(PlainException(QStringLiteral("keep-alive closed"))), true, Stage::Failed,
         QStringLiteral("Error: Exception: keep-alive closed")},
    };
    int segment = 0;
    for (const Case &c : cases) {
        playerFailure = c.failure;
        playerMade = c.made;
        // A new segment each time: a new key, whose stages start again.
        const auto card = source();
        choose(QStringLiteral("2025-03-07 08:0%1:00").arg(segment), QStringLiteral("2025-03-07 08:10:30"));
        ++segment;
        open(urlGate);
        // The addresses are in, but that alone must not end the player's stage.
        EXPECT_EQ(card->playerStage(), Stage::Loading);
        open(playerGate);
        EXPECT_EQ(card->playerStage(), c.stage);
        EXPECT_EQ(card->playerErrorText(), c.errorText);
        // The pointer is set in Ready and null in Absent and Failed, so code using the model has
        // to check it or the stage first.
        EXPECT_EQ(card->player() != nullptr, c.stage == Stage::Ready);
    }
}

// A missing start and one that does not parse both stop at the key, so no address computation
// begins. KeyWaiting is the stage before anything was chosen.
TEST_F(ReplayViewsTest, key_segmentWithoutReadableTimes_errorTextAndNoRequest)
{
    const auto card = source();
    EXPECT_EQ(card->keyStage(), KeyStage::KeyWaiting);
    choose(std::nullopt, QStringLiteral("2025-03-07 08:10:30"));
    EXPECT_EQ(card->keyStage(), KeyStage::KeyInvalid);
    EXPECT_TRUE(card->keyErrorText().startsWith(QStringLiteral("Error: "))) << card->keyErrorText().toStdString();
    choose(QStringLiteral("yesterday"), QStringLiteral("2025-03-07 08:10:30"));
    EXPECT_EQ(card->keyStage(), KeyStage::KeyInvalid);
    EXPECT_EQ(urlComputations, 0);
}

TEST_F(ReplayViewsTest, key_timesGoBackAsTheServiceWroteThem)
{
    // 02:30 on this day does not exist in Central Europe: read as wall-clock, it still does.
    const QByteArray zone = qgetenv("TZ");
    // TZ belongs to the whole process, and the C library is told to read the new value by tzset().
    // The old value is kept above so that the end of the test can restore it.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    const auto card = source();
    choose(QStringLiteral("2025-03-30 02:30:00"), QStringLiteral("2025-03-30 02:40:00"));
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(Format::apiStandard(keys[0].startTime), QStringLiteral("2025-03-30 02:30:00"));
    EXPECT_EQ(Format::apiStandard(keys[0].endTime), QStringLiteral("2025-03-30 02:40:00"));
    EXPECT_EQ(keys[0].replayMediaServerNode.nodeValue, QStringLiteral("ist-replay-1"));
    // A null array means TZ was not set at all, which is not the same as set but empty, so it is
    // removed again instead of being written back.
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
}

// The global selection made by the card must lead the page to the same ReplayKey. The page then
// gets the container's finished results: equal player and controller pointers, with both
// computation counts still at 1.
TEST_F(ReplayViewsTest, fullscreen_selectionGivesTheCardsKey_oneRequestPairOnePlayer)
{
    const auto card = source();
    choose(QStringLiteral("2025-03-07 08:00:00"), QStringLiteral("2025-03-07 08:10:30"));
    open(urlGate);
    open(playerGate);
    ASSERT_EQ(card->playerStage(), Stage::Ready);

    // Watched, as the device tree watches it for the whole session.
    const state::Subscription selectionWatch =
        container.listen(devices::globalDeviceSelectedControllerProvider, [](const devices::DeviceSelectedState &) {});
    card->selectGlobally();
    settle();
    const devices::DeviceSelectedState selection = container.read(devices::globalDeviceSelectedControllerProvider);
    ASSERT_TRUE(selection.imei && selection.channelId);
    // Neither gate is opened again after this. A page with a different key would start new
    // computations and stay in Loading.
    const auto page = source(*selection.imei, int(*selection.channelId));
    EXPECT_EQ(page->playerStage(), Stage::Ready);
    EXPECT_EQ(page->player(), card->player());
    EXPECT_EQ(page->controller(), card->controller());
    EXPECT_EQ(urlComputations, 1);
    EXPECT_EQ(playerComputations, 1);
}

// A known duration, here 24000, turns Connecting into Picture, and buffering is a flag beside the
// stage. Failed goes before both and lasts: clearing the player's error later changes neither the
// stage nor the text.
TEST(ReplayPlayerViewTest, stage_failureFirstAndForGood_thenPicture_elseConnecting)
{
    FakeReplayPlayer player(false);
    ReplayPlayerViewModel view;
    view.setPlayer(&player);
    EXPECT_EQ(view.stage(), ReplayPlayerViewModel::Stage::Connecting);
    player.setDuration(24000);
    EXPECT_EQ(view.stage(), ReplayPlayerViewModel::Stage::Picture);
    player.setBuffering(true);
    EXPECT_TRUE(view.buffering());
    player.setError(CatalogueText(
        MessageKey::replayRecordingCannotBePlayed, {{QStringLiteral("error"), QStringLiteral("404")}}));
    EXPECT_EQ(view.stage(), ReplayPlayerViewModel::Stage::Failed);
    // An empty text clears the player's own error, as a recovery would, while the view holds on to
    // the failure it has seen.
    player.setError({});
    EXPECT_EQ(view.stage(), ReplayPlayerViewModel::Stage::Failed) << "a recovery took the failure view away";
    EXPECT_EQ(view.errorText(), QStringLiteral("The recording cannot be played: 404"));

    // The stage itself stays Failed during the switch; stageChanged is also the signal that
    // announces the new wording, once per switch.
    QSignalSpy reworded(&view, &ReplayPlayerViewModel::stageChanged);
    const S *chinese = S::load(LocaleId {"zh", std::nullopt, "CN"});
    EXPECT_EQ(reworded.count(), 1);
    EXPECT_EQ(view.errorText(), chinese->replayRecordingCannotBePlayed("404"))
        << "the failure follows a switch";
    S::load(LocaleId {"en", std::nullopt, "US"});
}

// Without keepPlayState the view simply plays. With it, a paused player is still played once and
// then paused, so the last row counts one play and one pause and ends not playing.
TEST(ReplayPlayerViewTest, start_cardPlays_fullscreenKeepsTheCardsState)
{
    struct Case
    {
        bool keepPlayState, wasPlaying;
        int plays, pauses;
        bool playing;
    };
    const Case cases[] = {
        {false, false, 1, 0, true},
        {true, true, 1, 0, true},
        {true, false, 1, 1, false}, // play, then pause once the play is taken
    };
    for (const Case &c : cases) {
        FakeReplayPlayer player(false);
        if (c.wasPlaying)
            player.play();
        // The play() that set up wasPlaying was counted as well; clearing it leaves only the calls
        // the view makes.
        player.playCount = 0;
        ReplayPlayerViewModel view;
        // As QML sets them, in any order, before the component completes.
        view.classBegin();
        view.setPlayer(&player);
        view.setKeepPlayState(c.keepPlayState);
        // Nothing may start while properties are still arriving, because keepPlayState could be
        // set after the player.
        EXPECT_EQ(player.playCount, 0);
        view.componentComplete();
        EXPECT_EQ(player.playCount, c.plays) << c.keepPlayState << c.wasPlaying;
        EXPECT_EQ(player.pauseCount, c.pauses) << c.keepPlayState << c.wasPlaying;
        EXPECT_EQ(player.playing(), c.playing) << c.keepPlayState << c.wasPlaying;
    }
}

// Pages whose path begins with /replay leave the player running, /replay-settings included; the
// others pause it. Focus is asked for on /replay alone, where a query such as ?day=2025-03-07
// makes no difference, and not on /replay/fullscreen.
TEST(ReplayRouteFollowerTest, location_pausesOutsideTheReplayPages_focusOnlyOnReplayItself)
{
    struct Case
    {
        const char *location;
        bool paused, focus;
    };
    const Case cases[] = {
        {"/replay", false, true},
        {"/replay?day=2025-03-07", false, true},
        {"/replay/fullscreen", false, false},
        {"/replay-settings", false, false},
        {"/live", true, false},
        {"/upload-task-list", true, false},
        {"/mosaic-settings", true, false},
    };
    for (const Case &c : cases) {
        FakeReplayPlayer player(false);
        // Started first, so that a pause by the follower shows as a change in playing().
        player.play();
        ReplayRouteFollower route;
        route.setPlayer(&player);
        QSignalSpy focus(&route, &ReplayRouteFollower::focusWanted);
        route.setLocation(QString::fromLatin1(c.location));
        EXPECT_EQ(!player.playing(), c.paused) << c.location;
        EXPECT_EQ(focus.count(), c.focus ? 1 : 0) << c.location;
    }
}

} // namespace
} // namespace tolvex::replay
