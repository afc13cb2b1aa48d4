#pragma once

#include "core/state/row_list_model.h"
#include "core/state/view_model.h"
#include "features/live/domain/grid_geometry.h"
#include "features/live/domain/live_grid_cells.h"

#include <QHash>
#include <QSizeF>
#include <QSet>
#include <QTimer>

#include <map>
#include <QtQml/qqmlregistration.h>

namespace tolvex::live {

/// One row of the live grid: a place, its device's name, and whether it has left the layout.
struct LiveGridRow
{
    LiveGridCell cell;
    QString deviceName;
    /// No longer in the layout: hidden until its row goes.
    bool leaving = false;
    /// The place's size: the layout's, or the one a leaving cell had as it left, so that the
    /// hidden views of a hundred leaving cells are not laid out and moved anew for nothing.
    QSizeF size;
};

/// The live grid's places as a keyed list: a player cell keeps its row (and so its delegate and
/// player) when it moves; layout changes and removals are moves, never resets.
class LiveGridCellList : public state::RowListModel<LiveGridRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The grid model makes its cell list.")

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        ImeiRole,
        ChannelIdRole,
        ColumnRole,
        RowRole,
        IsNewRole,
        StaggerRole,
        IsPlayerRole,
        DeviceNameRole,
        LeavingRole,
        PlaceWidthRole,
        PlaceHeightRole,
    };

    using RowListModel::RowListModel;
    QHash<int, QByteArray> roleNames() const override;
    void setCells(QList<LiveGridRow> cells);

protected:
    QVariant roleData(const LiveGridRow &row, int role) const override;
};

/// The live grid: its cells for the live selection and the layout, their size for the space
/// offered, and the add-row and add-column actions. Cells that enter come a few per frame, in
/// the layout's order, and cells that leave go a few per frame, hidden meanwhile: a layout that
/// brings or drops a hundred cells would otherwise build or destroy all their views in one pass
/// of the UI thread, and ask for all their addresses and players at once.
class LiveGridModel : public tolvex::state::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tolvex::live::LiveGridCellList *cells READ cells CONSTANT)
    /// No channel is chosen for live.
    Q_PROPERTY(bool empty READ empty NOTIFY cellsChanged)
    Q_PROPERTY(int columns READ columns NOTIFY layoutChanged)
    Q_PROPERTY(int rows READ rows NOTIFY layoutChanged)
    Q_PROPERTY(bool canAddRow READ canAddRow NOTIFY layoutChanged)
    Q_PROPERTY(bool canAddColumn READ canAddColumn NOTIFY layoutChanged)
    /// The space offered to the grid.
    Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY geometryChanged)
    Q_PROPERTY(double availableHeight READ availableHeight WRITE setAvailableHeight NOTIFY geometryChanged)
    Q_PROPERTY(double cellWidth READ cellWidth NOTIFY geometryChanged)
    Q_PROPERTY(double cellHeight READ cellHeight NOTIFY geometryChanged)
    Q_PROPERTY(double gridWidth READ gridWidth NOTIFY geometryChanged)
    Q_PROPERTY(double gridHeight READ gridHeight NOTIFY geometryChanged)

public:
    explicit LiveGridModel(QObject *parent = nullptr);
    ~LiveGridModel() override;

    LiveGridCellList *cells() { return &m_cells; }
    bool empty() const { return m_selection.isEmpty(); }
    int columns() const { return m_layout.columns; }
    int rows() const { return m_layout.rows; }
    bool canAddRow() const { return m_layout.canAddRow(); }
    bool canAddColumn() const { return m_layout.canAddColumn(); }
    double availableWidth() const { return m_availableWidth; }
    void setAvailableWidth(double width);
    double availableHeight() const { return m_availableHeight; }
    void setAvailableHeight(double height);
    double cellWidth() const { return m_geometry.cellWidth; }
    double cellHeight() const { return m_geometry.cellHeight; }
    double gridWidth() const { return m_geometry.gridWidth; }
    double gridHeight() const { return m_geometry.gridHeight; }

    Q_INVOKABLE void addRow();
    Q_INVOKABLE void addColumn();

    /// The cells that enter and the cells that leave at once; the rest of them come and go as
    /// many per frame.
    static constexpr int kCellsAtOnce = 8;

signals:
    void cellsChanged();
    void layoutChanged();
    void geometryChanged();

protected:
    void setUp() override;

private:
    void watchDevices();
    void updateCells();
    /// The cells of the layout that have entered, then the leaving ones.
    void publishCells();
    /// The next few entering cells come, the next few leaving ones go.
    void paceChanges();
    /// True when the cell size changed.
    bool updateGeometry();
    /// The layout's cells take the cell size for the space offered.
    void resizeCells();
    QSizeF cellSize() const { return {m_geometry.cellWidth, m_geometry.cellHeight}; }

    LiveGridCellList m_cells;
    /// The layout's cells, entered or not.
    QList<LiveGridRow> m_layoutCells;
    /// The keys of the layout's cells still to enter.
    QSet<QString> m_entering;
    QList<LiveGridRow> m_leaving;
    QTimer m_pace;
    devices::ImeiMap<QList<qint64>> m_selection;
    GridLayout m_layout;
    GridGrowth m_lastGrowth = GridGrowth::Column;
    QString m_customerId;
    QHash<QString, QString> m_deviceNames;
    std::map<QString, state::Subscription> m_deviceWatches;
    double m_availableWidth = 0;
    double m_availableHeight = 0;
    LiveGridGeometry m_geometry;
};

} // namespace tolvex::live
