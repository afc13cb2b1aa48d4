#pragma once

#include <QPoint>

#include <optional>

namespace tolvex {

/// The step an arrow key takes across a grid of columns and rows, Right and Down counting up;
/// none for any other key.
inline std::optional<QPoint> arrowStep(int key)
{
    switch (key) {
    case Qt::Key_Right:
        return QPoint(1, 0);
    case Qt::Key_Left:
        return QPoint(-1, 0);
    case Qt::Key_Down:
        return QPoint(0, 1);
    case Qt::Key_Up:
        return QPoint(0, -1);
    default:
        return std::nullopt;
    }
}

} // namespace tolvex
