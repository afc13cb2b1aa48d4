#pragma once

#include <QAbstractListModel>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

namespace tolvex {

/// The grips along a window's edges and at its corners that resize it with the pointer, as a
/// desktop frame's would: for a window of frameSize, each grip's area inside the window, the
/// edges it moves and the pointer's shape over it.
class WindowGrips : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QSizeF frameSize READ frameSize WRITE setFrameSize NOTIFY frameSizeChanged)

public:
    enum Role {
        /// The edges it resizes, as Qt.LeftEdge | Qt.TopEdge... for the window's startResize.
        EdgesRole = Qt::UserRole + 1,
        /// Its place in the window, in the window's coordinates.
        AreaRole,
        /// The Qt.CursorShape over it.
        PointerShapeRole,
    };
    Q_ENUM(Role)

    /// How far in from the window's border a grip reaches.
    static constexpr qreal kGripWidth = 5;

    explicit WindowGrips(QObject *parent = nullptr);

    QSizeF frameSize() const { return m_frameSize; }
    void setFrameSize(QSizeF size);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// The area of the grip on edges of a window of frame's size.
    static QRectF area(Qt::Edges edges, QSizeF frame);
    static Qt::CursorShape cursorShape(Qt::Edges edges);

signals:
    void frameSizeChanged();

private:
    QList<Qt::Edges> m_grips;
    QSizeF m_frameSize;
};

} // namespace tolvex
