#include "features/mosaic/editor/mosaic_canvas.h"

#include "core/widgets/arrow_step.h"
#include "features/mosaic/domain/cell_runs.h"

#include <QKeyEvent>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGRectangleNode>
#include <QSGVertexColorMaterial>

#include <cmath>

namespace tolvex::mosaic {

namespace {

/// Rectangles, each of one colour, in a node of their own.
class RectsLayer
{
public:
    virtual ~RectsLayer() = default;
    virtual void setRects(const QList<QRectF> &rects, const QList<QColor> &colours) = 0;
    void setRects(const QList<QRectF> &rects, const QColor &colour)
    {
        setRects(rects, QList<QColor>(rects.size(), colour));
    }
};

/// On OpenGL: all rectangles in one geometry (premultiplied colour per vertex), a single draw.
class RectsNode final : public QSGGeometryNode, public RectsLayer
{
public:
    RectsNode()
        : m_geometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0)
    {
        m_geometry.setDrawingMode(QSGGeometry::DrawTriangles);
        setGeometry(&m_geometry);
        setMaterial(&m_material);
        setFlag(OwnedByParent);
    }
    /// Two triangles per rectangle, in the colour of the same index. Without rectangles the node
    /// keeps one triangle of no area: the scene graph's renderer leaves a node without vertices
    /// out of its batches, and only a rebuild that something else in the window causes would take
    /// it in again once it has some, so that a still window would never draw the drag or the cells.
    using RectsLayer::setRects;
    void setRects(const QList<QRectF> &rects, const QList<QColor> &colours) override
    {
        if (rects.isEmpty()) {
            m_geometry.allocate(3);
            for (int i = 0; i < 3; ++i)
                m_geometry.vertexDataAsColoredPoint2D()[i].set(0, 0, 0, 0, 0, 0);
            markDirty(DirtyGeometry);
            return;
        }
        m_geometry.allocate(int(rects.size()) * 6);
        auto *vertex = m_geometry.vertexDataAsColoredPoint2D();
        for (qsizetype i = 0; i < rects.size(); ++i) {
            const QRectF &r = rects[i];
            const QColor &c = colours[i];
            const float a = c.alphaF();
            const auto put = [&](double x, double y) {
                (vertex++)->set(float(x), float(y), uchar(c.red() * a), uchar(c.green() * a), uchar(c.blue() * a),
                                uchar(c.alpha()));
            };
            put(r.left(), r.top());
            put(r.right(), r.top());
            put(r.left(), r.bottom());
            put(r.right(), r.top());
            put(r.right(), r.bottom());
            put(r.left(), r.bottom());
        }
        markDirty(DirtyGeometry);
    }
    QSGGeometry m_geometry;
    QSGVertexColorMaterial m_material;
};

/// Where the scene graph draws no geometry of its own (Qt Quick's software renderer): a
/// rectangle node per rectangle, which that renderer fills itself. They hang under a transform
/// node of no transform: that renderer places a node added later under a plain node without the
/// item's position, at the window's origin.
class RectangleNodes final : public QSGTransformNode, public RectsLayer
{
public:
    explicit RectangleNodes(QQuickWindow &window)
        : m_window(window)
    {
        setFlag(OwnedByParent);
    }
    using RectsLayer::setRects;
    void setRects(const QList<QRectF> &rects, const QList<QColor> &colours) override
    {
        while (childCount() > rects.size()) {
            QSGNode *last = lastChild();
            removeChildNode(last);
            delete last;
        }
        while (childCount() < rects.size()) {
            QSGRectangleNode *node = m_window.createRectangleNode();
            node->setFlag(OwnedByParent);
            appendChildNode(node);
        }
        QSGNode *child = firstChild();
        for (qsizetype i = 0; i < rects.size(); ++i, child = child->nextSibling()) {
            auto *node = static_cast<QSGRectangleNode *>(child);
            node->setRect(rects[i]);
            node->setColor(colours[i]);
        }
    }

private:
    QQuickWindow &m_window;
};

QColor translucent(QColor colour)
{
    colour.setAlphaF(0.4f);
    return colour;
}

/// The outline of r, width w inside it, as four rectangles.
QList<QRectF> outline(const QRectF &r, double w)
{
    return {QRectF(r.left(), r.top(), r.width(), w), QRectF(r.left(), r.bottom() - w, r.width(), w),
            QRectF(r.left(), r.top() + w, w, r.height() - 2 * w), QRectF(r.right() - w, r.top() + w, w, r.height() - 2 * w)};
}

} // namespace

