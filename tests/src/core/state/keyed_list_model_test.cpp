/*
 * Runs one set of tests over two list models that turn a new list of rows into the smallest
 * fitting row signals instead of a reset. DeviceModel keeps its own list and passes it to
 * updateRows; DeviceRowModel leaves storage to RowListModel. Both identify a row by its id, so a
 * device with a known id but other fields is a changed row, not a new one. The tests compare the
 * resulting order and count the signals, while QAbstractItemModelTester watches that each signal
 * matches the model's state.
 */
#include "core/state/row_list_model.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <random>

using namespace tolvex::state;

namespace {

struct Device
{
    QString id;
    QString name;
    bool online = false;
    bool operator==(const Device &) const = default;
};

// Hands its list to the base class by reference, so m_rows is edited in place while the signals go
// out.
class DeviceModel : public KeyedListModel
{
public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, OnlineRole };

    void setDevices(QList<Device> devices)
    {
        updateRows(m_rows, std::move(devices), [](const Device &device) { return device.id; });
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A flat list: rows have no children, so a valid parent must answer 0 or views would see a
        // tree.
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Guards the list access below; an invalid index, a foreign one or a row out of range
        // gives an empty value.
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        const Device &device = m_rows[index.row()];
        switch (role) {
        case IdRole:
            return device.id;
        case NameRole:
            return device.name;
        case OnlineRole:
            return device.online;
        }
        return {};
    }
    QHash<int, QByteArray> roleNames() const override
    {
        return {{IdRole, "id"}, {NameRole, "name"}, {OnlineRole, "online"}};
    }
    QStringList ids() const
    {
        QStringList result;
        for (const Device &device : m_rows)
            result.append(device.id);
        return result;
    }

private:
    QList<Device> m_rows;
};

/// The same rows through RowListModel, which edits its list in one pass behind a gap.
class DeviceRowModel : public RowListModel<Device>
{
public:
    void setDevices(QList<Device> devices)
    {
        setRows(std::move(devices), [](const Device &device) { return device.id; });
    }
    QHash<int, QByteArray> roleNames() const override
    {
        // Reuses the role numbers of DeviceModel, so that the shared tests can expect the same
        // roles from both models.
        return {{DeviceModel::IdRole, "id"}, {DeviceModel::NameRole, "name"}, {DeviceModel::OnlineRole, "online"}};
    }
    QStringList ids() const
    {
        QStringList result;
        for (int i = 0; i < rowCount(); ++i)
            result.append(rowAt(i)->id);
        return result;
    }

protected:
    QVariant roleData(const Device &device, int role) const override
    {
        switch (role) {
        case DeviceModel::IdRole:
            return device.id;
        case DeviceModel::NameRole:
            return device.name;
        case DeviceModel::OnlineRole:
            return device.online;
        }
        return {};
    }
};

// Empty on purpose: the typed suite runs each test once per model, and the test creates the
// TypeParam itself.
template<class Model> class KeyedListModelTest : public ::testing::Test
{
};
using Models = ::testing::Types<DeviceModel, DeviceRowModel>;
TYPED_TEST_SUITE(KeyedListModelTest, Models);

// The fields depend only on the id, so two lists built here differ in membership and order but not
// in the data of a shared row.
QList<Device> devices(const QStringList &ids)
{
    QList<Device> result;
    for (const QString &id : ids)
        result.append({id, QStringLiteral("device ") + id, false});
    return result;
}

TYPED_TEST(KeyedListModelTest, updateRows_sequenceOfLists_reachesEachListWithoutReset)
{
    TypeParam model;
    // In fatal mode the tester aborts the run as soon as a signal and the model's contents
    // disagree.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // Each list is reached from the one before: the third drops a, adds d and reorders b and c,
    // and the empty list is both left and entered.
    const QList<QStringList> steps = {
        {"a", "b", "c"},
        {"c", "a", "b"},
        {"b", "d", "c"},
        {},
        {"e", "f"},
        {"f", "g", "e", "h"},
    };
    for (const QStringList &step : steps) {
        model.setDevices(devices(step));
        EXPECT_EQ(model.ids(), step);
    }
    EXPECT_EQ(resets.count(), 0);
}

TYPED_TEST(KeyedListModelTest, updateRows_movedRowWithChangedRole_keepsItsIndexAndReportsExactRoles)
{
    TypeParam model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setDevices(devices({"a", "b", "c"}));
    // A persistent index follows its row through moves, so it must end at 0; had c been removed
    // and inserted again, it would have become invalid.
    const QPersistentModelIndex c = model.index(2);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    QList<Device> next = devices({"c", "a", "b"});
    next[0].online = true;
    model.setDevices(next);

    EXPECT_EQ(c.row(), 0);
    // One signal, at the row's new position and with the changed role only; the rows that merely
    // shifted report nothing.
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].value<QModelIndex>().row(), 0);
    EXPECT_EQ(changes[0][2].value<QList<int>>(), QList<int> {DeviceModel::OnlineRole});
}

