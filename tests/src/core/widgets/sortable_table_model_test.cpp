/*
 * Checks the sorting and row updates of the table model base through a small table of keys and
 * sizes. The table keeps the items as given beside the rows it shows; a new set of items or a new
 * sort column orders a copy of the first and merges it into the second. A model tester watches the
 * changes, so a wrongly announced row move, insertion or removal stops the test.
 */
#include "core/widgets/sortable_table_model.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>

namespace tolvex {
namespace {

struct Item
{
    QString key;
    int size = 0;
};

/// Two columns: the key (sortable) and the size (sortable, right-aligned); a third not sortable.
class ItemTable : public SortableTableModel
{
public:
    using SortableTableModel::SortableTableModel;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::DisplayRole)
            return {};
        const Item &item = m_rows.at(index.row());
        // Column 2 repeats the key; it is there to have a column that refuses sorting.
        return index.column() == 1 ? QVariant(item.size) : QVariant(item.key);
    }
    bool isSortable(int column) const override { return column < 2; }

    void setItems(QList<Item> items)
    {
        m_given = std::move(items);
        // The rows change only through sortRows(), so new items take on the current sort at once.
        sortRows();
    }
    QStringList keys() const
    {
        QStringList keys;
        for (const Item &item : m_rows)
            keys.append(item.key);
        return keys;
    }

protected:
    void sortRows() override
    {
        QList<Item> ordered;
        // A strict "less than" for ascending order; the direction is not handled here. Using <=
        // would break the ordering the sort needs when two sizes are equal.
        orderRows(ordered, m_given, [](int column, const Item &a, const Item &b) {
            return column == 0 ? a.key < b.key : a.size < b.size;
        });
        // The key tells which old row and new row are the same item, so a surviving row is moved
        // rather than replaced and persistent indexes stay with it.
        replaceRows(m_rows, std::move(ordered), [](const Item &item) { return item.key; });
    }

private:
    // Kept in the order received, since ties fall back to it: sizes b 2, c 1, a 2 sort descending
    // to b, a, c, not to a, b, c.
    QList<Item> m_given;
    QList<Item> m_rows;
};

TEST(SortableTableModel, sortBy_followsTheTableConvention)
{
    ItemTable table;
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::Fatal);
    table.setItems({{"b", 2}, {"c", 1}, {"a", 2}});
    EXPECT_EQ(table.keys(), QStringList({"b", "c", "a"})) << "no sort column: the given order";

    struct Step
    {
        int column;
        int sortColumn;
        bool ascending;
        QStringList keys;
    };
    const Step steps[] = {
        {1, 1, true, {"c", "b", "a"}},   // new column ascending; equal sizes keep the given order
        {1, 1, false, {"b", "a", "c"}},  // same column: reversed, still stable among equals
        {0, 0, true, {"a", "b", "c"}},   // another column starts ascending again
        {2, 0, true, {"a", "b", "c"}},   // a column that cannot be sorted changes nothing
        {7, 0, true, {"a", "b", "c"}},   // nor one that does not exist
    };
    // The steps share one table, and each starts from the sort the previous one left.
    for (const Step &step : steps) {
        table.sortBy(step.column);
        EXPECT_EQ(table.sortColumn(), step.sortColumn) << step.column;
        EXPECT_EQ(table.sortAscending(), step.ascending) << step.column;
        EXPECT_EQ(table.keys(), step.keys) << step.column;
    }
}

TEST(SortableTableModel, setItems_keepsTheSortAndFollowsRowsByKey)
{
    ItemTable table;
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::Fatal);
    table.setItems({{"a", 3}, {"b", 1}});
    table.sortBy(1);
    // By size the rows are b (1), a (3), so a sits in row 1.
    const QPersistentModelIndex a(table.index(1, 0));
    ASSERT_EQ(a.data().toString(), "a");

    QSignalSpy reset(&table, &QAbstractItemModel::modelReset);
    // One call removes b, adds c and changes the size of a. The sort by size still holds, so a (0)
    // comes before c (2) and moves from row 1 to row 0.
    table.setItems({{"c", 2}, {"a", 0}});
    EXPECT_EQ(table.keys(), QStringList({"a", "c"}));
    EXPECT_EQ(a.row(), 0) << "a persistent index follows its row";
    EXPECT_EQ(reset.count(), 0);

    table.setItems({});
    EXPECT_EQ(table.rowCount(), 0);
}

} // namespace
} // namespace tolvex
