// When the window is redrawn for the views that have new frames: once the first waiting frame is
// due, never twice in one display tick, and at once for a frame after a pause.
#include "core/media/frame_pacer.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tolvex::media {
namespace {

using namespace std::chrono_literals;

TEST(FramePacerTest, delay_waitsForTheFirstDueFrameAndKeepsToTheTick)
{
    struct Case
    {
        const char *name;
        FramePacer::Duration untilDue;
        FramePacer::Duration sinceRedraw;
        FramePacer::Duration delay;
    };
    const Case cases[] = {
        {"a first frame after a pause shows at once", 0ms, 500ms, 0ms},
        {"an overdue frame shows at once", -12ms, 40ms, 0ms},
        {"a frame that may wait is drawn with the others when due", 30ms, 40ms, 30ms},
        {"due during the tick of the last redraw: at the tick's end", 0ms, 5ms, 11ms},
        {"due after the tick's end: when due", 14ms, 5ms, 14ms},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FramePacer::delay(c.untilDue, c.sinceRedraw, 16ms), c.delay) << c.name;
}

// Each case feeds one source's intervals in turn and looks at the slack of the last frame.
TEST(FrameSlackTest, next_leavesAFrameLateBeyondTheJitterLessWaitAndAFrameAfterAPauseNone)
{
    struct Case
    {
        const char *name;
        std::vector<std::optional<FramePacer::Duration>> intervals;
        FramePacer::Duration slack;
    };
    const Case cases[] = {
        {"the first frame shows at once", {std::nullopt}, 0ms},
        {"a steady 25 fps frame waits three quarters of its interval", {std::nullopt, 40ms, 40ms, 40ms}, 30ms},
        {"a frame 10 ms late keeps its share, to be drawn with the others", {std::nullopt, 40ms, 40ms, 50ms}, 30ms},
        {"a frame 20 ms late waits less", {std::nullopt, 40ms, 40ms, 60ms}, 24ms},
        {"a frame an interval late waits little", {std::nullopt, 40ms, 40ms, 80ms}, 10ms},
        {"a frame two intervals late shows at once", {std::nullopt, 40ms, 40ms, 100ms}, 0ms},
        {"a frame early after a late one waits no longer than its share", {std::nullopt, 40ms, 40ms, 70ms, 10ms}, 28ms},
        {"a frame after a pause shows at once", {std::nullopt, 40ms, 40ms, 500ms}, 0ms},
        {"after the pause the rate is learnt afresh", {std::nullopt, 40ms, 500ms, 100ms}, 75ms},
    };
    for (const Case &c : cases) {
        FrameSlack slack;
        FramePacer::Duration last{};
        for (const auto &interval : c.intervals)
            last = slack.next(interval);
        EXPECT_EQ(last, c.slack) << c.name;
    }
}

} // namespace
} // namespace tolvex::media
