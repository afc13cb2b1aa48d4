/*
 * Follows upload tasks from raw service records to what a table view reads: status codes become
 * statuses with labels, rows are sorted, and progress, menu permissions and cell texts are derived
 * from each record. The tests fill a model through setTasks, which replaces the rows, and then
 * read it through rows() or the item roles. The expected texts are English, so the suite loads
 * that language before its first test. Many cases leave a field empty, because a missing value has
 * its own outcome in sorting, menus and texts.
 */
#include "core/constant/localization/generated/l10n.h"
#include "features/replay/domain/upload_task_status.h"
#include "features/replay/presentation/manager/upload_task_table_model.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

using namespace tolvex;
using namespace tolvex::replay;

namespace {

class UploadTaskTableTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { S::load(LocaleId{"en", std::nullopt, "US"}); }
};

hub::ApiVideoHistoryFileVo task(QString id, std::optional<qint64> status, std::optional<double> size = 10.0,
                                std::optional<double> uploaded = 0.0)
{
    hub::ApiVideoHistoryFileVo result;
    result.id = std::move(id);
    result.status = status;
    result.channelId = 1;
    result.fileStartTime = QStringLiteral("2025-03-07 10:00:00");
    result.fileEndTime = QStringLiteral("2025-03-07 10:15:00");
    result.fileSize = size;
    result.fileUploadSize = uploaded;
    return result;
}

QStringList ids(const UploadTaskTableModel &table)
{
    QStringList result;
    // A row without an id still adds an empty string, so the list keeps one entry per row.
    for (const UploadTaskRow &row : table.rows())
        result.append(row.task.id.value_or(QString()));
    return result;
}

TEST_F(UploadTaskTableTest, fromCode_serviceNumbers_absentAndUnknownAreUnknown)
{
    struct Case
    {
        std::optional<qint64> code;
        UploadTaskStatus status;
        const char *label;
    };
    // The numbers 0 and 9 and an absent code share one outcome, so a code without a status of its
    // own gives a row labelled Unknown and not an error.
    const Case cases[] = {
        {1, UploadTaskStatus::pendingReply, "Pending Reply"}, {2, UploadTaskStatus::uploading, "Uploading"},
        {3, UploadTaskStatus::success, "Success"},            {4, UploadTaskStatus::failed, "Failed"},
        {5, UploadTaskStatus::stopped, "Stopped"},            {9, UploadTaskStatus::unknown, "Unknown"},
        {0, UploadTaskStatus::unknown, "Unknown"},            {std::nullopt, UploadTaskStatus::unknown, "Unknown"},
    };
    for (const Case &c : cases) {
        // The -1 only labels an absent code in the failure message; it is not passed to the
        // conversion.
        EXPECT_EQ(uploadTaskStatusFromCode(c.code), c.status) << c.code.value_or(-1);
        EXPECT_EQ(uploadTaskStatusLabel(c.status), c.label);
    }
    // This grouping is why an unknown task gets a dash for progress and can be removed, just as a
    // failed or stopped one.
    EXPECT_EQ(uploadTaskGroup(UploadTaskStatus::unknown), UploadTaskGroup::endedWithoutFile);
}

