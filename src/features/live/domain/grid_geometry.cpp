/*
 * Sizes the live grid's 16:9 cells to the space they get, and maps a pointer position on the
 * layout canvas to column and row counts, from which the hovered cell and the chosen layout are
 * both clamped.
 */
#include "features/live/domain/grid_geometry.h"

#include <algorithm>
#include <cmath>

namespace tolvex::live {

LiveGridGeometry LiveGridGeometry::fit(double maxWidth, double maxHeight, GridLayout layout)
{
    const int c = layout.columns;
    const int r = layout.rows;
    double w = (maxWidth - 2 * kMargin - (c - 1) * kGap) / c;
    double h = w / (16.0 / 9.0);
    // Width decides first; rows that are then too tall let height decide. Margins and gaps aside,
    // 2 x 2 in 1600 x 800 gives 800 x 450, too tall, so 711 x 400.
    if (r * h + (r - 1) * kGap > maxHeight - 2 * kMargin) {
        h = (maxHeight - 2 * kMargin - (r - 1) * kGap) / r;
        w = h * 16.0 / 9.0;
    }
    // Space smaller than the margins and gaps would give negative sizes.
    w = std::max(w, 0.0);
    h = std::max(h, 0.0);
    return {w, h, c * w + (c - 1) * kGap, r * h + (r - 1) * kGap};
}

LiveGridGeometry LiveGridGeometry::fitBesideStrips(double maxWidth, double maxHeight, GridLayout layout)
{
    return fit(maxWidth - (layout.canAddColumn() ? kAddStrip : 0), maxHeight - (layout.canAddRow() ? kAddStrip : 0),
               layout);
}

LayoutCanvasGeometry LayoutCanvasGeometry::fit(double maxWidth)
{
    const double a = (maxWidth - 2 * kMargin - (GridLayout::kMaxColumns - 1) * kGap) / GridLayout::kMaxColumns;
    return {a, 0.6 * a};
}

QPoint LayoutCanvasGeometry::countsAt(QPointF position) const
{
    // A gap counts towards the cell after it: the right edge of column 2 still gives 2, anything
    // just beyond gives 3.
    return {int(std::ceil((position.x() + kGap) / (cellWidth + kGap))),
            int(std::ceil((position.y() + kGap) / (cellHeight + kGap)))};
}

QPoint LayoutCanvasGeometry::hoverAt(QPointF position) const
{
    const QPoint counts = countsAt(position);
    return {std::clamp(counts.x(), 1, GridLayout::kMaxColumns), std::clamp(counts.y(), 1, GridLayout::kMaxRows)};
}

GridLayout LayoutCanvasGeometry::selectionAt(QPointF position) const
{
    const QPoint counts = countsAt(position);
    return GridLayout::clamped(counts.x(), counts.y());
}

} // namespace tolvex::live
