#pragma once

#include "features/live/domain/grid_layout.h"

#include <QPoint>
#include <QPointF>

#include <optional>

namespace tolvex::live {

/// Where the live grid's cells go in the space offered to it: 16:9 cells with gaps and margins
/// of 8, as wide as the width allows unless the height decides.
struct LiveGridGeometry
{
    static constexpr double kGap = 8;
    static constexpr double kMargin = 8;
    /// Room for an add strip along the right or bottom edge.
    static constexpr double kAddStrip = 24;

    double cellWidth = 0;
    double cellHeight = 0;
    double gridWidth = 0;
    double gridHeight = 0;

    static LiveGridGeometry fit(double maxWidth, double maxHeight, GridLayout layout);
    /// fit() in the space that the add strips leave: 24 off the width while a column can be
    /// added and off the height while a row can, so both strips lie inside the space.
    static LiveGridGeometry fitBesideStrips(double maxWidth, double maxHeight, GridLayout layout);
    bool operator==(const LiveGridGeometry &) const = default;
};

/// The layout dialog's 16 × 9 picking field in a width of maxWidth (a margin of 4 on each side).
struct LayoutCanvasGeometry
{
    static constexpr double kGap = 4;
    static constexpr double kMargin = 4;

    double cellWidth = 0;
    double cellHeight = 0;

    static LayoutCanvasGeometry fit(double maxWidth);
    double areaWidth() const { return GridLayout::kMaxColumns * (cellWidth + kGap) - kGap; }
    double areaHeight() const { return GridLayout::kMaxRows * cellHeight + (GridLayout::kMaxRows - 1) * kGap; }
    /// The column and row counts that a position in the drawing area points at (the gaps left of
    /// and above a cell belong to it), unclamped.
    QPoint countsAt(QPointF position) const;
    /// countsAt clamped for hovering: 1..16 by 1..9.
    QPoint hoverAt(QPointF position) const;
    /// countsAt clamped for choosing: the layout limits.
    GridLayout selectionAt(QPointF position) const;
};

} // namespace tolvex::live