TEST_F(UploadTaskTableTest, sortBy_eachColumnAndItsReversal)
{
    UploadTaskTableModel table;
    // Listens to the model's signals during the sorts and resets below and aborts the run on the
    // first inconsistency.
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The five tasks differ in every sortable column. Without ties, the descending order must be
    // the exact reverse of the ascending one, which the loop below relies on.
    auto a = task("a", 5, 30.0, 3.0);  // stopped, 10 %
    auto b = task("b", 4, std::nullopt, 4.0);  // failed, no size: sorts by 4 / 1
    auto c = task("c", std::nullopt, 20.0, 10.0);  // unknown, 50 %
    auto d = task("d", 1, 0.5, 0.0);  // pending reply, nothing uploaded: 0
    auto e = task("e", 3, 10.0, 10.0);  // success, 100 %
    a.channelId = 3;
    b.channelId = std::nullopt;
    c.channelId = 2;
    e.channelId = 4;
    b.fileStartTime = std::nullopt;
    c.fileStartTime = QStringLiteral("2025-03-07 09:00:00");
    d.fileStartTime = QStringLiteral("2025-03-07 10:30:00");
    e.fileStartTime = QStringLiteral("2025-03-07 11:00:00");
    table.setTasks({a, b, c, d, e});
    EXPECT_EQ(ids(table), QStringList({"a", "b", "c", "d", "e"})) << "the service's order at first";

    struct Case
    {
        int column;
        QStringList ascending;
    };
    // Status order follows neither the service's numbers nor the English labels: failed, success,
    // pending reply, stopped, unknown. A missing channel, start or size sorts first. Progress
    // sorts by the unclamped ratio, so b, with no size, counts as 4 / 1 = 4 and lands after the
    // finished e at 10 / 10 = 1.
    const Case cases[] = {
        {UploadTaskTableModel::StatusColumn, {"b", "e", "d", "a", "c"}},
        {UploadTaskTableModel::ChannelColumn, {"b", "d", "c", "a", "e"}},
        {UploadTaskTableModel::SegmentColumn, {"b", "c", "a", "d", "e"}},  // no start sorts first
        {UploadTaskTableModel::ProgressColumn, {"d", "a", "c", "e", "b"}},
        {UploadTaskTableModel::SizeColumn, {"b", "d", "e", "c", "a"}},
    };
    for (const Case &c : cases) {
        // The first call on a new column sorts ascending and the second call on the same column
        // reverses it, so each case leaves its column descending.
        table.sortBy(c.column);
        EXPECT_EQ(ids(table), c.ascending) << c.column;
        table.sortBy(c.column);
        QStringList descending = c.ascending;
        std::reverse(descending.begin(), descending.end());
        EXPECT_EQ(ids(table), descending) << c.column << " reversed";
    }
    table.sortBy(UploadTaskTableModel::ActionsColumn);
    EXPECT_EQ(table.sortColumn(), UploadTaskTableModel::SizeColumn) << "Actions does not sort";

    // Ascending by size would keep e (10) before a (30), the order given here; getting a first
    // shows that both the column and the direction survived setTasks.
    table.setTasks({e, a});
    EXPECT_EQ(ids(table), QStringList({"a", "e"})) << "new tasks keep the sort (Size, descending)";
}

TEST_F(UploadTaskTableTest, progress_byStatusAndSizes)
{
    struct Case
    {
        const char *what;
        hub::ApiVideoHistoryFileVo task;
        UploadProgressView view;
    };
    // Success fills the bar whatever the sizes say: 2 of 10 still gives 1.0. Tasks that ended
    // without a file keep their ratio in the bar but show a dash. For active tasks the bar stops
    // at 1.0 while the text goes on: 60 of 50 gives a full bar and "120%". Nothing uploaded yet
    // makes the bar indeterminate, also when the size is 0.
    const Case cases[] = {
        {"success", task("s", 3, 10.0, 2.0), {1.0, false, "100%"}},
        {"failed", task("f", 4, 10.0, 2.5), {0.25, false, "—"}},
        {"failed above the size", task("f", 4, 10.0, 12.0), {1.0, false, "—"}},
        {"unknown ends without file", task("u", 9, 10.0, 5.0), {0.5, false, "—"}},
        {"active", task("a", 2, 10.0, 3.34), {0.334, false, "33%"}},
        {"active, nothing yet", task("p", 1, 10.0, 0.0), {0.0, true, "0%"}},
        {"active, no size", task("z", 2, 0.0, 0.0), {0.0, true, "0%"}},
        {"active above the size", task("o", 2, 50.0, 60.0), {1.0, false, "120%"}},
    };
    UploadTaskTableModel table;
    for (const Case &c : cases) {
        table.setTasks({c.task});
        const UploadProgressView view = uploadProgressView(table.rows().at(0));
        // The bar comes from a division of doubles, so it is compared with a tolerance.
        EXPECT_NEAR(view.bar, c.view.bar, 1e-9) << c.what;
        EXPECT_EQ(view.indeterminate, c.view.indeterminate) << c.what;
        EXPECT_EQ(view.text, c.view.text) << c.what;
    }
}

