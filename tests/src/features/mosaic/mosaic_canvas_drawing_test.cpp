// The editor canvas as drawn on the scene graph its run names (testSceneApi(): OpenGL, or Qt
// Quick's software renderer, which draws the window where the only OpenGL is a software
// rasterizer), alone in its window so that nothing else makes the scene graph rebuild: the drag
// rectangle and the marked cells show during and after a drag, on an empty grid as on one with
// cells.
#include "features/mosaic/editor/mosaic_canvas.h"
#include "support/scene_api.h"

#include <gtest/gtest.h>

#include <QQuickWindow>
#include <QSGRectangleNode>
#include <QTest>

using namespace tolvex::mosaic;

namespace {

bool isMarked(const QImage &picture, QPoint at)
{
    const QColor pixel = picture.pixelColor(at);
    return pixel.blue() > 80 && pixel.red() < 60 && pixel.green() < 60;
}

/// An opaque picture that changes with every frame, as a playing video does.
class PlayingPicture : public QQuickItem
{
public:
    explicit PlayingPicture(QQuickItem *parent)
        : QQuickItem(parent)
    {
        setFlag(ItemHasContents, true);
    }
    int frames = 0;

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override
    {
        auto *node = old ? static_cast<QSGRectangleNode *>(old) : window()->createRectangleNode();
        node->setRect(boundingRect());
        node->setColor(++frames % 2 ? QColor(0, 0, 0) : QColor(1, 1, 1));
        update();
        return node;
    }
};

/// The canvas, 640 x 360 with dark lines and blue marks, on a black window and away from its
/// origin, where a node drawn without the item's position lands.
struct CanvasWindow
{
    CanvasWindow()
    {
        window.setColor(Qt::black);
        window.resize(740, 420);
        holder.setPosition(QPointF(100, 60));
        canvas.setSize(QSizeF(640, 360));
        canvas.setLineColor(QColor(40, 40, 40));
        canvas.setMarkColor(QColor(0, 0, 255));
    }
    QQuickWindow window;
    QQuickItem holder {window.contentItem()};
    MosaicCanvas canvas {&holder};
};

class MosaicCanvasDrawing : public testing::Test
{
protected:
    static void SetUpTestSuite() { QQuickWindow::setGraphicsApi(testSceneApi()); }
};

} // namespace

TEST_F(MosaicCanvasDrawing, dragRectangleAndMarkedCells_areDrawnOnAStillScene)
{
    for (const bool startEmpty : {true, false}) {
        SCOPED_TRACE(startEmpty ? "empty grid" : "grid with a cell");
        CanvasWindow shown;
        QQuickWindow &window = shown.window;
        MosaicCanvas &canvas = shown.canvas;
        MosaicGrid start = MosaicGrid::empty(1).copy();
        if (!startEmpty)
            start.setCell(63, 35, true);
        canvas.setCells(start.toBytes());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(200);
        ASSERT_EQ(window.rendererInterface()->graphicsApi(), testSceneApi());
        const QPoint inside(215, 122);
        EXPECT_FALSE(isMarked(window.grabWindow(), inside));

        QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(205, 115));
        QTest::mouseMove(&window, QPoint(225, 125));
        QTest::qWait(200);
        EXPECT_TRUE(isMarked(window.grabWindow(), inside)) << "the drag rectangle is drawn during the drag";
        QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(225, 125));
        QTest::qWait(200);
        const QImage after = window.grabWindow();
        EXPECT_TRUE(isMarked(after, inside)) << "the marked cells are drawn after it";
        // The grid's lines lie between the cells (every 10 pixels across 640), not over them.
        EXPECT_EQ(after.pixelColor(150, 63), QColor(40, 40, 40)) << "a line between two columns";
        EXPECT_EQ(after.pixelColor(155, 63), QColor(Qt::black)) << "inside a cell";
        EXPECT_FALSE(isMarked(after, inside - QPoint(100, 60))) << "nothing at the window's origin";
    }
}

TEST_F(MosaicCanvasDrawing, gridLines_stayOverAPlayingPicture_offWholePixels)
{
    QQuickWindow window;
    window.setColor(Qt::black);
    window.resize(740, 420);
    // Centred in a box of odd size, as a dialog centres it: half a pixel off the window's own.
    QQuickItem holder(window.contentItem());
    holder.setPosition(QPointF(100.5, 60.5));
    PlayingPicture picture(&holder);
    picture.setSize(QSizeF(600, 337.5));
    MosaicCanvas canvas(&holder);
    canvas.setSize(QSizeF(600, 337.5));
    canvas.setLineColor(QColor(200, 200, 200));
    canvas.setCells(MosaicGrid::empty(1).copy().toBytes());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return picture.frames > 20; }, 5000));
    const QImage shot = window.grabWindow();
    // A line across the middle row of cells shows a bright pixel where each vertical line crosses.
    const int y = int(60.5 + 337.5 / 2 + 3);
    int shown = 0;
    for (int x = 100; x < 701; ++x)
        shown += shot.pixelColor(x, y).red() > 150 ? 1 : 0;
    EXPECT_GE(shown, 65) << "the 65 vertical lines";
    int rows = 0;
    for (int at = 60; at < 399; ++at)
        rows += shot.pixelColor(int(100.5 + 300 + 4), at).red() > 150 ? 1 : 0;
    EXPECT_GE(rows, 37) << "the 37 horizontal lines";
}

TEST_F(MosaicCanvasDrawing, keyboardCursor_outlinedWhileTheCanvasHasTheFocus)
{
    CanvasWindow shown;
    QQuickWindow &window = shown.window;
    MosaicCanvas &canvas = shown.canvas;
    canvas.setCells(MosaicGrid::empty(1).toBytes());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(200);
    // Cell (2, 1) spans (120, 70) to (130, 80) in the window; its outline is 2 pixels wide.
    const QPoint edge(125, 71);
    const QPoint middle(125, 75);
    EXPECT_FALSE(isMarked(window.grabWindow(), edge)) << "no cursor without the focus";
    canvas.forceActiveFocus();
    QTest::keyClick(&window, Qt::Key_Right);
    QTest::keyClick(&window, Qt::Key_Right);
    QTest::keyClick(&window, Qt::Key_Down);
    QTest::qWait(200);
    const QImage shot = window.grabWindow();
    EXPECT_TRUE(isMarked(shot, edge)) << "the cursor's outline";
    EXPECT_FALSE(isMarked(shot, middle)) << "an outline only: the cell stays unmarked";
    EXPECT_FALSE(isMarked(shot, QPoint(105, 61))) << "the cursor left the first cell";
    canvas.setFocus(false);
    QTest::qWait(200);
    EXPECT_FALSE(isMarked(window.grabWindow(), edge)) << "gone with the focus";
}