MosaicCanvas::MosaicCanvas(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setActiveFocusOnTab(true);
}

void MosaicCanvas::setCells(const QByteArray &cells)
{
    if (cells == m_given)
        return;
    m_given = cells;
    m_grid = MosaicGrid::fromBytes(m_grid.channelId(), cells);
    m_cellsDirty = true;
    update();
    emit cellsChanged();
}

void MosaicCanvas::setErasing(bool erasing)
{
    if (m_erasing == erasing)
        return;
    m_erasing = erasing;
    emit erasingChanged();
}

void MosaicCanvas::setLineColor(const QColor &colour)
{
    if (m_lineColor == colour)
        return;
    m_lineColor = colour;
    m_linesDirty = true;
    update();
    emit coloursChanged();
}

void MosaicCanvas::setMarkColor(const QColor &colour)
{
    if (m_markColor == colour)
        return;
    m_markColor = colour;
    m_cellsDirty = m_dragDirty = true;
    update();
    emit coloursChanged();
}

std::optional<QRectF> MosaicCanvas::dragRect() const
{
    if (!m_dragStart || !m_dragEnd)
        return std::nullopt;
    return QRectF(*m_dragStart, *m_dragEnd).normalized();
}

void MosaicCanvas::mousePressEvent(QMouseEvent *event)
{
    m_pressPoint = event->position();
    event->accept();
}

void MosaicCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressPoint)
        return;
    if (!m_dragStart)
        m_dragStart = m_pressPoint;
    m_dragEnd = event->position();
    redrawMarks();
}

void MosaicCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragStart)
        m_dragEnd = event->position();
    finishDrag();
}

void MosaicCanvas::mouseUngrabEvent()
{
    // A drag taken away by another item ends as if released where it was last.
    finishDrag();
}

void MosaicCanvas::finishDrag()
{
    const std::optional<QRectF> rect = dragRect();
    m_pressPoint.reset();
    m_dragStart.reset();
    m_dragEnd.reset();
    redrawMarks();
    if (!rect || width() <= 0 || height() <= 0)
        return;
    const double cellWidth = width() / MosaicGrid::kColumns;
    const double cellHeight = height() / MosaicGrid::kRows;
    const auto cell = [](double at, double side, int count) {
        return std::clamp(int(std::floor(at / side)), 0, count - 1);
    };
    const int firstColumn = cell(rect->left(), cellWidth, MosaicGrid::kColumns);
    const int lastColumn = cell(rect->right(), cellWidth, MosaicGrid::kColumns);
    const int firstRow = cell(rect->top(), cellHeight, MosaicGrid::kRows);
    const int lastRow = cell(rect->bottom(), cellHeight, MosaicGrid::kRows);
    const bool target = !m_erasing;
    bool changed = false;
    for (int y = firstRow; y <= lastRow; ++y) {
        for (int x = firstColumn; x <= lastColumn; ++x) {
            if (m_grid.isCellSet(x, y) != target) {
                m_grid.setCell(x, y, target);
                changed = true;
            }
        }
    }
    if (changed)
        handOut();
}

void MosaicCanvas::handOut()
{
    m_cellsDirty = true;
    update();
    // What goes out equals the working copy, so handing it back in changes nothing.
    m_given = m_grid.toBytes();
    emit edited(m_given);
    emit cellsChanged();
}

void MosaicCanvas::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() & ~Qt::KeypadModifier) {
        event->ignore();
        return;
    }
    const int key = event->key();
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        m_grid.setCell(m_cursor.x(), m_cursor.y(), !m_grid.isCellSet(m_cursor.x(), m_cursor.y()));
        handOut();
        return;
    }
    const std::optional<QPoint> step = arrowStep(key);
    if (!step) {
        event->ignore();
        return;
    }
    m_cursor = QPoint(std::clamp(m_cursor.x() + step->x(), 0, MosaicGrid::kColumns - 1),
        std::clamp(m_cursor.y() + step->y(), 0, MosaicGrid::kRows - 1));
    redrawMarks();
}

