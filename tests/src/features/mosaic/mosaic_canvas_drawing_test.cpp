// The editor canvas as drawn on the GPU scene graph, alone in its window so that nothing else
// makes the scene graph rebuild: the drag rectangle and the marked cells show during and after
// a drag, on an empty grid as on one with cells.
#include "features/mosaic/editor/mosaic_canvas.h"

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

} // namespace

TEST(MosaicCanvasDrawing, dragRectangleAndMarkedCells_areDrawnOnAStillScene)
{
    for (const bool startEmpty : {true, false}) {
        SCOPED_TRACE(startEmpty ? "empty grid" : "grid with a cell");
        QQuickWindow window;
        window.setColor(Qt::black);
        window.resize(640, 360);
        MosaicCanvas canvas(window.contentItem());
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
        const QPoint inside(115, 62);
        EXPECT_FALSE(isMarked(window.grabWindow(), inside));

        QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(105, 55));
        QTest::mouseMove(&window, QPoint(125, 65));
        QTest::qWait(200);
        EXPECT_TRUE(isMarked(window.grabWindow(), inside)) << "the drag rectangle is drawn during the drag";
        QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(125, 65));
        QTest::qWait(200);
        EXPECT_TRUE(isMarked(window.grabWindow(), inside)) << "the marked cells are drawn after it";
    }
}
