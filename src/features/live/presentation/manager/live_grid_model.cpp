/*
 * Turns the live selection and the grid layout into the keyed rows of m_cells, and spreads large
 * changes over several timer ticks. The watches set up in setUp() store the new customer, layout,
 * selection or device name and then call updateCells(), which compares the wanted cells with the
 * published rows and sorts out which enter and which leave. publishCells() puts the result into
 * the list and runs the timer while anything is pending; paceChanges() moves the next few cells
 * and publishes again. Size changes take a shorter path through resizeCells(), which keeps the
 * pending sets as they are.
 */
#include "live_grid_model.h"

#include "features/customers/application/selected_customer.h"
#include "features/devices/application/device_records.h"
#include "features/live/application/grid_layout_controller.h"
#include "features/live/application/live_channel_selection.h"

#include <algorithm>

namespace tolvex::live {

QHash<int, QByteArray> LiveGridCellList::roleNames() const
{
    return {{KeyRole, "key"},       {ImeiRole, "imei"},       {ChannelIdRole, "channelId"},
            {ColumnRole, "column"}, {RowRole, "row"},         {IsNewRole, "isNew"},
            {StaggerRole, "stagger"}, {IsPlayerRole, "isPlayer"}, {DeviceNameRole, "deviceName"},
            {LeavingRole, "leaving"}, {PlaceWidthRole, "placeWidth"}, {PlaceHeightRole, "placeHeight"}};
}

void LiveGridCellList::setCells(QList<LiveGridRow> cells)
{
    // The cell's key is the row's identity, so a changed place, name, size or leaving flag under
    // the same key belongs to the same row.
    setRows(std::move(cells), [](const LiveGridRow &row) { return row.cell.key; });
}

QVariant LiveGridCellList::roleData(const LiveGridRow &row, int role) const
{
    const LiveGridCell &cell = row.cell;
    switch (role) {
    case KeyRole: return cell.key;
    case ImeiRole: return cell.imei;
    case ChannelIdRole: return int(cell.channelId);
    case ColumnRole: return cell.column;
    case RowRole: return cell.row;
    case IsNewRole: return cell.isNew;
    case StaggerRole: return cell.stagger;
    case IsPlayerRole: return cell.isPlayer();
    case DeviceNameRole: return row.deviceName;
    case LeavingRole: return row.leaving;
    case PlaceWidthRole: return row.size.width();
    case PlaceHeightRole: return row.size.height();
    default: return {};
    }
}

LiveGridModel::LiveGridModel(QObject *parent)
    : ViewModel(parent)
{
    // The device subscriptions are held in m_deviceWatches, so this handler pauses and resumes
    // them itself.
    connect(this, &ViewModel::activeChanged, this, [this] {
        for (auto &[imei, watch] : m_deviceWatches)
            watch.setPaused(!active());
    });
    // About one frame at 60 Hz.
    m_pace.setInterval(16);
    connect(&m_pace, &QTimer::timeout, this, &LiveGridModel::paceChanges);
}

LiveGridModel::~LiveGridModel() = default;

void LiveGridModel::setUp()
{
    watch(customers::selectedCustomerProvider, [this](const customers::SelectedCustomerState &customer) {
        if (customer.customerId == m_customerId)
            return;
        m_customerId = customer.customerId;
        // Must go before watchDevices(), which skips an IMEI that already has a watch: kept
        // entries would go on following records asked for under the previous customer.
        m_deviceWatches.clear();
        m_deviceNames.clear();
        watchDevices();
        updateCells();
    });
    watch(gridLayoutControllerProvider, [this](const GridLayout &layout) {
        if (layout == m_layout)
            return;
        m_layout = layout;
        emit layoutChanged();
        // Before the cells: those that leave keep the size they had.
        updateGeometry();
        updateCells();
    });
    watch(deviceChannelSelectedControllerProvider, [this](const LiveChannelSelection &selection) {
        // empty() reads m_selection, so the old answer has to be taken before the assignment.
        const bool wasEmpty = empty();
        m_selection = selection;
        watchDevices();
        updateCells();
        if (wasEmpty != empty())
            emit cellsChanged();
    });
}

void LiveGridModel::watchDevices()
{
    // Drops the watches of devices that left the selection. erase() returns the next iterator, so
    // the loop advances by itself only when it keeps an entry.
    for (auto it = m_deviceWatches.begin(); it != m_deviceWatches.end();) {
        if (m_selection.contains(it->first)) {
            ++it;
        } else {
            m_deviceNames.remove(it->first);
            it = m_deviceWatches.erase(it);
        }
    }
    for (const auto &device : m_selection.entries()) {
        if (m_deviceWatches.count(device.imei))
            continue;
        const QString imei = device.imei;
        // The IMEI is captured by value, since the callback outlives this loop.
        m_deviceWatches.emplace(imei,
            subscribe(devices::deviceInfoByImeiProvider({m_customerId, imei}),
                [this, imei](const state::AsyncValue<hub::ApiDeviceInfoVo> &record) {
                    const QString name
                        = record.isData() ? record.value().deviceName.value_or(QString()) : QString();
                    // value() gives an empty string for an IMEI without an entry, so a record that
                    // is still loading, failed or unnamed causes no rebuild unless a name was
                    // known before.
                    if (m_deviceNames.value(imei) == name)
                        return;
                    m_deviceNames.insert(imei, name);
                    updateCells();
                }));
    }
}

// Safe to call while an earlier change is still being paced: entering and leaving are worked out
// anew against the rows in m_cells. A cell still waiting counts as entering again, and a row still
// leaving is collected again with its size.
void LiveGridModel::updateCells()
{
    QList<LiveGridRow> rows;
    QSet<QString> keys;
    for (LiveGridCell &cell : liveGridCells(m_selection, m_layout, m_lastGrowth)) {
        // Without a name the chip shows the IMEI.
        QString name = cell.isPlayer() ? m_deviceNames.value(cell.imei) : QString();
        if (cell.isPlayer() && name.isEmpty())
            name = cell.imei;
        keys.insert(cell.key);
        rows.append({std::move(cell), std::move(name), false, cellSize()});
    }
    // Only what is on the list now may leave (a cell that never entered just does not come);
    // a leaving cell the layout takes back is on it still, and keeps its row.
    QSet<QString> published;
    QList<LiveGridRow> leaving;
    for (int index = 0; index < m_cells.rowCount(); ++index) {
        const LiveGridRow &row = *m_cells.rowAt(index);
        published.insert(row.cell.key);
        if (!keys.contains(row.cell.key))
            leaving.append({row.cell, row.deviceName, true, row.size});
    }
    QList<QString> entering;
    for (const LiveGridRow &row : rows) {
        if (!published.contains(row.cell.key))
            entering.append(row.cell.key);
    }
    m_layoutCells = std::move(rows);
    // The first kCellsAtOnce keys are left out of the waiting set, and so are published now. With
    // 20 entering cells 12 wait; with 5 the minimum is 5 and none wait.
    m_entering = QSet<QString>(entering.begin() + std::min<qsizetype>(kCellsAtOnce, entering.size()), entering.end());
    // A few go at once. Many are only hidden in this turn, which also lays out the cells that
    // stay, and go over the next frames: tearing the first of them down in it as well held the
    // window for a tenth of a second when a 16 x 9 grid became 4 x 3.
    m_leaving = leaving.size() > kCellsAtOnce ? leaving : QList<LiveGridRow>();
    publishCells();
}

void LiveGridModel::publishCells()
{
    QList<LiveGridRow> rows;
    rows.reserve(m_layoutCells.size() - m_entering.size() + m_leaving.size());
    for (const LiveGridRow &row : std::as_const(m_layoutCells)) {
        if (!m_entering.contains(row.cell.key))
            rows.append(row);
    }
    m_cells.setCells(rows + m_leaving);
    // start() on a running QTimer begins its interval again, so it is called only when the timer
    // is idle; otherwise frequent updates could keep putting the next tick off.
    if (m_entering.isEmpty() && m_leaving.isEmpty())
        m_pace.stop();
    else if (!m_pace.isActive())
        m_pace.start();
}

void LiveGridModel::paceChanges()
{
    int entered = 0;
    // Walks the cells in layout order, because m_entering is an unordered set. remove() is true
    // only for a key that was waiting, so cells already shown do not count. Of 20 entering cells 8
    // come at once, 8 on the first tick and 4 on the second, whose publishCells() stops the timer
    // if none are leaving.
    for (const LiveGridRow &row : std::as_const(m_layoutCells)) {
        if (entered == kCellsAtOnce)
            break;
        if (m_entering.remove(row.cell.key))
            ++entered;
    }
    m_leaving.remove(0, std::min<qsizetype>(kCellsAtOnce, m_leaving.size()));
    publishCells();
}

void LiveGridModel::setAvailableWidth(double width)
{
    if (qFuzzyCompare(m_availableWidth, width))
        return;
    m_availableWidth = width;
    emit geometryChanged();
    resizeCells();
}

void LiveGridModel::setAvailableHeight(double height)
{
    if (qFuzzyCompare(m_availableHeight, height))
        return;
    m_availableHeight = height;
    emit geometryChanged();
    resizeCells();
}

void LiveGridModel::resizeCells()
{
    if (!updateGeometry())
        return;
    // Only the layout's cells are resized; the rows in m_leaving keep the size they left with.
    for (LiveGridRow &row : m_layoutCells)
        row.size = cellSize();
    publishCells();
}

bool LiveGridModel::updateGeometry()
{
    const LiveGridGeometry geometry = LiveGridGeometry::fitBesideStrips(m_availableWidth, m_availableHeight, m_layout);
    if (geometry == m_geometry)
        return false;
    // Only the cell size counts for the result. If just the grid's extent differs, the new
    // geometry is stored and signalled, but the rows need no update.
    const bool resized = geometry.cellWidth != m_geometry.cellWidth || geometry.cellHeight != m_geometry.cellHeight;
    m_geometry = geometry;
    emit geometryChanged();
    return resized;
}

void LiveGridModel::addRow()
{
    // Set before the layout changes, as the layout watch leads to updateCells(), which hands
    // m_lastGrowth to liveGridCells().
    m_lastGrowth = GridGrowth::Row;
    notifier(gridLayoutControllerProvider).setLayout(m_layout.columns, m_layout.rows + 1);
}

void LiveGridModel::addColumn()
{
    m_lastGrowth = GridGrowth::Column;
    notifier(gridLayoutControllerProvider).setLayout(m_layout.columns + 1, m_layout.rows);
}

} // namespace tolvex::live
