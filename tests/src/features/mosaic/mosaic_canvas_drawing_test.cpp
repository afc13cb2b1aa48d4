// The editor canvas as drawn on the scene graph its run names (testSceneApi(): OpenGL, or Qt
// Quick's software renderer, which draws the window where the only OpenGL is a software
// rasterizer), alone in its window so that nothing else makes the scene graph rebuild: the drag
// rectangle and the marked cells show during and after a drag, on an empty grid as on one with
// cells.
#include "features/mosaic/editor/mosaic_canvas.h"
#include "support/scene_api.h"

#include <gtest/gtest.h>

#include <QQuickWindow>
#include <QTest>

using namespace tolvex::mosaic;

namespace {

bool isMarked(const QImage &picture, QPoint at)
{
    const QColor pixel = picture.pixelColor(at);
    return pixel.blue() > 80 && pixel.red() < 60 && pixel.green() < 60;
}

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
        QQuickWindow window;
        window.setColor(Qt::black);
        window.resize(740, 420);
        // Away from the window's origin, where a node drawn without the item's position lands.
        QQuickItem holder(window.contentItem());
        holder.setPosition(QPointF(100, 60));
        MosaicCanvas canvas(&holder);
        canvas.setSize(QSizeF(640, 360));
        canvas.setLineColor(QColor(40, 40, 40));
        canvas.setMarkColor(QColor(0, 0, 255));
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
