/*
 * Limits column and row counts, turns a layout into text, and holds the one shared list of presets
 * that the layout dialog offers.
 */
#include "features/live/domain/grid_layout.h"

#include <algorithm>

namespace tolvex::live {

GridLayout GridLayout::clamped(int columns, int rows)
{
    // Each count is limited on its own: 20 by 1 becomes 16 by 2.
    return {std::clamp(columns, kMinColumns, kMaxColumns), std::clamp(rows, kMinRows, kMaxRows)};
}

QString GridLayout::label() const
{
    return QString::number(columns) + QChar(0x00D7) + QString::number(rows);
}

QString GridLayout::toString() const
{
    return QStringLiteral("GridLayout(columns: %1, rows: %2)").arg(columns).arg(rows);
}

const QList<GridLayout> &gridLayoutPresets()
{
    static const QList<GridLayout> presets{{4, 3}, {8, 6}, {16, 9}};
    return presets;
}

} // namespace tolvex::live
