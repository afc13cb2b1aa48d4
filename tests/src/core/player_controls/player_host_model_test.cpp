// The full-screen host rules on virtual time, with a fake window manager behind the window.
#include "core/player_controls/player_host_model.h"
#include "core/state/container.h"
#include "core/window/window_fullscreen_manager.h"
#include "core/window/window_service.h"
#include "fake_window_manager.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace tolvex::controls {
namespace {

// Runs the host on a virtual clock, so a timer fires only when a test advances it, and on a fake
// window manager that records requests. Nothing here answers the host's own requests: playing and
// volume change only when a test reports them through setPlaying and setVolume.
class PlayerHostModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The service goes in before the host exists, because start() asks for full screen through
        // it.
        window::WindowFullscreenManager::setWindowService(&m_service);
        host = std::make_unique<PlayerHostModel>();
        host->attach(container);
    }
    void TearDown() override
    {
        // The host goes first: when it ends while in full screen it still asks the window to
        // leave, which needs the service in place.
        host.reset();
        window::WindowFullscreenManager::setWindowService(nullptr);
    }
    // The flag is formatted as a number, so the counted texts are "setFullScreen 1" and
    // "setFullScreen 0"; they must match what the fake records to the letter.
    int fullScreenRequests(bool on) const { return int(windows.calls.count(QStringLiteral("setFullScreen %1").arg(on))); }

    std::shared_ptr<state::VirtualClock> clock = std::make_shared<state::VirtualClock>();
    state::Container container{clock};
    FakeWindowManager windows;
    window::WindowService m_service{windows};
    std::unique_ptr<PlayerHostModel> host;
};

// The move at 1.5 s restarts the countdown begun on entering. At 3.4 s, 1.9 s after the move, the
// controls are still there, though the first countdown would have ended at 2 s; at 3.5 s they go.
TEST_F(PlayerHostModelTest, controls_hideTwoSecondsAfterTheLastActivity)
{
    host->setPlaying(true);
    host->setInitialized(true);
    host->start();
    host->pointerEntered();
    EXPECT_TRUE(host->controlsShown());
    clock->advance(1500ms);
    host->pointerMoved();
    clock->advance(1900ms);
    EXPECT_TRUE(host->controlsShown());
    clock->advance(100ms);
    EXPECT_FALSE(host->controlsShown());
    // A tap while playing keeps them until the next movement.
    host->tapped();
    // Far longer than the two seconds, to show that the tap left no countdown running.
    clock->advance(10s);
    EXPECT_TRUE(host->controlsShown());
    host->pointerMoved();
    clock->advance(2s);
    EXPECT_FALSE(host->controlsShown());
}

TEST_F(PlayerHostModelTest, seeking_keepsTheControlsShownWhileItLasts_thenHidesTwoSecondsAfter)
{
    host->setPlaying(true);
    host->setInitialized(true);
    host->start();
    host->pointerEntered();
    clock->advance(1500ms);
    // The countdown from entering has 500 ms left here. Starting the seek must cancel it, or the
    // controls would vanish in the middle of the drag.
    host->setSeeking(true);
    // Moves of the drag reach the bar alone; a stray move reported meanwhile starts no timer.
    host->pointerMoved();
    clock->advance(10s);
    EXPECT_TRUE(host->controlsShown());
    // The end of the seek starts a full two seconds, counted from here and not from the last move.
    host->setSeeking(false);
    clock->advance(1900ms);
    EXPECT_TRUE(host->controlsShown());
    clock->advance(100ms);
    EXPECT_FALSE(host->controlsShown());

    // While paused a drag ends with the controls kept, as a move while paused keeps them.
    host->setPlaying(false);
    host->setSeeking(true);
    EXPECT_TRUE(host->controlsShown());
    host->setSeeking(false);
    clock->advance(10s);
    EXPECT_TRUE(host->controlsShown());
}