TYPED_TEST(KeyedListModelTest, updateRows_randomEdits_reachEachListUnderTheTester)
{
    TypeParam model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // A fixed seed repeats the same edits on each run, so a failing step can be reproduced.
    std::mt19937 random(7);
    QStringList current;
    for (int step = 0; step < 200; ++step) {
        QStringList next;
        for (const QString &id : current) {
            // Drops about one row in five.
            if (random() % 5 != 0)
                next.append(id);
        }
        // Shuffles only a prefix of random length, so the rest keeps its order. The +1 allows the
        // whole list and avoids a modulo by zero when it is empty.
        std::shuffle(next.begin(), next.begin() + qsizetype(random() % (next.size() + 1)), random);
        // Adds up to five rows. Step 3 can add only 31 to 35, so ids never repeat across steps,
        // which keeps the keys unique.
        for (int added = int(random() % 6); added > 0; --added)
            next.insert(qsizetype(random() % (next.size() + 1)), QString::number(step * 10 + added));
        model.setDevices(devices(next));
        ASSERT_EQ(model.ids(), next) << "step " << step;
        current = next;
    }
}

TYPED_TEST(KeyedListModelTest, updateRows_refreshOfSomeRows_signalsOnlyThoseRowsAndRolesInRuns)
{
    TypeParam model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QStringList ids;
    for (int i = 0; i < 10; ++i)
        ids.append(QString::number(i));
    model.setDevices(devices(ids));
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy structure(&model, &QAbstractItemModel::layoutChanged);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);

    QList<Device> next = devices(ids);
    // Neighbours with the same changed role share one signal from row 2 to 3; row 7 lies apart and
    // changed another role, so it gets its own.
    next[2].online = next[3].online = true;
    next[7].name = QStringLiteral("renamed");
    model.setDevices(next);

    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes[0][0].value<QModelIndex>().row(), 2);
    EXPECT_EQ(changes[0][1].value<QModelIndex>().row(), 3);
    EXPECT_EQ(changes[0][2].value<QList<int>>(), QList<int> {DeviceModel::OnlineRole});
    EXPECT_EQ(changes[1][0].value<QModelIndex>().row(), 7);
    EXPECT_EQ(changes[1][1].value<QModelIndex>().row(), 7);
    EXPECT_EQ(changes[1][2].value<QList<int>>(), QList<int> {DeviceModel::NameRole});
    // A refresh with the same ids in the same order must not move, insert or remove anything.
    EXPECT_EQ(structure.count() + inserts.count() + removals.count(), 0);
}

TYPED_TEST(KeyedListModelTest, updateRows_structuralEdits_signalEachRunOnceAndMoveFewestRows)
{
    struct Case
    {
        const char *name;
        QStringList before;
        QStringList after;
        // These count signals, not rows: a run of neighbouring rows removed or inserted together
        // counts once.
        int removals;
        int inserts;
        int moves;
    };
    // Going from a b c d e f to a d e removes the runs b c and f, hence 2. From a b c d to c a, b
    // and d go as two runs, and one move then swaps the remaining a and c.
    const QList<Case> cases = {
        {"filter keeps every other run", {"a", "b", "c", "d", "e", "f"}, {"a", "d", "e"}, 2, 0, 0},
        {"filter lifted", {"a", "d", "e"}, {"a", "b", "c", "d", "e", "f"}, 0, 2, 0},
        {"first row to the end", {"a", "b", "c", "d", "e"}, {"b", "c", "d", "e", "a"}, 0, 0, 1},
        {"last row to the front", {"a", "b", "c", "d", "e"}, {"e", "a", "b", "c", "d"}, 0, 0, 1},
        {"two rows swapped", {"a", "b", "c", "d"}, {"a", "c", "b", "d"}, 0, 0, 1},
        // Close to an edit in order, but not one.
        {"last row replaced", {"a", "b", "c"}, {"a", "b", "d"}, 1, 1, 0},
        {"rows removed and one moved", {"a", "b", "c", "d"}, {"c", "a"}, 2, 0, 1},
        {"a row added and one moved", {"a", "b"}, {"b", "x", "a"}, 0, 1, 1},
        {"all rows gone", {"a", "b"}, {}, 1, 0, 0},
        {"rows into an empty list", {}, {"a", "b"}, 0, 1, 0},
    };
    for (const Case &c : cases) {
        TypeParam model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setDevices(devices(c.before));
        // The spies start after the first list is in place, so its insertion is not counted.
        QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
        model.setDevices(devices(c.after));
        EXPECT_EQ(model.ids(), c.after) << c.name;
        EXPECT_EQ(removals.count(), c.removals) << c.name;
        EXPECT_EQ(inserts.count(), c.inserts) << c.name;
        EXPECT_EQ(moves.count(), c.moves) << c.name;
    }
}

} // namespace
