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

// Each case feeds one source's frames in turn, each with the time since the frame before came
// and since that one was put on screen (none: never drawn), and looks at the last frame's slack.
TEST(FrameSlackTest, next_leavesAFrameLateBeyondTheJitterLessWaitAndAFrameAfterAPauseNone)
{
    using Ms = std::optional<FramePacer::Duration>;
    struct Frame
    {
        Ms interval;
        Ms sinceShown;
    };
    struct Case
    {
        const char *name;
        std::vector<Frame> frames;
        FramePacer::Duration slack;
    };
    const auto afterSteadyFrames = [](std::initializer_list<Frame> last) {
        std::vector<Frame> frames = {{std::nullopt, std::nullopt}, {40ms, 20ms}, {40ms, 20ms}};
        frames.insert(frames.end(), last);
        return frames;
    };
    const Case cases[] = {
        {"the first frame shows at once", {{std::nullopt, std::nullopt}}, 0ms},
        {"a steady 25 fps frame waits three quarters of its interval", afterSteadyFrames({{40ms, 20ms}}), 30ms},
        {"a frame 10 ms late keeps its share, to be drawn with the others", afterSteadyFrames({{50ms, 30ms}}), 30ms},
        {"a frame 20 ms late waits less", afterSteadyFrames({{60ms, 30ms}}), 24ms},
        {"a frame an interval late waits little", afterSteadyFrames({{80ms, 50ms}}), 10ms},
        {"a frame two intervals late shows at once", afterSteadyFrames({{100ms, 70ms}}), 0ms},
        {"a frame early after a late one waits no longer than its share", afterSteadyFrames({{70ms, 40ms}, {10ms, 5ms}}), 28ms},
        {"a frame after a pause shows at once", afterSteadyFrames({{500ms, 480ms}}), 0ms},
        {"after the pause the rate is learnt afresh", afterSteadyFrames({{500ms, 480ms}, {100ms, 70ms}}), 75ms},
        // The frame before was drawn as soon as it came, with another source's frames: this one
        // is on screen at most one and a half intervals after it.
        {"a steady frame after one shown at once waits half an interval", afterSteadyFrames({{40ms, 40ms}}), 20ms},
        {"a frame 30 ms late after one shown at once shows at once", afterSteadyFrames({{70ms, 70ms}}), 0ms},
        {"a frame that takes the place of one never drawn shows at once", afterSteadyFrames({{40ms, std::nullopt}}), 0ms},
    };
    for (const Case &c : cases) {
        FrameSlack slack;
        FramePacer::Duration last{};
        for (const Frame &frame : c.frames)
            last = slack.next(frame.interval, frame.sinceShown);
        EXPECT_EQ(last, c.slack) << c.name;
    }
}

} // namespace
} // namespace tolvex::media
