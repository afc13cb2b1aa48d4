// Video views on the software scene graph: frames published from another thread reach every
// view of the source, fitted and centred, and a view keeps the last frame of a source that goes.
// Frames are drawn no larger than the largest view of the source needs.
#include "core/media/frame_renderer.h"
#include "core/media/video_source.h"
#include "core/media/video_view.h"

#include <gtest/gtest.h>

#include <QQuickWindow>
#include <QTest>

#include <memory>
#include <thread>

namespace tolvex::media {
namespace {

QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGBX8888);
    image.fill(colour);
    return image;
}

class VideoViewTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

    VideoViewTest()
    {
        m_window.resize(400, 100);
        m_window.setColor(Qt::black);
        for (int i = 0; i < 2; ++i) {
            auto view = std::make_unique<VideoView>(m_window.contentItem());
            view->setPosition(QPointF(i * 200, 0));
            view->setSize(QSizeF(200, 100));
            m_views.push_back(std::move(view));
        }
        m_window.show();
    }
    QImage grab() { return m_window.grabWindow(); }
    /// Publishes from a thread of its own, as a player's render thread does.
    static void publish(VideoSource &source, QImage image)
    {
        std::thread renderer([&] { source.frames()->publish(std::move(image)); });
        renderer.join();
    }

    QQuickWindow m_window;
    std::vector<std::unique_ptr<VideoView>> m_views;
};

TEST_F(VideoViewTest, frames_oneSourceTwoViews_bothShowEachFrameFitted)
{
    auto source = std::make_unique<VideoSource>();
    for (auto &view : m_views)
        view->setSource(source.get());
    publish(*source, filled(QSize(160, 90), Qt::red));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_views[0]->hasFrame() && m_views[1]->hasFrame(); }, 5000));
    QImage shot = grab();
    // 16:9 in 200 x 100: 177.8 wide, centred, black beside it.
    EXPECT_EQ(shot.pixelColor(100, 50), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(300, 50), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(3, 50), QColor(Qt::black));

    publish(*source, filled(QSize(160, 90), Qt::blue));
    ASSERT_TRUE(QTest::qWaitFor([&] { return grab().pixelColor(300, 50) == QColor(Qt::blue); }, 5000));
    EXPECT_EQ(grab().pixelColor(100, 50), QColor(Qt::blue));

    // The player and its source go; what was shown stays.
    source.reset();
    QTest::qWait(50);
    EXPECT_EQ(grab().pixelColor(100, 50), QColor(Qt::blue));
}

TEST_F(VideoViewTest, sizeBound_followsTheLargestShownViewOfTheSource)
{
    auto source = std::make_unique<VideoSource>();
    const auto bound = [&] { return source->frames()->sizeBound(); };
    EXPECT_TRUE(bound().isEmpty());
    for (auto &view : m_views)
        view->setSource(source.get());
    EXPECT_EQ(bound(), QSize(200, 100));

    // Each side's largest, so that the fitted frame covers every view.
    m_views[0]->setSize(QSizeF(300, 50));
    EXPECT_EQ(bound(), QSize(300, 100));
    m_views[1]->setVisible(false);
    EXPECT_EQ(bound(), QSize(300, 50));
    m_views[1]->setVisible(true);
    m_views[0]->setSource(nullptr);
    EXPECT_EQ(bound(), QSize(200, 100));
    m_views.clear();
    EXPECT_TRUE(bound().isEmpty());
}

TEST(FrameSizeTest, frameSize_fitsTheBoundAndNeverExceedsTheVideo)
{
    struct Case
    {
        QSize video;
        QSize bound;
        QSize drawn;
    };
    const Case cases[] = {
        {{640, 360}, {320, 180}, {320, 180}}, // a 4 x 4 cell
        {{640, 360}, {}, {640, 360}}, // no view has said
        {{640, 360}, {1920, 1080}, {640, 360}}, // full screen: never above the stream
        {{640, 360}, {400, 180}, {320, 180}}, // a wide cell: fitted by its height
        {{640, 360}, {640, 100}, {177, 100}}, // larger on one side only
        {{1280, 720}, {1, 1}, {1, 1}},
        {{}, {320, 180}, {}}, // size not known yet
    };
    for (const Case &c : cases)
        EXPECT_EQ(frameSize(c.video, c.bound), c.drawn) << c.video.width() << "x" << c.video.height() << " in "
                                                        << c.bound.width() << "x" << c.bound.height();
}

} // namespace
} // namespace tolvex::media
