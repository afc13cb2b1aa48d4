// The live grid's layout, its geometry and its cells.
#include "live_session_fixture.h"

#include "features/live/application/grid_layout_controller.h"
#include "features/live/application/live_channel_selection.h"
#include "features/live/domain/grid_geometry.h"
#include "features/live/domain/live_grid_cells.h"
#include "features/live/presentation/manager/live_grid_model.h"

#include "core/state/container.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace tolvex::live {
namespace {

// Columns are held between 2 and 16 and rows between 2 and 9, each on its own: -5 x 100 becomes 2
// x 9.
TEST(GridLayoutTest, setLayout_clampsIntoTheLimits)
{
    state::Container container;
    // Keeps the controller alive between the calls, so that each read sees the layout just set and
    // not a fresh 2 x 2.
    const auto watch = container.listen(gridLayoutControllerProvider, [](const GridLayout &) {});
    EXPECT_EQ(container.read(gridLayoutControllerProvider), (GridLayout{2, 2}));
    const std::pair<GridLayout, GridLayout> cases[] = {
        {{1, 1}, {2, 2}}, {{20, 12}, {16, 9}}, {{16, 9}, {16, 9}}, {{4, 3}, {4, 3}}, {{-5, 100}, {2, 9}}};
    for (const auto &[asked, expected] : cases) {
        container.notifier(gridLayoutControllerProvider).setLayout(asked.columns, asked.rows);
        EXPECT_EQ(container.read(gridLayoutControllerProvider), expected) << asked.toString().toStdString();
    }
}

// The label is the short text with a multiplication sign, while toString names both numbers. The
// order of the presets counts too, as they are looked up by index.
TEST(GridLayoutTest, texts_labelAndTextForm)
{
    EXPECT_EQ(gridLayoutPresets().at(2).label(), QStringLiteral("16×9"));
    EXPECT_EQ((GridLayout{4, 3}).toString(), QStringLiteral("GridLayout(columns: 4, rows: 3)"));
    EXPECT_EQ(gridLayoutPresets(), (QList<GridLayout>{{4, 3}, {8, 6}, {16, 9}}));
}

// Cells are always 16:9, and the dimension with less room sets their size.
TEST(LiveGridGeometryTest, fit_widthOrHeightDecides)
{
    struct Case
    {
        double width, height;
        GridLayout layout;
        double cellWidth, cellHeight, gridHeight;
    };
    // Margins and gaps are 8 each. In 1000 x 600 at 2 x 2 the width decides: (1000 - 24) / 2 =
    // 488, so a cell is 274.5 high and the grid 2 * 274.5 + 8 = 557, outer margins not counted. In
    // 1600 x 500 cells sized by width would be too high, so the height decides: (500 - 24) / 2 =
    // 238.
    const Case cases[] = {
        {1000, 600, {2, 2}, 488, 274.5, 557},
        {1000, 600, {4, 4}, 240, 135, 564},
        {1600, 500, {2, 2}, 238 * 16.0 / 9.0, 238, 484},
    };
    for (const Case &c : cases) {
        const LiveGridGeometry geometry = LiveGridGeometry::fit(c.width, c.height, c.layout);
        EXPECT_NEAR(geometry.cellWidth, c.cellWidth, 1e-9) << c.layout.label().toStdString();
        EXPECT_NEAR(geometry.cellHeight, c.cellHeight, 1e-9);
        EXPECT_NEAR(geometry.gridHeight, c.gridHeight, 1e-9);
    }
    EXPECT_NEAR(LiveGridGeometry::fit(1600, 500, {2, 2}).cellWidth, 423.1, 0.05);
}

// The strips take their 24 before the cells are sized, so the grid and both strips lie inside
// the space whichever dimension decides; a full dimension has no strip and gives nothing away.
TEST(LiveGridGeometryTest, fitBesideStrips_gridAndStripsInsideTheSpace)
{
    struct Case
    {
        double width, height;
        GridLayout layout;
        double cellWidth, cellHeight;
    };
    // In the first two rows one 24 is the strip and the other the two margins and one gap. 16 x 4
    // has no room for another column, so its width loses only 16 for the margins and 15 * 8 = 120
    // for the gaps, giving cells 54 wide. 4 x 9 is full in rows and loses 16 and 8 * 8 = 64 of its
    // height in the same way.
    const Case cases[] = {
        {1600, 500, {2, 2}, (500 - 24 - 24.0) / 2 * 16 / 9, (500 - 24 - 24.0) / 2},
        {1000, 600, {2, 2}, (1000 - 24 - 24.0) / 2, (1000 - 24 - 24.0) / 2 * 9 / 16},
        {1000, 600, {16, 4}, (1000 - 16 - 120.0) / 16, (1000 - 16 - 120.0) / 16 * 9 / 16},
        {1600, 500, {4, 9}, (500 - 16 - 64.0) / 9 * 16 / 9, (500 - 16 - 64.0) / 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.layout.label().toStdString());
        const LiveGridGeometry geometry = LiveGridGeometry::fitBesideStrips(c.width, c.height, c.layout);
        EXPECT_NEAR(geometry.cellWidth, c.cellWidth, 1e-9);
        EXPECT_NEAR(geometry.cellHeight, c.cellHeight, 1e-9);
        // A strip needs a margin before it as well. For 1000 x 600 at 2 x 2 the cells are 476 wide
        // and the grid 960, which after the left margin of 8 leaves 32 for that margin and the
        // strip.
        const double strips = LiveGridGeometry::kMargin + LiveGridGeometry::kAddStrip;
        // The small tolerance allows for rounding, since the grid may fill the space exactly.
        EXPECT_LE(LiveGridGeometry::kMargin + geometry.gridWidth + (c.layout.canAddColumn() ? strips : 0), c.width + 1e-9);
        EXPECT_LE(LiveGridGeometry::kMargin + geometry.gridHeight + (c.layout.canAddRow() ? strips : 0), c.height + 1e-9);
    }
}

// The canvas has 16 x 9 small cells with gaps of 4. At a width of 700 they are 39.5 wide, so the
// area is 16 * 39.5 + 15 * 4 = 692, and their height is 9 * 23.7 plus eight gaps, 32.
TEST(LayoutCanvasGeometryTest, pointer_countsHoverAndSelection)
{
    const LayoutCanvasGeometry canvas = LayoutCanvasGeometry::fit(700);
    EXPECT_NEAR(canvas.cellWidth, 39.5, 1e-9);
    EXPECT_NEAR(canvas.cellHeight, 23.7, 1e-9);
    EXPECT_NEAR(canvas.areaWidth(), 692, 1e-9);
    EXPECT_NEAR(canvas.areaHeight(), 9 * 23.7 + 32, 1e-9);
    struct Case
    {
        QPointF at;
        QPoint hover;
        GridLayout selection;
    };
    // Hover counts from 1 and stays within 16 x 9 even when the pointer is far outside. The
    // selection is the hover raised to the smallest layout, so 1 x 1 selects 2 x 2. At 41, 25 the
    // pointer is just past the first cell, which ends at 39.5 and 23.7, and so it is in the second
    // column and row.
    const Case cases[] = {
        {{200, 50}, {5, 2}, {5, 2}},
        {{1, 1}, {1, 1}, {2, 2}},
        // The gap left of and above a cell counts as part of it.
        {{41, 25}, {2, 2}, {2, 2}},
        {{5000, 5000}, {16, 9}, {16, 9}},
        {{-50, -50}, {1, 1}, {2, 2}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(canvas.hoverAt(c.at), c.hover) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(canvas.selectionAt(c.at), c.selection) << c.at.x() << "," << c.at.y();
    }
}

// Builds a selection from short literals. The devices go in as listed, and the cell order expected
// below follows that order.
LiveChannelSelection selectionOf(std::initializer_list<std::pair<const char *, QList<qint64>>> devices)
{
    LiveChannelSelection selection;
    for (const auto &[imei, channels] : devices)
        selection.insertOrAssign(QString::fromLatin1(imei), channels);
    return selection;
}

// Reduces cells to their keys, so that one comparison checks which cells there are and in what
// order.
QStringList keysOf(const QList<LiveGridCell> &cells)
{
    QStringList keys;
    for (const LiveGridCell &cell : cells)
        keys.append(cell.key);
    return keys;
}

// Cells are filled row by row with the selected channels, and the places left over become empty
// cells. The growth direction tells which cells count as new and how their entrances are
// staggered.
TEST(LiveGridCellsTest, cells_capacityOrderAndEntrance)
{
    // Five channels for four places: the fifth gets no cell until the layout grows.
    const LiveChannelSelection five = selectionOf({{"A", {1, 2, 3}}, {"B", {4, 5}}});
    EXPECT_EQ(keysOf(liveGridCells(five, {2, 2}, GridGrowth::Column)),
              (QStringList{"imei-A-channel-1", "imei-A-channel-2", "imei-A-channel-3", "imei-B-channel-4"}));
    const QList<LiveGridCell> grown = liveGridCells(five, {3, 2}, GridGrowth::Column);
    EXPECT_EQ(grown.at(4).key, QStringLiteral("imei-B-channel-5"));
    // Columns and rows count from 0: in three columns index 4 is row 4 / 3 = 1 and column 4 % 3 =
    // 1.
    EXPECT_EQ((std::pair(grown.at(4).column, grown.at(4).row)), std::pair(1, 1));
    // A new fourth row of a 4 × 3 layout with 6 channels: its cells enter left to right.
    const QList<LiveGridCell> rowAdded =
        liveGridCells(selectionOf({{"A", {1, 2, 3, 4, 5, 6}}}), {4, 4}, GridGrowth::Row);
    for (int column = 0; column < 4; ++column) {
        // Twelve cells fill the first three rows, so index 12 begins the new one. The stagger is
        // the column, which makes the entrance run from left to right.
        const LiveGridCell &cell = rowAdded.at(12 + column);
        EXPECT_EQ(cell.key, QStringLiteral("empty-cell-3-%1").arg(column));
        EXPECT_TRUE(cell.isNew);
        EXPECT_EQ(cell.stagger, column);
    }
    // Index 8 is an empty cell too, but in the third row, which was there before. Being empty does
    // not make a cell new.
    EXPECT_FALSE(rowAdded.at(8).isNew);
    // With a new column the stagger follows the row. Index 5 is column 2, row 1: new, with stagger
    // 1. Index 4 is in column 1 and therefore old.
    const QList<LiveGridCell> columnAdded = liveGridCells({}, {3, 2}, GridGrowth::Column);
    EXPECT_TRUE(columnAdded.at(5).isNew);
    EXPECT_EQ(columnAdded.at(5).stagger, 1);
    EXPECT_FALSE(columnAdded.at(4).isNew);
}

using LiveGridModelTest = LiveSessionFixture;

// Follows one channel through a larger layout, a removal, an added row and the largest layout. Its
// row has to be moved rather than made anew, because a view keeps its player only as long as the
// row lives.
TEST_F(LiveGridModelTest, changes_moveRowsAndKeepEachPlayerCell)
{
    LiveGridModel grid;
    // Watches every signal of the model and aborts the run when one breaks the rules for item
    // models, such as rows changed without being announced.
    QAbstractItemModelTester tester(grid.cells(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    grid.attach(container);
    EXPECT_TRUE(grid.empty());
    auto &selection = container.notifier(deviceChannelSelectedControllerProvider);
    for (qint64 channel = 1; channel <= 5; ++channel)
        selection.add(QStringLiteral("A"), {channel, QString()});
    const auto key = [&](int row) {
        return grid.cells()->index(row).data(LiveGridCellList::KeyRole).toString();
    };
    // Five channels are selected, but the default 2 x 2 layout shows four.
    ASSERT_EQ(grid.cells()->rowCount(), 4);
    // A persistent index follows its row when rows move and becomes invalid when the row is
    // removed, so it shows whether the cell of channel 3 itself survived.
    const QPersistentModelIndex third = grid.cells()->index(2);
    // A reset would make a view throw away all its items, and the players with them, so the count
    // has to stay 0 to the end.
    int resets = 0;
    QObject::connect(grid.cells(), &QAbstractItemModel::modelReset, [&] { ++resets; });

    container.notifier(gridLayoutControllerProvider).setLayout(4, 3);
    ASSERT_EQ(grid.cells()->rowCount(), 12);
    EXPECT_EQ(key(4), QStringLiteral("imei-A-channel-5"));
    selection.remove(QStringLiteral("A"), {1, QString()});
    // Without channel 1 the others move up one place, so channel 3 goes from row 2 to row 1 and,
    // in four columns, to column 1.
    EXPECT_EQ(third.row(), 1);
    EXPECT_EQ(third.data(LiveGridCellList::ColumnRole).toInt(), 1);
    grid.addRow();
    EXPECT_EQ(grid.rows(), 4);
    // The added row makes the layout 4 x 4. Row 15 is its last cell, in column 3, which is also
    // its stagger.
    EXPECT_TRUE(grid.cells()->index(15).data(LiveGridCellList::IsNewRole).toBool());
    EXPECT_EQ(grid.cells()->index(15).data(LiveGridCellList::StaggerRole).toInt(), 3);
    container.notifier(gridLayoutControllerProvider).setLayout(16, 9);
    // 16 x 9 is the limit in both directions, so neither a column nor a row can be added.
    EXPECT_FALSE(grid.canAddColumn());
    EXPECT_FALSE(grid.canAddRow());
    EXPECT_TRUE(third.isValid());
    EXPECT_EQ(third.data(LiveGridCellList::KeyRole).toString(), QStringLiteral("imei-A-channel-3"));
    EXPECT_EQ(resets, 0);
    // Without a device record the chip names the IMEI.
    EXPECT_EQ(third.data(LiveGridCellList::DeviceNameRole).toString(), QStringLiteral("A"));
}

// A layout that drops many cells hides them all at once and lets them go a few a frame from the
// next one on; a hidden cell that the layout takes back keeps its row, so its view and player stay.
TEST_F(LiveGridModelTest, shrink_manyCells_hiddenAtOnceAndGoneOverTheNextFrames)
{
    // The 40 channels fill 8 x 5 exactly, so each cell is a player cell, and 36 of them have to
    // leave when the layout becomes 2 x 2.
    LiveGridModel grid;
    QAbstractItemModelTester tester(grid.cells(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    grid.attach(container);
    container.notifier(gridLayoutControllerProvider).setLayout(8, 5);
    for (qint64 channel = 1; channel <= 40; ++channel)
        container.notifier(deviceChannelSelectedControllerProvider).add(QStringLiteral("A"), {channel, QString()});
    const auto leaving = [&](int row) { return grid.cells()->index(row).data(LiveGridCellList::LeavingRole).toBool(); };
    const auto keyOf = [&](int row) { return grid.cells()->index(row).data(LiveGridCellList::KeyRole).toString(); };
    // Cells also arrive over several frames, so the test starts only when the last one is there.
    // The row count is checked first, so that row 39 is asked only when it exists.
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.cells()->rowCount() == 40 && !leaving(39); }, 2000));

    int largestRemoval = 0;
    // Both ends of the range are included, hence the 1. The largest single removal is kept, as
    // that is the work a view gets at one time.
    QObject::connect(grid.cells(), &QAbstractItemModel::rowsRemoved, [&](const QModelIndex &, int from, int to) {
        largestRemoval = std::max(largestRemoval, to - from + 1);
    });
    container.notifier(gridLayoutControllerProvider).setLayout(2, 2);
    // No event has been processed since the layout changed: all 40 rows are still there, and those
    // from row 4 on are only marked as leaving.
    ASSERT_EQ(grid.cells()->rowCount(), 40);
    for (int row = 0; row < grid.cells()->rowCount(); ++row)
        EXPECT_EQ(leaving(row), row >= 4) << qPrintable(keyOf(row));
    // Stops at the first removal seen, so that some leaving cells are still left to be taken back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.cells()->rowCount() < 40; }, 2000));
    EXPECT_LE(largestRemoval, LiveGridModel::kCellsAtOnce);
    // The last row is one of the leaving cells. The persistent index and the key together show
    // later that the same row came back, and not a new row for the same channel.
    const QPersistentModelIndex comingBack = grid.cells()->index(grid.cells()->rowCount() - 1);
    const QString comingBackKey = keyOf(comingBack.row());

    // 8 x 5 again, before the last leaving cell went: it is a cell of the layout in its old row.
    container.notifier(gridLayoutControllerProvider).setLayout(8, 5);
    // The index would be invalid if the row had been removed and inserted again, even with the
    // same key.
    ASSERT_TRUE(comingBack.isValid());
    EXPECT_EQ(comingBack.data(LiveGridCellList::KeyRole).toString(), comingBackKey);
    EXPECT_FALSE(comingBack.data(LiveGridCellList::LeavingRole).toBool());

    container.notifier(gridLayoutControllerProvider).setLayout(2, 2);
    // A cell that was taken back can leave again like the others, and the four that remain are not
    // marked.
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid.cells()->rowCount() == 4; }, 2000));
    for (int row = 0; row < grid.cells()->rowCount(); ++row)
        EXPECT_FALSE(leaving(row));
}