// The key only requests a volume; setVolume is the player's report of what it took. No volume was
// reported before the first press, and the host then asks for 1.0, the full volume unless
// setFullVolume changes it.
TEST_F(PlayerHostModelTest, muteKey_twice_followsTheReportedVolumeAndShowsEachFeedback)
{
    QSignalSpy volumes(host.get(), &PlayerHostModel::volumeRequested);
    host->start();
    clock->advance(1s);
    ASSERT_TRUE(host->pressKey(Qt::Key_M));
    EXPECT_EQ(volumes.takeFirst().at(0).toDouble(), 1.0);
    EXPECT_EQ(host->feedbackAction(), PlayerAction::VolumeOn);
    EXPECT_TRUE(host->feedbackShown());
    host->setVolume(1.0);
    clock->advance(800ms);
    EXPECT_FALSE(host->feedbackShown());
    ASSERT_TRUE(host->pressKey(Qt::Key_M));
    EXPECT_EQ(volumes.takeFirst().at(0).toDouble(), 0.0);
    EXPECT_EQ(host->feedbackAction(), PlayerAction::VolumeOff);
    // The player took neither change (the page was reopened meanwhile): the next toggle follows
    // what it reports, not the last request.
    host->setVolume(0.3);
    host->pressKey(Qt::Key_M);
    // From a reported 0.3 the toggle mutes. Had it gone by its last request, 0.0, it would have
    // asked for 1.0 instead.
    EXPECT_EQ(volumes.takeFirst().at(0).toDouble(), 0.0);
}

// A false answer means the host did not use the key. Space and P stay unused until
// setPlayKey(true).
TEST_F(PlayerHostModelTest, keys_leaveOnEscapeAndF_noPlayKeyOnLive)
{
    QSignalSpy leaves(host.get(), &PlayerHostModel::leaveRequested);
    QSignalSpy plays(host.get(), &PlayerHostModel::playRequested);
    EXPECT_TRUE(host->pressKey(Qt::Key_Escape));
    EXPECT_TRUE(host->pressKey(Qt::Key_F));
    EXPECT_FALSE(host->pressKey(Qt::Key_Space));
    EXPECT_FALSE(host->pressKey(Qt::Key_P));
    EXPECT_EQ(leaves.count(), 2);
    host->setPlayKey(true);
    EXPECT_TRUE(host->pressKey(Qt::Key_Space));
    EXPECT_EQ(plays.count(), 1);
}

// Keys held with a modifier are other programs' shortcuts: Ctrl+F neither leaves nor opens full
// screen, Ctrl+M does not mute and Shift+Space does not toggle; the keypad's Enter side counts as
// none.
TEST_F(PlayerHostModelTest, keys_withModifiers_doNothing)
{
    QSignalSpy leaves(host.get(), &PlayerHostModel::leaveRequested);
    QSignalSpy plays(host.get(), &PlayerHostModel::playRequested);
    QSignalSpy volumes(host.get(), &PlayerHostModel::volumeRequested);
    host->setPlayKey(true);
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } held[] = {
        {Qt::Key_F, Qt::ControlModifier},
        {Qt::Key_Escape, Qt::ShiftModifier},
        {Qt::Key_M, Qt::ControlModifier},
        {Qt::Key_M, Qt::AltModifier},
        {Qt::Key_Space, Qt::ShiftModifier},
        {Qt::Key_K, Qt::MetaModifier},
    };
    for (const auto &press : held)
        EXPECT_FALSE(host->pressKey(press.key, false, int(press.modifiers))) << press.key;
    // Counts cannot be negative, so a sum of zero proves that none of the three signals was sent.
    EXPECT_EQ(leaves.count() + plays.count() + volumes.count(), 0);
    EXPECT_TRUE(host->pressKey(Qt::Key_Space, false, Qt::KeypadModifier));
    EXPECT_EQ(plays.count(), 1);
}

