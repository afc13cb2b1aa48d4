// The replay video view and what it does while shown: the fitted picture, the display kept
// awake while playing, the pause when the application goes to the background.
#include "fake_replay_player.h"

#include "features/replay/application/replay_playback_keeper.h"
#include "features/replay/application/replay_video_controller.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML plugin has to be named in the program to be linked in and registered;
// without that the view's QML could not find its modules.
Q_IMPORT_QML_PLUGIN(Tolvex_Core_StatePlugin)
Q_IMPORT_QML_PLUGIN(Tolvex_Core_MediaPlugin)
Q_IMPORT_QML_PLUGIN(Tolvex_Features_ReplayPlugin)

namespace tolvex::replay {
namespace {

using tolvex::testing::waitUntil;

/// Records what it was asked.
class RecordingDisplayAwake final : public DisplayAwake
{
public:
    explicit RecordingDisplayAwake(QList<bool> &asked)
        : m_asked(asked)
    {
    }
    void setAwake(bool awake) override { m_asked.append(awake); }

private:
    // A reference, because the recorder itself is handed over to the keeper and goes with it. The
    // list must outlive the keeper.
    QList<bool> &m_asked;
};

TEST(ReplayPlaybackKeeperTest, playing_keepsTheDisplayAwakeUntilPausedOrGone)
{
    QList<bool> asked;
    testing::FakeReplayPlayer player(false);
    {
        // The inner scope ends the keeper while the player and the list live on, so what it asks
        // for on its way out can still be read.
        ReplayPlaybackKeeper keeper;
        keeper.setDisplayAwake(std::make_unique<RecordingDisplayAwake>(asked));
        keeper.setPlayer(&player);
        EXPECT_TRUE(asked.isEmpty()) << "an idle player leaves the display alone";
        player.play();
        player.play();
        player.pause();
        player.play();
        // Four calls but three entries: the second play() changes nothing and is not passed on.
        EXPECT_EQ(asked, (QList<bool>{true, false, true}));
    }
    EXPECT_EQ(asked, (QList<bool>{true, false, true, false})) << "a view that goes lets the display sleep";
}

TEST(ReplayVideoViewTest, shown_fitsThePictureAtSixteenByNineAndPausesInTheBackground)
{
    testing::FakeReplayPlayer player(false);
    ReplayVideoController controller(player);
    QQuickView view;
    // Set before the source, since loading it creates the root item that needs the controller.
    view.setInitialProperties({{QStringLiteral("controller"), QVariant::fromValue(&controller)}});
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tolvex/Features/Replay/presentation/widgets/ReplayVideoView.qml")));
    ASSERT_EQ(view.status(), QQuickView::Ready) << view.errors().value(0).toString().toStdString();
    auto *picture = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("replayPicture"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->property("source").value<QObject *>(), player.videoSource());

    struct Case
    {
        QSize area;
        QRectF picture;
    };
    // In 400 by 400 the width decides: 400 * 9 / 16 = 225 high, with (400 - 225) / 2 = 87.5 above.
    // In 800 by 300 the height decides: 300 * 16 / 9 is about 533.3 wide, which leaves about 133.3
    // on the left.
    const Case cases[] = {
        {{400, 400}, {0, 87.5, 400, 225}},
        {{800, 300}, {800.0 / 2 - 300 * 16.0 / 9 / 2, 0, 300 * 16.0 / 9, 300}},
    };
    for (const Case &c : cases) {
        view.rootObject()->setSize(c.area);
        const QRectF shown(picture->position(), picture->size());
        // Centring lands on whole pixels.
        EXPECT_NEAR(shown.x(), c.picture.x(), 0.5);
        EXPECT_NEAR(shown.y(), c.picture.y(), 0.5);
        EXPECT_NEAR(shown.width(), c.picture.width(), 0.01);
        EXPECT_NEAR(shown.height(), c.picture.height(), 0.01);
    }

    auto *keeper = view.rootObject()->findChild<ReplayPlaybackKeeper *>(QStringLiteral("playbackKeeper"));
    ASSERT_TRUE(keeper);
    QList<bool> asked;
    // Put in place before playback starts, so the list holds the whole run from the first play().
    keeper->setDisplayAwake(std::make_unique<RecordingDisplayAwake>(asked));
    view.show();
    // The window has to be on screen first, or minimizing it would be no change to react to.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    player.play();
    EXPECT_EQ(asked, QList<bool>{true});
    view.showMinimized();
    EXPECT_TRUE(waitUntil([&] { return !player.playing(); })) << "the application went to the background";
    view.showNormal();
    // The window system restores the window in its own time; checking earlier would not show what
    // the return does.
    ASSERT_TRUE(waitUntil([&] { return view.visibility() == QWindow::Windowed; }));
    EXPECT_FALSE(player.playing()) << "not resumed on return";
    // The pause let the display sleep, and no third entry means that nothing asked for it again.
    EXPECT_EQ(asked, (QList<bool>{true, false}));
}

} // namespace
} // namespace tolvex::replay