// A leaving cell keeps the place it had, size and all, hidden until it goes: its views are not
// laid out anew, nor moved, for a size it never shows at. The cells of the layout follow the
// layout and the space offered.
TEST_F(LiveGridModelTest, leaving_keepsTheSizeItLeftWithWhileTheLayoutsCellsFollow)
{
    LiveGridModel grid;
    QAbstractItemModelTester tester(grid.cells(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    grid.attach(container);
    // The space is given first, because without it the cells would have no real size to compare.
    grid.setAvailableWidth(1600);
    grid.setAvailableHeight(900);
    container.notifier(gridLayoutControllerProvider).setLayout(8, 5);
    for (qint64 channel = 1; channel <= 40; ++channel)
        container.notifier(deviceChannelSelectedControllerProvider).add(QStringLiteral("A"), {channel, QString()});
    const auto at = [&](int row, int role) { return grid.cells()->index(row).data(role); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.cells()->rowCount() == 40 && !at(39, LiveGridCellList::LeavingRole).toBool(); }, 2000));
    // The size of a cell in 8 x 5, which the leaving cells must report to the end.
    const QSizeF small(grid.cellWidth(), grid.cellHeight());
    const auto sizeAt = [&](int row) {
        return QSizeF(at(row, LiveGridCellList::PlaceWidthRole).toDouble(), at(row, LiveGridCellList::PlaceHeightRole).toDouble());
    };
    EXPECT_EQ(sizeAt(39), small);

    struct Step
    {
        const char *what;
        std::function<void()> change;
    };
    // The steps run one after the other on the same grid, and the loop never lets events run. The
    // cells that leave in the first step are therefore still there when the space shrinks in the
    // second.
    const Step steps[] = {
        {"the layout shrinks", [&] { container.notifier(gridLayoutControllerProvider).setLayout(2, 2); }},
        {"the space shrinks", [&] { grid.setAvailableWidth(600); }},
    };
    QSizeF before = small;
    for (const Step &step : steps) {
        step.change();
        // Each step has to change the size of the layout's cells, or the comparison by row would
        // prove nothing about following it.
        EXPECT_NE(QSizeF(grid.cellWidth(), grid.cellHeight()), before) << step.what;
        before = QSizeF(grid.cellWidth(), grid.cellHeight());
        ASSERT_GT(grid.cells()->rowCount(), 4) << step.what;
        const QSizeF layoutSize(grid.cellWidth(), grid.cellHeight());
        // If both sizes were equal, a leaving cell that wrongly followed the layout would go
        // unnoticed.
        ASSERT_NE(layoutSize, small) << step.what;
        for (int row = 0; row < grid.cells()->rowCount(); ++row) {
            const bool leaving = at(row, LiveGridCellList::LeavingRole).toBool();
            EXPECT_EQ(leaving, row >= 4) << step.what << ", row " << row;
            // The first four rows take the new size, and the rows behind them keep the one they
            // left with.
            EXPECT_EQ(sizeAt(row), leaving ? small : layoutSize) << step.what << ", row " << row;
        }
    }
}

