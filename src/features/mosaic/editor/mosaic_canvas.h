#pragma once

#include "features/mosaic/domain/mosaic_grid.h"

#include <QColor>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tolvex::mosaic {

/// The editor's grid over the picture: lines between the 64 x 36 cells, the marked cells, and
/// while a drag runs its rectangle, in three scene-graph nodes that change apart (lines on a
/// resize, cells on a grid change, the rectangle per move): on OpenGL each one geometry, on Qt
/// Quick's software renderer, which draws no geometry of its own, rectangle nodes. A finished
/// drag marks (or, erasing, clears) every cell it spans on a private copy of the grid and hands
/// the new cells out when any changed; a click without movement does nothing. By the keyboard, a
/// cell cursor, outlined while the canvas has the focus, moves by the arrows within the grid, and
/// Space, Return or Enter turns its cell's mask over.
class MosaicCanvas : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    /// The 288 bytes of the grid shown; a value unequal to the last one replaces the working copy.
    Q_PROPERTY(QByteArray cells READ cells WRITE setCells NOTIFY cellsChanged)
    /// Drags clear cells instead of marking them.
    Q_PROPERTY(bool erasing READ erasing WRITE setErasing NOTIFY erasingChanged)
    Q_PROPERTY(QColor lineColor READ lineColor WRITE setLineColor NOTIFY coloursChanged)
    /// The marked cells and the drag rectangle (filled at 40 % of it, outlined in it).
    Q_PROPERTY(QColor markColor READ markColor WRITE setMarkColor NOTIFY coloursChanged)

public:
    explicit MosaicCanvas(QQuickItem *parent = nullptr);

    QByteArray cells() const { return m_given; }
    void setCells(const QByteArray &cells);
    bool erasing() const { return m_erasing; }
    void setErasing(bool erasing);
    QColor lineColor() const { return m_lineColor; }
    void setLineColor(const QColor &colour);
    QColor markColor() const { return m_markColor; }
    void setMarkColor(const QColor &colour);

    /// The working copy.
    const MosaicGrid &grid() const { return m_grid; }
    /// The drag's rectangle in this item, none outside a drag.
    std::optional<QRectF> dragRect() const;
    /// The keyboard's cell: its column and row.
    QPoint cursor() const { return m_cursor; }

signals:
    void cellsChanged();
    void erasingChanged();
    void coloursChanged();
    /// A finished drag changed cells: the working copy's bytes.
    void edited(const QByteArray &cells);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;

private:
    void finishDrag();
    /// Takes the working copy out as edited cells.
    void handOut();
    /// Draws the drag's marks and the keyboard cursor again, the cells as they are.
    void redrawMarks();

    QByteArray m_given;
    MosaicGrid m_grid = MosaicGrid::empty(0).copy();
    bool m_erasing = false;
    QColor m_lineColor = Qt::gray;
    QColor m_markColor = Qt::blue;
    std::optional<QPointF> m_pressPoint;
    std::optional<QPointF> m_dragStart;
    std::optional<QPointF> m_dragEnd;
    QPoint m_cursor;
    /// Where the lines were put on whole pixels: the item's top left corner in device pixels.
    QPointF m_linesOrigin;
    bool m_linesDirty = true;
    bool m_cellsDirty = true;
    bool m_dragDirty = true;
};

} // namespace tolvex::mosaic