// Leaving before start asks nothing of the window, and a second start does not repeat the request.
TEST_F(PlayerHostModelTest, window_fullScreenFromStartUntilLeave_onceEach)
{
    host->leave();
    EXPECT_EQ(fullScreenRequests(true), 0);
    EXPECT_EQ(fullScreenRequests(false), 0);
    host = std::make_unique<PlayerHostModel>();
    host->attach(container);
    host->start();
    host->start();
    EXPECT_EQ(fullScreenRequests(true), 1);
    host->pointerEntered();
    // Going without an explicit leave (the router removed the page) ends full screen too.
    host.reset();
    EXPECT_EQ(fullScreenRequests(false), 1);
    // Entering started a hide countdown, which must go with the host: left in the clock, it could
    // call a host that no longer exists.
    EXPECT_EQ(clock->pendingCount(), 0u);
}

// The reported change alone brings up the feedback, with no key or tap before it, and it lasts 800
// ms.
TEST_F(PlayerHostModelTest, playing_changeShowsFeedbackForItsTime)
{
    host->start();
    clock->advance(1s);
    EXPECT_FALSE(host->feedbackShown());
    host->setPlaying(true);
    EXPECT_TRUE(host->feedbackShown());
    clock->advance(800ms);
    EXPECT_FALSE(host->feedbackShown());
}

/// The replay card: bar at start, play keys, full volume 100, F opens the full-screen page.
class ReplayCardHostTest : public PlayerHostModelTest
{
protected:
    // The options are set before start(), as the bar and the full-screen request depend on them.
    // The two connections stand in for the player and run within the request itself, so playing()
    // and volume() are up to date as soon as pressKey() or tapped() returns.
    void SetUp() override
    {
        PlayerHostModelTest::SetUp();
        host->setBarAtStart(true);
        host->setFullscreenPage(false);
        host->setPlayKey(true);
        host->setFullVolume(100);
        host->setVolume(40);
        // The player takes every request at once.
        QObject::connect(host.get(), &PlayerHostModel::playRequested, host.get(),
                         [this](bool play) { host->setPlaying(play); });
        QObject::connect(host.get(), &PlayerHostModel::volumeRequested, host.get(),
                         [this](double volume) { host->setVolume(volume); });
        host->start();
    }
};

// With the bar at start no countdown runs until the pointer enters, even during playback. Entering
// starts the usual two seconds. Not being a full-screen page, the card asks nothing of the window
// at start.
TEST_F(ReplayCardHostTest, bar_shownAtStartUntilThePointerCameAndWent)
{
    host->setPlaying(true);
    EXPECT_TRUE(host->controlsShown());
    clock->advance(10s);
    EXPECT_TRUE(host->controlsShown()) << "hid without the pointer ever entering";
    EXPECT_EQ(fullScreenRequests(true), 0);
    host->pointerEntered();
    clock->advance(2s);
    EXPECT_FALSE(host->controlsShown());
}

// While paused, entering and moving differ: entering starts the two-second countdown, whereas a
// move shows the controls and leaves them up.
TEST_F(ReplayCardHostTest, paused_enterHidesAfterTwoSeconds_movingShowsWithoutTimer)
{
    host->pointerEntered();
    clock->advance(2s);
    EXPECT_FALSE(host->controlsShown());
    host->pointerMoved();
    clock->advance(30s);
    EXPECT_TRUE(host->controlsShown());
}

// The second press comes 300 ms after the first and must restart the 800 ms. The first bubble's
// time would end 500 ms after the second press, so seeing the bubble at 799 ms shows that the old
// timer was dropped. K does the same as Space.
TEST_F(ReplayCardHostTest, spaceTwice_pauseThenPlay_bubbleGoes800msAfterTheSecond)
{
    host->setPlaying(true);
    ASSERT_TRUE(host->pressKey(Qt::Key_Space));
    EXPECT_FALSE(host->playing());
    EXPECT_EQ(host->feedbackAction(), PlayerAction::Pause);
    clock->advance(300ms);
    ASSERT_TRUE(host->pressKey(Qt::Key_K));
    EXPECT_TRUE(host->playing());
    EXPECT_EQ(host->feedbackAction(), PlayerAction::Play);
    clock->advance(799ms);
    EXPECT_TRUE(host->feedbackShown());
    clock->advance(1ms);
    EXPECT_FALSE(host->feedbackShown());
    EXPECT_EQ(host->feedbackAction(), PlayerAction::Play) << "the bubble fades out showing its action";
    // Pausing keeps the bar; playing hides it again 2 s later.
    host->pointerEntered();
    host->pressKey(Qt::Key_Space);
    clock->advance(5s);
    EXPECT_TRUE(host->controlsShown());
    host->pressKey(Qt::Key_Space);
    clock->advance(2s);
    EXPECT_FALSE(host->controlsShown());
}

