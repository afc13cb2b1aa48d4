#pragma once

#include "core/state/notifier.h"
#include "features/live/domain/grid_layout.h"

namespace tolvex::live {

/// Holds the live grid's layout, 2 by 2 at first; in memory only.
class GridLayoutController : public state::Notifier<GridLayout>
{
public:
    GridLayout build(state::Ref &) override { return {}; }
    /// The layout of the given counts, clamped to 2..16 columns and 2..9 rows.
    void setLayout(int columns, int rows) { setState(GridLayout::clamped(columns, rows)); }
};

/// gridLayoutControllerProvider: discarded when nothing watches it (the layout then starts at
/// 2 by 2 again).
inline const state::NotifierProvider<GridLayoutController> gridLayoutControllerProvider;

} // namespace tolvex::live
