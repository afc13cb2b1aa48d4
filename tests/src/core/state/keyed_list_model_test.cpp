#include "core/state/keyed_list_model.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace tolvex::state;

namespace {

struct Device
{
    QString id;
    QString name;
    bool online = false;
};

class DeviceModel : public KeyedListModel
{
public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, OnlineRole };

    void setDevices(QList<Device> devices)
    {
        updateRows(m_rows, std::move(devices), [](const Device &device) { return device.id; });
    }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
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

QList<Device> devices(const QStringList &ids)
{
    QList<Device> result;
    for (const QString &id : ids)
        result.append({id, QStringLiteral("device ") + id, false});
    return result;
}

TEST(KeyedListModelTest, updateRows_sequenceOfLists_reachesEachListWithoutReset)
{
    DeviceModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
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

TEST(KeyedListModelTest, updateRows_movedRowWithChangedRole_keepsItsIndexAndReportsExactRoles)
{
    DeviceModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setDevices(devices({"a", "b", "c"}));
    const QPersistentModelIndex c = model.index(2);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    QList<Device> next = devices({"c", "a", "b"});
    next[0].online = true;
    model.setDevices(next);

    EXPECT_EQ(c.row(), 0);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].value<QModelIndex>().row(), 0);
    EXPECT_EQ(changes[0][2].value<QList<int>>(), QList<int>{DeviceModel::OnlineRole});
}

} // namespace
