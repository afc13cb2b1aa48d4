/*
 * Scans a grid row by row and gathers neighbouring marked cells into runs.
 */
#include "features/mosaic/domain/cell_runs.h"

namespace tolvex::mosaic {

QList<CellRun> markedRuns(const MosaicGrid &grid)
{
    QList<CellRun> runs;
    for (int y = 0; y < MosaicGrid::kRows; ++y) {
        int x = 0;
        while (x < MosaicGrid::kColumns) {
            if (!grid.isCellSet(x, y)) {
                ++x;
                continue;
            }
            // Marked columns 3, 4 and 5 give first 3 and last 5; a lone cell at 9 gives 9 and 9.
            const int first = x;
            while (x + 1 < MosaicGrid::kColumns && grid.isCellSet(x + 1, y))
                ++x;
            runs.append(CellRun{y, first, x});
            ++x;
        }
    }
    return runs;
}

} // namespace tolvex::mosaic
