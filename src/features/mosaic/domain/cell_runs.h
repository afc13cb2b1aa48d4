#pragma once

#include "features/mosaic/domain/mosaic_grid.h"

#include <QList>

namespace tolvex::mosaic {

/// Marked cells next to each other in one row, first to last column inclusive.
struct CellRun
{
    int row = 0;
    int first = 0;
    int last = 0;
    bool operator==(const CellRun &) const = default;
};

/// The marked cells of grid as runs, rows from the top, runs from the left: the fewest
/// rectangles per row that cover exactly the marked cells.
QList<CellRun> markedRuns(const MosaicGrid &grid);

} // namespace tolvex::mosaic