// The level before muting is not remembered: 40 goes to 0, and the next press goes to the full
// volume of 100, not back to 40.
TEST_F(ReplayCardHostTest, muteFrom40_zeroThenFullVolume)
{
    ASSERT_TRUE(host->pressKey(Qt::Key_M));
    EXPECT_EQ(host->volume(), 0);
    EXPECT_EQ(host->feedbackAction(), PlayerAction::VolumeOff);
    host->pressKey(Qt::Key_M);
    EXPECT_EQ(host->volume(), 100);
    EXPECT_EQ(host->feedbackAction(), PlayerAction::VolumeOn);
}

// Before setInitialized(true) a tap neither toggles playback nor shows feedback. A double tap does
// not send leaveRequested on the card.
TEST_F(ReplayCardHostTest, tap_onlyOnceTheRecordingHasALength_doubleTapStays)
{
    QSignalSpy leaves(host.get(), &PlayerHostModel::leaveRequested);
    host->tapped();
    EXPECT_FALSE(host->playing());
    EXPECT_EQ(host->feedbackAction(), PlayerAction::None);
    host->setInitialized(true);
    host->tapped();
    EXPECT_TRUE(host->playing());
    host->doubleTapped();
    EXPECT_EQ(leaves.count(), 0);
}

// Holding F must not flip full screen back and forth, so a repeat is taken as handled but sends
// nothing. Escape does leave the page on a repeat; on the card it is not handled, so that others
// can use it.
TEST(PlayerHostKeysTest, keys_byHost_fIgnoresRepeat)
{
    std::shared_ptr<state::VirtualClock> clock = std::make_shared<state::VirtualClock>();
    state::Container container{clock};
    struct Case
    {
        bool fullscreenPage;
        int key;
        bool autoRepeat;
        bool handled;
        // How often leaveRequested and fullscreenRequested are expected: F sends the first on the
        // full-screen page and the second elsewhere.
        int leaves, fullscreens;
    };
    const Case cases[] = {
        {false, Qt::Key_F, false, true, 0, 1},
        {false, Qt::Key_F, true, true, 0, 0},
        {false, Qt::Key_Escape, false, false, 0, 0},
        {true, Qt::Key_F, false, true, 1, 0},
        {true, Qt::Key_F, true, true, 0, 0},
        {true, Qt::Key_Escape, true, true, 1, 0},
        {true, Qt::Key_M, true, true, 0, 0},
    };
    for (const Case &c : cases) {
        // A new host for each case keeps the counts apart. It is never started, as keys work
        // without that, and so it makes no full-screen request in a test that sets no window
        // service.
        PlayerHostModel host;
        host.attach(container);
        host.setFullscreenPage(c.fullscreenPage);
        QSignalSpy leaves(&host, &PlayerHostModel::leaveRequested);
        QSignalSpy fullscreens(&host, &PlayerHostModel::fullscreenRequested);
        EXPECT_EQ(host.pressKey(c.key, c.autoRepeat), c.handled) << c.key;
        EXPECT_EQ(leaves.count(), c.leaves) << c.key << " page " << c.fullscreenPage;
        EXPECT_EQ(fullscreens.count(), c.fullscreens) << c.key << " page " << c.fullscreenPage;
    }
}

} // namespace
} // namespace tolvex::controls