// A layout that brings many cells shows a few at once and the rest over the next frames, in the
// layout's order; the cells that stay keep their rows all along, and a cell that the layout
// drops again before it came never comes.
TEST_F(LiveGridModelTest, grow_manyCells_fewComeAtOnceTheRestInLaterFramesInLayoutOrder)
{
    struct Case
    {
        const char *what;
        int channels;
        GridLayout to;
    };
    // Each case starts from 2 x 2. 40 channels fill 8 x 5, 2 channels leave 38 of its places to
    // empty cards, and 20 channels leave 16 of the 36 places in 6 x 6. Both kinds of cell must
    // come in portions.
    const Case cases[] = {
        {"players", 40, {8, 5}},
        {"empty cards", 2, {8, 5}},
        {"players and empty cards", 20, {6, 6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The grid is new for each case but the container is shared, so layout and selection have
        // to be put back: the layout here, the selection at the end of the loop.
        LiveGridModel grid;
        QAbstractItemModelTester tester(grid.cells(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        grid.attach(container);
        auto &layout = container.notifier(gridLayoutControllerProvider);
        layout.setLayout(2, 2);
        auto &selection = container.notifier(deviceChannelSelectedControllerProvider);
        for (qint64 channel = 1; channel <= c.channels; ++channel)
            selection.add(QStringLiteral("A"), {channel, QString()});
        ASSERT_EQ(grid.cells()->rowCount(), 4);
        const QPersistentModelIndex first = grid.cells()->index(0);
        const QString firstKey = first.data(LiveGridCellList::KeyRole).toString();
        // The keys already shown. With 2 channels these include empty cells such as
        // empty-cell-1-0, which 8 x 5 has as well, so they stay and do not count as entering.
        QSet<QString> before;
        for (int row = 0; row < 4; ++row)
            before.insert(grid.cells()->index(row).data(LiveGridCellList::KeyRole).toString());
        // The expected order of arrival, taken from the full layout without the cells that are
        // already there.
        QStringList entering;
        for (const LiveGridCell &cell : liveGridCells(container.read(deviceChannelSelectedControllerProvider), c.to, GridGrowth::Column)) {
            if (!before.contains(cell.key))
                entering.append(cell.key);
        }
        // Between two frames the cells that came are the first ones of the layout that were not there.
        const auto cameInOrder = [&] {
            QSet<QString> present;
            for (int row = 0; row < grid.cells()->rowCount(); ++row)
                present.insert(grid.cells()->index(row).data(LiveGridCellList::KeyRole).toString());
            // If n of the entering cells are present, they must be the first n. Had the first,
            // second and fourth come, the count would be 3 and the missing third would fail the
            // check.
            const auto came = std::count_if(entering.begin(), entering.end(), [&](const QString &key) { return present.contains(key); });
            return std::all_of(entering.begin(), entering.begin() + came, [&](const QString &key) { return present.contains(key); });
        };
        int inserted = 0;
        QObject::connect(grid.cells(), &QAbstractItemModel::rowsInserted, [&](const QModelIndex &, int from, int to) {
            inserted += to - from + 1;
        });

        layout.setLayout(c.to.columns, c.to.rows);
        const int capacity = c.to.columns * c.to.rows;
        // Read before any event runs: the four old cells and exactly one portion of new ones.
        EXPECT_EQ(grid.cells()->rowCount(), 4 + LiveGridModel::kCellsAtOnce);
        bool ordered = true;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            // Checked each time the wait looks again. Once false it stays false, so a wrong order
            // in between is not hidden by the complete grid at the end.
            ordered = ordered && cameInOrder();
            return grid.cells()->rowCount() == capacity;
        }, 2000));
        EXPECT_TRUE(ordered);
        // The persistent index has stayed with the first cell, so the cells that came did not
        // replace it.
        EXPECT_EQ(first.data(LiveGridCellList::KeyRole).toString(), firstKey);
        for (int row = 0; row < capacity; ++row)
            EXPECT_FALSE(grid.cells()->index(row).data(LiveGridCellList::LeavingRole).toBool()) << row;

        // Back to 2 x 2 before most of them came: only those that came leave, the rest never come.
        layout.setLayout(2, 2);
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid.cells()->rowCount() == 4; }, 2000));
        // Counting starts again only now that the grid is back to its four cells.
        inserted = 0;
        // Both changes happen without a frame in between. The first inserts one portion at once,
        // and the second drops the cells still waiting, so the count must stay at that portion
        // while the inserted ones leave.
        layout.setLayout(c.to.columns, c.to.rows);
        layout.setLayout(2, 2);
        EXPECT_TRUE(QTest::qWaitFor([&] { return grid.cells()->rowCount() == 4; }, 2000));
        EXPECT_EQ(inserted, LiveGridModel::kCellsAtOnce) << "a cell that left the layout before it came came after all";
        // Empties the shared selection, or the next case would start with the channels of this
        // one.
        for (qint64 channel = 1; channel <= c.channels; ++channel)
            selection.remove(QStringLiteral("A"), {channel, QString()});
    }
}

} // namespace
} // namespace tolvex::live
