/*
 * Fills a grid of fixed capacity in reading order: first one cell per chosen channel, then empty
 * cards up to the capacity. A cell's index in the list gives its column and row, and the last
 * growth decides which empty cards count as new.
 */
#include "features/live/domain/live_grid_cells.h"

namespace tolvex::live {

QList<LiveGridCell> liveGridCells(const devices::ImeiMap<QList<qint64>> &selection, GridLayout layout,
                                  GridGrowth lastGrowth)
{
    const int capacity = layout.capacity();
    QList<LiveGridCell> cells;
    cells.reserve(capacity);
    for (const auto &device : selection.entries()) {
        for (qint64 channel : device.value) {
            // This leaves only the inner loop; each later device stops at its first channel, so
            // the list never outgrows the capacity.
            if (cells.size() == capacity)
                break;
            const int at = int(cells.size());
            cells.append({QStringLiteral("imei-%1-channel-%2").arg(device.imei).arg(channel), device.imei, channel,
                          at % layout.columns, at / layout.columns, false, 0});
        }
    }
    for (int at = int(cells.size()); at < capacity; ++at) {
        const int column = at % layout.columns;
        const int row = at / layout.columns;
        // In a 4 by 3 grid after a row was added, index 9 is column 1, row 2: it is new and gets
        // stagger 1.
        const bool isNew = lastGrowth == GridGrowth::Row ? row == layout.rows - 1 : column == layout.columns - 1;
        cells.append({QStringLiteral("empty-cell-%1-%2").arg(row).arg(column), {}, 0, column, row, isNew,
                      isNew ? (lastGrowth == GridGrowth::Row ? column : row) : 0});
    }
    return cells;
}

} // namespace tolvex::live
