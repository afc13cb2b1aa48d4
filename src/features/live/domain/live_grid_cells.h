#pragma once

#include "features/devices/domain/imei_map.h"
#include "features/live/domain/grid_layout.h"

#include <QList>
#include <QString>

namespace tolvex::live {

/// Which edge the operator grew the grid at last.
enum class GridGrowth { Row, Column };

/// One place of the live grid: a channel's player or an empty card.
struct LiveGridCell
{
    /// "imei-<IMEI>-channel-<n>" or "empty-cell-<row>-<column>": the same key keeps its view.
    QString key;
    /// Empty for an empty card.
    QString imei;
    qint64 channelId = 0;
    int column = 0;
    int row = 0;
    /// An empty card in the edge last grown, which slides in.
    bool isNew = false;
    /// Its entrance delay in steps: its column after a row was added, its row after a column.
    int stagger = 0;

    bool isPlayer() const { return !imei.isEmpty(); }
    bool operator==(const LiveGridCell &) const = default;
};

/// The cells of layout for the channels chosen for live (devices in their order, each device's
/// channels in theirs), row by row; channels beyond the capacity get no cell.
QList<LiveGridCell> liveGridCells(const devices::ImeiMap<QList<qint64>> &selection, GridLayout layout,
                                  GridGrowth lastGrowth);

} // namespace tolvex::live
