/*
 * Starts from the primary display and replaces it with the first match, so an empty display list
 * still gives a position.
 */
#include "core/window/centring.h"

namespace tolvex::window {

namespace {

bool frameHolds(const Display &display, QPointF point)
{
    if (!display.visiblePosition)
        return false;
    const QPointF origin = *display.visiblePosition;
    return point.x() >= origin.x() && point.x() < origin.x() + display.size.width() && point.y() >= origin.y()
        && point.y() < origin.y() + display.size.height();
}

} // namespace

QPointF centredWindowPosition(
    QSizeF windowSize, const Display &primary, const QList<Display> &displays, QPointF cursor)
{
    const Display *current = &primary;
    for (const Display &display : displays) {
        if (frameHolds(display, cursor)) {
            current = &display;
            break;
        }
    }
    const QSizeF visible = current->visibleSize.value_or(current->size);
    const QPointF origin = current->visiblePosition.value_or(QPointF(0, 0));
    // A window of 800 by 600 in a visible area of 1920 by 1040 at (0, 40) lands at (560, 260); one
    // larger than the area starts before its origin.
    return {origin.x() + visible.width() / 2 - windowSize.width() / 2,
        origin.y() + visible.height() / 2 - windowSize.height() / 2};
}

} // namespace tolvex::window
