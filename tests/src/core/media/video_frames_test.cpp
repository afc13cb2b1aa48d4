// The hand-over of a player's pictures from the thread that renders them to the views.
#include "core/media/video_frames.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

using namespace std::chrono_literals;

namespace tolvex::media {
namespace {

// The listener wakes the UI thread, whose views read the new frame at once: they must not wait
// for the publishing thread to come back from the call and let the frame go.
TEST(VideoFramesTest, latest_whileTheListenerRuns_answersTheNewFrame)
{
    VideoFrames frames;
    std::promise<void> called;
    std::promise<void> carryOn;
    std::shared_future<void> carryingOn = carryOn.get_future().share();
    frames.setListener([&] {
        called.set_value();
        carryingOn.wait();
    });
    std::thread publisher([&] { frames.publish(QImage(4, 4, QImage::Format_RGB32)); });
    called.get_future().wait();
    auto reading = std::async(std::launch::async, [&] { return frames.latest().serial; });
    const bool answered = reading.wait_for(2s) == std::future_status::ready;
    carryOn.set_value();
    publisher.join();
    EXPECT_TRUE(answered);
    EXPECT_EQ(reading.get(), 1u);
}

// Once the listener is cleared no call of it is running or comes.
TEST(VideoFramesTest, setListener_cleared_waitsForTheRunningCallAndNoneComesAfter)
{
    VideoFrames frames;
    std::promise<void> called;
    std::promise<void> carryOn;
    std::shared_future<void> carryingOn = carryOn.get_future().share();
    std::atomic_int calls = 0;
    std::atomic_bool running = false;
    frames.setListener([&] {
        running = true;
        if (calls++ == 0) {
            called.set_value();
            carryingOn.wait();
        }
        running = false;
    });
    std::thread publisher([&] { frames.publish(QImage(4, 4, QImage::Format_RGB32)); });
    called.get_future().wait();
    auto clearing = std::async(std::launch::async, [&] {
        frames.setListener({});
        return running.load();
    });
    EXPECT_EQ(clearing.wait_for(200ms), std::future_status::timeout);
    carryOn.set_value();
    EXPECT_FALSE(clearing.get());
    publisher.join();
    frames.publish(QImage(4, 4, QImage::Format_RGB32));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(frames.latest().serial, 2u);
}

} // namespace
} // namespace tolvex::media
