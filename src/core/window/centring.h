#pragma once

#include <tolvex/window_manager.h>

namespace tolvex::window {

/// The top-left position that centres a window of windowSize in the visible area of the display
/// under the cursor. A display's frame is its visible position with its full size; the first
/// frame that holds the cursor (left and top edges inside, right and bottom edges outside)
/// wins, and without one the primary display is used. A display without a visible position has
/// no frame to hold the cursor. An absent visible size counts as the full size, an absent
/// visible position as (0, 0). Not rounded.
QPointF centredWindowPosition(
    QSizeF windowSize, const Display &primary, const QList<Display> &displays, QPointF cursor);

} // namespace tolvex::window
