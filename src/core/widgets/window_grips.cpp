/*
 * Keeps a fixed list of eight edge combinations, one per row, and derives the rest from them on
 * request. The areas depend on the frame size as well, so a new size changes the data of the rows
 * but never their number or order.
 */
#include "core/widgets/window_grips.h"

namespace tolvex {

WindowGrips::WindowGrips(QObject *parent)
    : QAbstractListModel(parent)
    , m_grips({Qt::LeftEdge, Qt::RightEdge, Qt::TopEdge, Qt::BottomEdge, Qt::LeftEdge | Qt::TopEdge,
               Qt::RightEdge | Qt::TopEdge, Qt::LeftEdge | Qt::BottomEdge, Qt::RightEdge | Qt::BottomEdge})
{
}

void WindowGrips::setFrameSize(QSizeF size)
{
    if (size == m_frameSize)
        return;
    m_frameSize = size;
    // The size is stored first because views answer this signal by reading the areas again; the
    // edges and pointer shapes do not depend on it.
    emit dataChanged(index(0), index(int(m_grips.size()) - 1), {AreaRole});
    emit frameSizeChanged();
}

int WindowGrips::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children of their own.
    return parent.isValid() ? 0 : int(m_grips.size());
}

QVariant WindowGrips::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Qt::Edges edges = m_grips.at(index.row());
    switch (role) {
    case EdgesRole:
        return int(edges.toInt());
    case AreaRole:
        return area(edges, m_frameSize);
    case PointerShapeRole:
        return int(cursorShape(edges));
    default:
        return {};
    }
}

QHash<int, QByteArray> WindowGrips::roleNames() const
{
    return {{EdgesRole, "edges"}, {AreaRole, "area"}, {PointerShapeRole, "pointerShape"}};
}

// For a frame of 800 by 600 and a grip width of 5, the left edge gets (0, 5) with size 5 by 590,
// and the bottom right corner gets (795, 595) with size 5 by 5.
QRectF WindowGrips::area(Qt::Edges edges, QSizeF frame)
{
    const bool left = edges.testFlag(Qt::LeftEdge);
    const bool right = edges.testFlag(Qt::RightEdge);
    const bool top = edges.testFlag(Qt::TopEdge);
    const bool bottom = edges.testFlag(Qt::BottomEdge);
    // A side's grip runs between the corners' grips; a corner's is a square.
    const qreal x = left ? 0 : right ? frame.width() - kGripWidth : kGripWidth;
    const qreal y = top ? 0 : bottom ? frame.height() - kGripWidth : kGripWidth;
    const qreal width = left || right ? kGripWidth : frame.width() - 2 * kGripWidth;
    const qreal height = top || bottom ? kGripWidth : frame.height() - 2 * kGripWidth;
    return {x, y, width, height};
}

Qt::CursorShape WindowGrips::cursorShape(Qt::Edges edges)
{
    const bool left = edges.testFlag(Qt::LeftEdge);
    const bool right = edges.testFlag(Qt::RightEdge);
    const bool top = edges.testFlag(Qt::TopEdge);
    const bool bottom = edges.testFlag(Qt::BottomEdge);
    // Corners are tested before sides, since a corner also has its left or right flag set and
    // would otherwise get the horizontal cursor.
    if ((left && top) || (right && bottom))
        return Qt::SizeFDiagCursor;
    if ((right && top) || (left && bottom))
        return Qt::SizeBDiagCursor;
    return left || right ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

} // namespace tolvex
