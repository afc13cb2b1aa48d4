// The choices of the live dialogs: kept until OK, applied together, and the watching-timer
// slider's steps and display.
#include "live_session_fixture.h"

#include "features/devices/application/device_selection.h"
#include "features/live/application/live_player_timer_controller.h"
#include "features/live/application/media_server_nodes.h"
#include "features/live/presentation/manager/live_screen_model.h"
#include "features/live/presentation/manager/live_settings_model.h"
#include "features/live/presentation/manager/live_timer_settings_model.h"
#include "support/failure_rules.h"

#include <QTest>

using namespace std::chrono_literals;
using tolvex::testing::waitUntil;

namespace tolvex::live {
namespace {

using LiveDialogsTest = LiveSessionFixture;

// The scopes decide who holds the global choices: first the screen and the dialog, then the screen
// alone, then nobody. Moving a closing brace changes what the checks prove.
TEST_F(LiveDialogsTest, settings_choicesOnBothPages_appliedTogetherOnlyByOk_heldByTheScreenAndTheDialog)
{
    std::optional<MediaServerNode> chosen;
    {
        // The live screen holds the global choices; nothing else here does.
        LiveScreenModel screen;
        screen.attach(container);
        // The node loads asynchronously, so its value may be read only once the provider has data.
        ASSERT_TRUE(waitUntil([&] { return container.read(globalLiveMediaServerNodeProvider).isData(); }));
        const MediaServerNode before = container.read(globalLiveMediaServerNodeProvider).value();
        {
            LiveSettingsModel dialog;
            dialog.attach(container);
            // Two nodes are needed, or there would be no other node to choose below.
            ASSERT_TRUE(waitUntil([&] { return dialog.nodeNames().size() > 1; }));
            EXPECT_EQ(dialog.streamSource(), int(LiveStreamSource::substream));
            EXPECT_GE(dialog.chosenNode(), 0);
            dialog.setStreamSource(int(LiveStreamSource::mainstream));
            // Picks an index that differs from the current one and is in range: 0 gives 1, and
            // anything else gives 0.
            const int other = dialog.chosenNode() == 0 ? 1 : 0;
            dialog.chooseNode(other);
            // The dialog keeps both choices to itself until confirm, so the global values must
            // still be the old ones here.
            EXPECT_EQ(container.read(globalLiveStreamSourceProvider), LiveStreamSource::substream);
            EXPECT_EQ(container.read(globalLiveMediaServerNodeProvider).value(), before);
            EXPECT_TRUE(dialog.confirm());
            EXPECT_TRUE(dialog.errorText().isEmpty());
            chosen = container.read(globalLiveMediaServerNodeProvider).value();
            EXPECT_EQ(chosen->nodeName, dialog.nodeNames().at(other));
        }
        // The dialog is gone and turns have passed: the screen still holds what OK set, and the
        // dialog opens on it again.
        QTest::qWait(300);
        // The wait has let the event loop run, so a choice held by the closed dialog alone would
        // have been dropped by now.
        EXPECT_EQ(container.read(globalLiveStreamSourceProvider), LiveStreamSource::mainstream);
        EXPECT_EQ(container.read(globalLiveMediaServerNodeProvider).value(), *chosen);
        LiveSettingsModel reopened;
        // The stream source is there right after attach, while the node names are loaded again and
        // have to be waited for.
        reopened.attach(container);
        EXPECT_EQ(reopened.streamSource(), int(LiveStreamSource::mainstream));
        ASSERT_TRUE(waitUntil([&] { return reopened.nodeNames().size() > 1; }));
        EXPECT_EQ(reopened.nodeNames().value(reopened.chosenNode()), chosen->nodeName.value_or(QString()));
    }
    // Neither is there any more: the next use starts again from the sub stream.
    QTest::qWait(300);
    // With the screen destroyed as well, nothing listens to the source, and reading it gives the
    // default again.
    EXPECT_EQ(container.read(globalLiveStreamSourceProvider), LiveStreamSource::substream);
}

TEST_F(LiveDialogsTest, settings_nodeListFailed_noNodeChosenAndOkAppliesTheSourceAlone)
{
    // The rule is persistent so that a repeated request fails too; otherwise a second try could
    // fill the list and no error would be left to see.
    hub.addFailure(tolvex::testing::failure(QStringLiteral("/gps/v2/openapi/video/nodes"), testhub::FailureMode::BodyCode,
                                            [](testhub::FailureRule &rule) { rule.persistent = true; }));
    LiveSettingsModel dialog;
    dialog.attach(container);
    ASSERT_TRUE(waitUntil([&] { return !dialog.nodesError().isEmpty(); }, 60'000));
    // -1 means that no node is chosen. The confirm below must still succeed, because a missing
    // node list does not block the choice of stream.
    EXPECT_EQ(dialog.chosenNode(), -1);
    EXPECT_TRUE(dialog.nodeNames().isEmpty());
    dialog.setStreamSource(int(LiveStreamSource::mainstream));
    EXPECT_TRUE(dialog.confirm());
    EXPECT_EQ(container.read(globalLiveStreamSourceProvider), LiveStreamSource::mainstream);
}

TEST_F(LiveDialogsTest, timer_sliderStepsAndDisplay_appliedByConfirm)
{
    // The channel is selected before the dialog attaches, since the dialog has to find one
    // straight away for hasChannel to hold.
    container.notifier(devices::globalDeviceSelectedControllerProvider).select(kKey.channelId, kKey.imei);
    // Keeps this channel's timer alive, so that the reads before and after confirm see the same
    // one.
    const auto timer = container.listen(livePlayerTimerControllerProvider(kKey), [](const auto &) {});
    LiveTimerSettingsModel dialog;
    dialog.attach(container);
    ASSERT_TRUE(dialog.hasChannel());
    EXPECT_EQ(dialog.minutes(), 10);
    struct Case
    {
        int moved, minutes, hours, minutesInHour;
        const char *text;
    };
    // The slider moves in steps of five, so 7 becomes 5. It stops at 60, so 90 becomes one hour,
    // and 0 means no limit. The row with 0 has to stay last, because confirm below applies what
    // the loop leaves behind.
    const Case cases[] = {
        {7, 5, 0, 5, "5 minutes"}, {25, 25, 0, 25, "25 minutes"}, {60, 60, 1, 0, "1 hour"},
        {90, 60, 1, 0, "1 hour"},  {0, 0, 0, 0, "No limit"},
    };
    for (const Case &c : cases) {
        dialog.setMinutes(c.moved);
        EXPECT_EQ(dialog.minutes(), c.minutes) << c.moved;
        EXPECT_EQ(dialog.wholeHours(), c.hours) << c.moved;
        EXPECT_EQ(dialog.minutesInHour(), c.minutesInHour) << c.moved;
        EXPECT_EQ(dialog.durationText(), QLatin1String(c.text)) << c.moved;
    }
    // Five moves of the slider have not reached the timer: it still has its 600 seconds, the 10
    // minutes the dialog opened with.
    EXPECT_EQ(container.read(livePlayerTimerControllerProvider(kKey)).duration, 600s);
    dialog.confirm();
    EXPECT_TRUE(container.read(livePlayerTimerControllerProvider(kKey)).isUnlimited());
}

} // namespace
} // namespace tolvex::live