void MosaicCanvas::redrawMarks()
{
    m_dragDirty = true;
    update();
}

void MosaicCanvas::focusInEvent(QFocusEvent *event)
{
    QQuickItem::focusInEvent(event);
    redrawMarks();
}

void MosaicCanvas::focusOutEvent(QFocusEvent *event)
{
    QQuickItem::focusOutEvent(event);
    redrawMarks();
}

void MosaicCanvas::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        m_linesDirty = m_cellsDirty = true;
        update();
    }
}

QSGNode *MosaicCanvas::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    QSGNode *root = oldNode;
    if (!root) {
        root = new QSGNode;
        const bool geometry = window()->rendererInterface()->graphicsApi() != QSGRendererInterface::Software;
        for (int layer = 0; layer < 3; ++layer) {
            if (geometry)
                root->appendChildNode(new RectsNode);
            else
                root->appendChildNode(new RectangleNodes(*window()));
        }
        m_linesDirty = m_cellsDirty = m_dragDirty = true;
    }
    const auto layer = [root](int index) { return dynamic_cast<RectsLayer *>(root->childAtIndex(index)); };
    RectsLayer *lines = layer(0);
    RectsLayer *marked = layer(1);
    RectsLayer *drag = layer(2);
    const double w = width();
    const double h = height();
    // Each line on whole pixels of the window: a line across two pixels reads blurred, and Qt
    // Quick's software renderer leaves it out wherever it repaints what lies beneath (the
    // picture, every frame), so that only the lines beside the picture's repaints remain.
    const double ratio = window()->effectiveDevicePixelRatio();
    const QPointF origin = mapToScene(QPointF(0, 0)) * ratio;
    if (origin != m_linesOrigin) {
        m_linesOrigin = origin;
        m_linesDirty = true;
    }
    const auto onPixel
        = [ratio](double at, double offset) { return (std::round(offset + at * ratio) - offset) / ratio; };
    if (std::exchange(m_linesDirty, false)) {
        QList<QRectF> rects;
        for (int i = 0; i <= MosaicGrid::kColumns; ++i)
            rects.append(QRectF(onPixel(std::min(i * w / MosaicGrid::kColumns, w - 1), origin.x()), 0, 1, h));
        for (int j = 0; j <= MosaicGrid::kRows; ++j)
            rects.append(QRectF(0, onPixel(std::min(j * h / MosaicGrid::kRows, h - 1), origin.y()), w, 1));
        lines->setRects(rects, m_lineColor);
    }
    if (std::exchange(m_cellsDirty, false)) {
        QList<QRectF> rects;
        for (const CellRun &run : markedRuns(m_grid))
            rects.append(QRectF(run.first * w / MosaicGrid::kColumns, run.row * h / MosaicGrid::kRows,
                (run.last + 1 - run.first) * w / MosaicGrid::kColumns, h / MosaicGrid::kRows));
        marked->setRects(rects, translucent(m_markColor));
    }
    if (std::exchange(m_dragDirty, false)) {
        const std::optional<QRectF> rect = dragRect();
        QList<QRectF> rects;
        QList<QColor> colours;
        if (rect) {
            rects.append(*rect);
            colours.append(translucent(m_markColor));
            for (const QRectF &side : outline(*rect, 2)) {
                rects.append(side);
                colours.append(m_markColor);
            }
        } else if (hasActiveFocus()) {
            const QRectF cell(m_cursor.x() * w / MosaicGrid::kColumns, m_cursor.y() * h / MosaicGrid::kRows,
                w / MosaicGrid::kColumns, h / MosaicGrid::kRows);
            for (const QRectF &side : outline(cell, 2)) {
                rects.append(side);
                colours.append(m_markColor);
            }
        }
        drag->setRects(rects, colours);
    }
    return root;
}

} // namespace tolvex::mosaic
