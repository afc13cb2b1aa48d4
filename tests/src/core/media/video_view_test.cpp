// Video views on the software scene graph: frames published from another thread reach every
// view of the source, fitted and centred, and a view keeps the last frame of a source that goes.
// Frames are drawn no larger than the largest shown view of the source needs (the hidden ones'
// while none is shown), and one drawn for the view's own size is shown pixel for pixel. A new
// frame redraws the window without marking the view for an update, in whichever window the view
// is now.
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

/// Counts the hover moves it is sent.
class HoverCounter : public QQuickItem
{
public:
    explicit HoverCounter(QQuickItem *parent)
        : QQuickItem(parent)
    {
        setAcceptHoverEvents(true);
    }
    int moves = 0;

protected:
    void hoverMoveEvent(QHoverEvent *) override { ++moves; }
};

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

TEST_F(VideoViewTest, newFrames_redrawTheWindowWithoutAHoverWalk)
{
    // Qt sends the items under a resting pointer a hover in every frame in which any item was
    // marked for an update, walking all items of the window: a new picture moves none of them.
    HoverCounter counter(m_window.contentItem());
    counter.setSize(m_window.size());
    VideoSource source;
    m_views[0]->setSource(&source);
    QTest::mouseMove(&m_window, QPoint(100, 50));
    publish(source, filled(QSize(160, 90), Qt::red));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_views[0]->shownSerial() == 1; }, 5000));
    QTest::qWait(50);
    const int movesBefore = counter.moves;
    for (quint64 serial = 2; serial <= 6; ++serial) {
        publish(source, filled(QSize(160, 90), serial % 2 ? Qt::red : Qt::blue));
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_views[0]->shownSerial() == serial; }, 5000));
    }
    EXPECT_EQ(counter.moves, movesBefore);
    EXPECT_EQ(grab().pixelColor(100, 50), QColor(Qt::blue));
}

TEST_F(VideoViewTest, viewMovedToAnotherWindow_showsTheNewFramesThere)
{
    VideoSource source;
    m_views[0]->setSource(&source);
    publish(source, filled(QSize(160, 90), Qt::red));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_views[0]->shownSerial() == 1; }, 5000));

    QQuickWindow other;
    other.resize(200, 100);
    other.setColor(Qt::black);
    other.show();
    m_views[0]->setParentItem(other.contentItem());
    m_views[0]->setPosition(QPointF(0, 0));
    publish(source, filled(QSize(160, 90), Qt::blue));
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.grabWindow().pixelColor(100, 50) == QColor(Qt::blue); }, 5000));
    publish(source, filled(QSize(160, 90), Qt::green));
    EXPECT_TRUE(QTest::qWaitFor([&] { return other.grabWindow().pixelColor(100, 50) == QColor(Qt::green); }, 5000));
    EXPECT_EQ(grab().pixelColor(100, 50), QColor(Qt::black));
    m_views[0]->setParentItem(nullptr);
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

TEST_F(VideoViewTest, sizeBound_whileEveryViewIsHidden_followsTheHiddenOnes)
{
    // Not the video's full size: the player of a hidden cell still draws, for nothing on screen.
    VideoSource source;
    const auto bound = [&] { return source.frames()->sizeBound(); };
    m_views[0]->setSize(QSizeF(300, 50));
    for (auto &view : m_views)
        view->setSource(&source);
    struct Case
    {
        const char *what;
        bool firstShown;
        bool secondShown;
        QSize bound;
    };
    const Case cases[] = {
        {"both shown", true, true, {300, 100}},
        {"only the second shown", false, true, {200, 100}},
        {"both hidden", false, false, {300, 100}},
        {"only the first shown", true, false, {300, 50}},
    };
    for (const Case &c : cases) {
        m_views[0]->setVisible(c.firstShown);
        m_views[1]->setVisible(c.secondShown);
        EXPECT_EQ(bound(), c.bound) << c.what;
    }
    m_views.clear();
    EXPECT_TRUE(bound().isEmpty());
}

TEST_F(VideoViewTest, frameOfTheViewsSize_isShownPixelForPixel)
{
    // A frame drawn for a view whose size the renderer rounded: one-pixel black and white
    // squares, which any scaling would smear into greys.
    QImage squares(QSize(200, 112), QImage::Format_RGBX8888);
    for (int y = 0; y < squares.height(); ++y)
        for (int x = 0; x < squares.width(); ++x)
            squares.setPixelColor(x, y, (x + y) % 2 ? Qt::white : Qt::black);
    m_window.resize(202, 114);
    m_views[0]->setSize(QSizeF(200.6, 112.6));
    m_views[1]->setVisible(false);
    VideoSource source;
    m_views[0]->setSource(&source);
    publish(source, squares);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_views[0]->hasFrame(); }, 5000));
    const QRectF picture = pictureRect(squares.size(), m_views[0]->size(), 1.0);
    ASSERT_EQ(picture.size(), QSizeF(squares.size()));
    const QPoint origin = picture.topLeft().toPoint();
    QImage shot;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        shot = grab();
        return shot.pixelColor(origin + QPoint(1, 0)) == QColor(Qt::white);
    }, 5000));
    for (int y = 0; y < squares.height(); ++y)
        for (int x = 0; x < squares.width(); ++x)
            ASSERT_EQ(shot.pixelColor(origin + QPoint(x, y)), squares.pixelColor(x, y)) << x << "," << y;
}

TEST(PictureRectTest, pictureRect_fitsAndCentresAndKeepsAFrameOfTheViewsSizeWhole)
{
    struct Case
    {
        const char *what;
        QSize frame;
        QSizeF item;
        qreal ratio;
        QRectF drawn;
    };
    const Case cases[] = {
        {"drawn for the view, rounded", {478, 268}, {478.4, 269.2}, 1, {0, 1, 478, 268}},
        {"drawn for the view at ratio 2", {956, 536}, {478, 268}, 2, {0, 0, 478, 268}},
        {"a full-screen view on a 16:10 display", {640, 360}, {640, 400}, 1, {0, 20, 640, 360}},
        {"smaller than the view: scaled up", {160, 90}, {200, 100}, 1, {100 - 800.0 / 9, 0, 1600.0 / 9, 100}},
        {"larger than the view: scaled down", {640, 360}, {320, 180}, 1, {0, 0, 320, 180}},
        {"narrower than the view: whole, centred", {318, 180}, {320, 180}, 1, {1, 0, 318, 180}},
        {"short by more than a pixel: scaled", {316, 178}, {320, 180}, 1, {160 - 180.0 * 316 / 178 / 2, 0, 180.0 * 316 / 178, 180}},
    };
    for (const Case &c : cases) {
        const QRectF drawn = pictureRect(c.frame, c.item, c.ratio);
        EXPECT_NEAR(drawn.x(), c.drawn.x(), 1e-9) << c.what;
        EXPECT_NEAR(drawn.y(), c.drawn.y(), 1e-9) << c.what;
        EXPECT_NEAR(drawn.width(), c.drawn.width(), 1e-9) << c.what;
        EXPECT_NEAR(drawn.height(), c.drawn.height(), 1e-9) << c.what;
    }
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