TEST_F(UploadTaskTableTest, menuItems_byStatusFileAndStart)
{
    struct Case
    {
        const char *what;
        hub::ApiVideoHistoryFileVo task;
        bool download;
        bool stop;
        bool remove;
    };
    auto withFile = task("s", 3);
    withFile.fileUrl = QStringLiteral("http://127.0.0.1/files/s.mp4");
    auto emptyFile = task("s", 3);
    // The optional holds a value here, but an empty one; it must count as no file, like an absent
    // fileUrl.
    emptyFile.fileUrl = QString();
    auto noStart = task("u", 2);
    noStart.fileStartTime = std::nullopt;
    auto badStart = task("u", 2);
    badStart.fileStartTime = QStringLiteral("soon");
    auto failedNoStart = task("f", 4);
    failedNoStart.fileStartTime = std::nullopt;
    // Download needs success and a non-empty fileUrl. Stop needs an active task, and remove one
    // that ended without a file; both also need a start time that can be read, so "soon" blocks
    // them as a missing start does.
    const Case cases[] = {
        {"success with a file", withFile, true, false, false},
        {"success without fileUrl", task("s", 3), false, false, false},
        {"success with an empty fileUrl", emptyFile, false, false, false},
        {"uploading", task("u", 2), false, true, false},
        {"pending reply", task("p", 1), false, true, false},
        {"uploading without start", noStart, false, false, false},
        {"uploading with an unreadable start", badStart, false, false, false},
        {"failed", task("f", 4), false, false, true},
        {"stopped", task("x", 5), false, false, true},
        {"unknown", task("n", 9), false, false, true},
        {"failed without start", failedNoStart, false, false, false},
    };
    UploadTaskTableModel table;
    for (const Case &c : cases) {
        table.setTasks({c.task});
        // The permissions are read from the Size cell, so they must be answered outside the
        // Actions column too.
        const QModelIndex cell = table.index(0, UploadTaskTableModel::SizeColumn);
        EXPECT_EQ(cell.data(UploadTaskTableModel::CanDownloadRole).toBool(), c.download) << c.what;
        EXPECT_EQ(cell.data(UploadTaskTableModel::CanStopRole).toBool(), c.stop) << c.what;
        EXPECT_EQ(cell.data(UploadTaskTableModel::CanRemoveRole).toBool(), c.remove) << c.what;
    }
}

TEST_F(UploadTaskTableTest, cells_channelNamesTimesAndSizes)
{
    UploadTaskTableModel table;
    auto named = task("a", 2);
    auto unnamed = task("b", 2);
    unnamed.channelId = 7;
    auto none = task("c", 2);
    none.channelId = std::nullopt;
    none.fileEndTime = std::nullopt;
    none.fileSize = std::nullopt;
    // Only channel 1 has a name. Channel 7 therefore falls back to "CH7", and a task without a
    // channel shows "-" instead of borrowing a name.
    table.setChannelNames({{1, QStringLiteral("Front")}});
    table.setTasks({named, unnamed, none});
    const auto text = [&](int row, int column) { return table.index(row, column).data(UploadTaskTableModel::TextRole).toString(); };
    EXPECT_EQ(text(0, UploadTaskTableModel::ChannelColumn), "Front");
    EXPECT_EQ(text(1, UploadTaskTableModel::ChannelColumn), "CH7");
    EXPECT_EQ(text(2, UploadTaskTableModel::ChannelColumn), "-") << "no channel is not channel 1";
    // Only the times of day are shown; the date in the record is dropped.
    EXPECT_EQ(text(0, UploadTaskTableModel::SegmentColumn), "10:00:00 - 10:15:00");
    EXPECT_EQ(text(2, UploadTaskTableModel::SegmentColumn), "10:00:00 - Unknown");
    EXPECT_EQ(text(0, UploadTaskTableModel::SizeColumn), "10.00 MB");
    EXPECT_EQ(text(2, UploadTaskTableModel::SizeColumn), "0 B");
    EXPECT_EQ(text(0, UploadTaskTableModel::StatusColumn), "Uploading");
}

} // namespace
