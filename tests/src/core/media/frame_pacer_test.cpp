// When the window is redrawn for the views that have new frames: once the first waiting frame is
// due, never twice in one display tick, and at once for a frame after a pause.
#include "core/media/frame_pacer.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace tolvex::media
