// The download list: what each row shows and offers, the filters, the order under progress, the
// Open guard and the actions.
#include "core/constant/localization/generated/l10n.h"
#include "core/state/container.h"
#include "features/downloader/application/transcoding_task_ids.h"
#include "features/downloader/application/video_download_service_provider.h"
#include "features/downloader/domain/download_meta_data.h"
#include "features/downloader/presentation/download_confirm_model.h"
#include "features/downloader/presentation/download_row.h"
#include "features/downloader/presentation/download_task_table_view_model.h"
#include "features/downloader/presentation/file_launcher.h"
#include "support/download_task_samples.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <numeric>

using namespace tolvex;
using namespace tolvex::downloader;

namespace {

using Model = DownloadTaskTableModel;

using ListedSource = tolvex::testing::ListedTaskSource;

// Keeps every URL it is asked to open and launches nothing, so a test can check both what would
// have been launched and how often.
class RecordingLauncher final : public FileLauncher
{
public:
    QList<QUrl> opened;
    /// Answers as a system that cannot open anything.
    bool refuse = false;
    bool open(const QUrl &url) override
    {
        // The URL is recorded before the answer is given, so a refused attempt also stands in
        // opened.
        opened.append(url);
        return !refuse;
    }
};

/// A shown menu: counts the close() calls the row menu makes.
class ShownMenu final : public QObject
{
    Q_OBJECT
public:
    int closes = 0;
    // Q_INVOKABLE lets close() be called by name through the meta-object, which is what a caller
    // holding only a QObject can do. The class lives in a .cpp file, so its meta-object code comes
    // from the .moc include at the end.
    Q_INVOKABLE void close() { ++closes; }
};

// Builds a record from a fixed clock, so that orders and texts do not depend on the day of the
// run. A larger minutesAgo means an older task: recordOf("R", Running, 0.2, 1) is created at
// 11:59:00, is called R.mp4 and belongs to "Truck R". The mosaic state keeps its default, and
// tests that depend on it set it afterwards.
TaskRecord recordOf(const QString &id, DownloadStatus status, double progress = 0, int minutesAgo = 0)
{
    TaskRecord record;
    record.task.taskId = id;
    record.task.url = QUrl(QStringLiteral("http://127.0.0.1/files/%1.mp4").arg(id));
    // This folder is not meant to exist. Tests that need a real file replace baseDirectory with
    // the temporary folder and the filename with that of a file they created.
    record.task.baseDirectory = QStringLiteral("/nowhere");
    record.task.directory = QStringLiteral("Downloads");
    record.task.filename = id + QStringLiteral(".mp4");
    record.task.creationTime = QDateTime(QDate(2026, 3, 7), QTime(12, 0)).addSecs(-60 * minutesAgo);
    hub::ApiVideoHistoryFileVo file;
    file.deviceId = QStringLiteral("862030000041123");
    file.channelId = 1;
    file.fileStartTime = QStringLiteral("2026-03-07 10:00:00");
    file.fileEndTime = QStringLiteral("2026-03-07 10:15:00");
    file.fileSize = 12.5;
    // The text is written by the same class that tests use to read it back, so a test can parse
    // it, change one field and store it again.
    record.task.metaData = DownloadMetaData{file, QStringLiteral("Truck ") + id, QStringLiteral("Front")}.toJsonText();
    record.status = status;
    record.progress = progress;
    return record;
}

// SetUp() only replaces the providers; the list itself starts with openList(), which a test calls
// when it needs the view. The source and the launcher are shared with the container, so a test can
// write records or make the launcher refuse while the view is already showing them.
class DownloadTable : public ::testing::Test
{
protected:
    // The expectations compare English texts, so the language is loaded once, before the first
    // test of the suite.
    static void SetUpTestSuite() { S::load(LocaleId{"en", std::nullopt, "US"}); }

    void SetUp() override
    {
        // The folder has to be there before a test creates files in it, since opening a QFile for
        // writing does not create missing parent folders.
        ASSERT_TRUE(QDir(m_downloads.path()).mkpath(QStringLiteral("Downloads")));
        container.overrideWithValue(downloadTaskSourceProvider, std::shared_ptr<DownloadTaskSource>(source));
        container.overrideWithValue(fileLauncherProvider, std::shared_ptr<FileLauncher>(launcher));
        container.overrideWithValue(applicationDocumentsFolderProvider, m_downloads.path());
    }
    void openList()
    {
        view = std::make_unique<DownloadTaskTableViewModel>();
        // The tester watches the model from before attach(), so the first fill is checked like
        // each later change. In Fatal mode a wrong signal or index ends the run at the point where
        // it happens.
        tester = std::make_unique<QAbstractItemModelTester>(view->table(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        view->attach(container);
        // The tasks arrive asynchronously. Waiting for data here means that the writes a test
        // makes next reach a controller that has finished its first load.
        ASSERT_TRUE(tolvex::testing::waitUntil([&] { return container.read(downloadManagerControllerProvider).isData(); }));
    }
    QStringList shownIds() const
    {
        // Takes the ids from the model's rows, so the result is in display order, after the filter
        // and the sort.
        QStringList ids;
        for (const auto &row : view->table()->rows())
            ids.append(row->taskId);
        return ids;
    }
    // Gives -1 when the task is not among the shown rows, for instance because the filter leaves
    // it out.
    int rowOf(const QString &id) const { return int(shownIds().indexOf(id)); }
    QString folder() const { return m_downloads.filePath(QStringLiteral("Downloads")); }

    QTemporaryDir m_downloads;
    std::shared_ptr<ListedSource> source = std::make_shared<ListedSource>();
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
    // Members are destroyed in reverse order: the tester goes before the view whose table it
    // watches, and the view before the container it is attached to. Keep this order when adding
    // members.
    state::Container container;
    std::unique_ptr<DownloadTaskTableViewModel> view;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// Runs buildDownloadRow() alone, without the view. Whether a task is transcoding is passed beside
// the record, because that is not part of the record.
TEST_F(DownloadTable, row_followsStatusTranscodingAndMosaic)
{
    struct Case
    {
        const char *what;
        DownloadStatus status;
        double progress;
        bool transcoding;
        MosaicState mosaic;
        QString label;
        QString chip;
        BarState bar;
        QString progressLabel;
        // Open, Show in File Manager, Pause, Resume, Retry Mosaic, Cancel, Remove.
        std::array<bool, 7> menu;
    };
    using D = DownloadStatus;
    using M = MosaicState;
    // The progress below zero that goes with some statuses must not reach the label: -1, -2 and -3
    // give a dash, -4 gives "0%". For a running task 0.5 gives a bar with a value, while an
    // enqueued one at 0 gets a moving bar. Failed and not found share label, colour and bar, but
    // only failed offers Remove.
    const Case cases[] = {
        {"complete", D::Complete, 1, false, M::Done, "Complete", "primary", BarState::Full, "100%", {1, 1, 0, 0, 0, 0, 1}},
        {"burning", D::Complete, 1, true, M::Pending, "Transcoding", "secondary", BarState::Moving, "...", {0, 0, 0, 0, 0, 0, 1}},
        {"burn-in queued", D::Complete, 1, false, M::Pending, "Transcoding", "secondary", BarState::Moving, "...", {0, 0, 0, 0, 1, 0, 1}},
        {"burn-in failed", D::Complete, 1, false, M::Failed, "Mosaic failed", "error", BarState::Failed, "\u2014", {0, 1, 0, 0, 1, 0, 1}},
        {"running", D::Running, 0.5, false, M::NotNeeded, "Running", "tertiary", BarState::Value, "50%", {0, 0, 1, 0, 0, 1, 0}},
        {"enqueued", D::Enqueued, 0, false, M::NotNeeded, "Running", "tertiary", BarState::Moving, "0%", {0, 0, 1, 0, 0, 1, 0}},
        {"paused at 42.4 %", D::Paused, 0.424, false, M::NotNeeded, "Paused", "outline", BarState::Value, "42%", {0, 0, 0, 1, 0, 1, 0}},
        {"failed", D::Failed, -1, false, M::NotNeeded, "Failed", "error", BarState::Failed, "\u2014", {0, 0, 0, 0, 0, 1, 1}},
        {"not found", D::NotFound, -3, false, M::NotNeeded, "Failed", "error", BarState::Failed, "\u2014", {0, 0, 0, 0, 0, 1, 0}},
        {"canceled", D::Canceled, -2, false, M::NotNeeded, "Canceled", "outline", BarState::Failed, "\u2014", {0, 0, 0, 0, 0, 0, 1}},
        {"waiting to retry", D::WaitingToRetry, -4, false, M::NotNeeded, "Retrying", "tertiary", BarState::Moving, "0%", {0, 0, 0, 0, 0, 1, 0}},
    };
    for (const Case &c : cases) {
        TaskRecord record = recordOf(QStringLiteral("T"), c.status, c.progress);
        record.mosaic = c.mosaic;
        const DownloadRow row = buildDownloadRow({record, record.progress}, c.transcoding);
        EXPECT_EQ(row.statusLabel, c.label) << c.what;
        EXPECT_EQ(row.chipColor, c.chip) << c.what;
        EXPECT_EQ(row.bar, c.bar) << c.what;
        EXPECT_EQ(progressLabel(row), c.progressLabel) << c.what;
        // The order must match the list given at Case::menu, since the two arrays are compared
        // position by position.
        const std::array<bool, 7> menu{row.canOpen, row.canShowInFolder, row.canPause, row.canResume,
                                       row.canRetryMosaic, row.canCancel, row.canRemove};
        EXPECT_EQ(menu, c.menu) << c.what;
        EXPECT_EQ(row.deviceName, QStringLiteral("Truck T")) << c.what;
        // Only the end is compared, which holds the start and end times from recordOf(); what
        // stands before the separator is left open.
        EXPECT_TRUE(row.segment.endsWith(QStringLiteral(" · 10:00:00 - 10:15:00"))) << c.what;
    }
    // A paused bar is neutral, a failed one empty in the error colour.
    const TaskRecord paused = recordOf(QStringLiteral("P"), DownloadStatus::Paused, 0.424);
    EXPECT_EQ(buildDownloadRow({paused, 0.424}, false).barColor, QStringLiteral("outline"));
    // The bar keeps the exact fraction 0.424, although the label rounds the same progress to
    // "42%".
    EXPECT_DOUBLE_EQ(buildDownloadRow({paused, 0.424}, false).barValue, 0.424);
    const TaskRecord failed = recordOf(QStringLiteral("F"), DownloadStatus::Failed, -1);
    // A progress of -1 must come out as 0, so that the bar never gets a length below zero.
    EXPECT_DOUBLE_EQ(buildDownloadRow({failed, -1}, false).barValue, 0);
}

TEST_F(DownloadTable, row_unreadableMetaData_showsDashes)
{
    TaskRecord record = recordOf(QStringLiteral("T"), DownloadStatus::Complete, 1);
    // The text breaks off inside an object, so it cannot be parsed. Only the fields taken from it
    // turn into dashes; the status comes from the record and stays readable.
    record.task.metaData = QStringLiteral("{not json");
    const DownloadRow row = buildDownloadRow({record, 1}, false);
    EXPECT_EQ(row.deviceName, QStringLiteral("-"));
    EXPECT_EQ(row.segment, QStringLiteral("-"));
    EXPECT_EQ(row.statusLabel, QStringLiteral("Complete"));

    record = recordOf(QStringLiteral("T"), DownloadStatus::Complete, 1);
    DownloadMetaData meta = DownloadMetaData::fromJsonText(record.task.metaData);
    // Here the text is valid but lacks the end time. A segment needs both times, so the whole
    // field becomes a dash instead of showing the start alone.
    meta.fileVo.fileEndTime.reset();
    record.task.metaData = meta.toJsonText();
    EXPECT_EQ(buildDownloadRow({record, 1}, false).segment, QStringLiteral("-"));
}

TEST_F(DownloadTable, filters_countAndEmptyViews)
{
    // The source is still empty, so the view first shows its state for no tasks at all; the
    // records written below then arrive as changes to an open list.
    openList();
    EXPECT_TRUE(view->empty());
    EXPECT_EQ(view->emptyTitle(), QStringLiteral("No download tasks"));
    EXPECT_EQ(view->emptySubtitle(), QStringLiteral("Click download on replay segments to add to queue"));
    // The five counts stand in the order all, running, paused, complete, incomplete.
    EXPECT_EQ(view->counts(), QList<int>({0, 0, 0, 0, 0}));

    source->write(recordOf("R", DownloadStatus::Running, 0.2, 1));
    source->write(recordOf("W", DownloadStatus::WaitingToRetry, -4, 2));
    source->write(recordOf("C", DownloadStatus::Complete, 1, 3));
    source->write(recordOf("X", DownloadStatus::Canceled, -2, 4));
    source->write(recordOf("N", DownloadStatus::NotFound, -3, 5));
    // Of the five tasks, R and W count as running, because waiting to retry belongs there. C is
    // the one complete task, and X and N, canceled and not found, are the two incomplete ones.
    EXPECT_EQ(view->counts(), QList<int>({5, 2, 0, 1, 2}));
    // No sort has been chosen yet, so the newest task comes first: the ages run from 1 minute for
    // R to 5 for N.
    EXPECT_EQ(shownIds(), QStringList({"R", "W", "C", "X", "N"}));

    // The list has tasks but none is paused, so the empty view names the category and points to
    // another one instead of explaining how to add a download.
    view->setFilter(int(DownloadFilter::Paused));
    EXPECT_TRUE(view->empty());
    EXPECT_EQ(view->emptyTitle(), QStringLiteral("No paused tasks"));
    EXPECT_EQ(view->emptySubtitle(), QStringLiteral("Switch to another category"));
    view->setFilter(int(DownloadFilter::Incomplete));
    EXPECT_EQ(shownIds(), QStringList({"X", "N"}));
    view->setFilter(int(DownloadFilter::Running));
    EXPECT_EQ(shownIds(), QStringList({"R", "W"}));
}

// Sorting has to give one fixed order even for equal values; otherwise rows would jump about while
// downloads report progress.
TEST_F(DownloadTable, sort_isStableUnderProgress_andAProgressStepChangesOneRowsProgressRoles)
{
    openList();
    // Equal device names: ties by creation time (newest first), then by task id.
    for (const auto &[id, minutes] : QList<std::pair<QString, int>>{{"A", 3}, {"B", 1}, {"C", 1}, {"D", 2}}) {
        TaskRecord record = recordOf(id, DownloadStatus::Running, 0.1, minutes);
        DownloadMetaData meta = DownloadMetaData::fromJsonText(record.task.metaData);
        meta.deviceName = QStringLiteral("Same truck");
        record.task.metaData = meta.toJsonText();
        source->write(record);
    }
    view->table()->sortBy(1);
    // All names are equal, so age decides: B and C are 1 minute old and their ids put B first,
    // then D with 2 minutes and A with 3.
    EXPECT_EQ(shownIds(), QStringList({"B", "C", "D", "A"}));
    view->table()->sortBy(5);
    // A second sort by the same column turns the direction round. The sizes are equal too, and the
    // order stays B, C, D, A, so descending does not reverse the tie-breaks.
    view->table()->sortBy(5);
    EXPECT_FALSE(view->table()->sortAscending());
    EXPECT_EQ(shownIds(), QStringList({"B", "C", "D", "A"}));
    // Choosing a different column starts ascending again, whatever the direction was before.
    view->table()->sortBy(1);
    EXPECT_TRUE(view->table()->sortAscending());

    // The spies are created after the sorts above, so they count only what the progress step
    // causes.
    QSignalSpy changed(view->table(), &QAbstractItemModel::dataChanged);
    QSignalSpy moved(view->table(), &QAbstractItemModel::layoutChanged);
    // The step starts from the record the controller holds, so the progress is the only
    // difference. A new one from recordOf() would also change the device name and with it the
    // sort.
    TaskRecord step = container.read(downloadManagerControllerProvider).value().value("D").record;
    step.progress = 0.55;
    source->write(step);
    EXPECT_EQ(shownIds(), QStringList({"B", "C", "D", "A"}));
    EXPECT_EQ(moved.count(), 0);
    ASSERT_EQ(changed.count(), 1);
    // The first and last index of the signal name the same row, so the other rows are not redrawn.
    EXPECT_EQ(changed.first().at(0).toModelIndex().row(), rowOf("D"));
    EXPECT_EQ(changed.first().at(1).toModelIndex().row(), rowOf("D"));
    // The roles may come in any order. They are sorted before the comparison, so the expected list
    // must stand in ascending order of the role values.
    auto roles = changed.first().at(2).value<QList<int>>();
    std::sort(roles.begin(), roles.end());
    EXPECT_EQ(roles, QList<int>({Model::BarValueRole, Model::ProgressLabelRole}));
    EXPECT_EQ(view->table()->index(rowOf("D"), 4).data(Model::ProgressLabelRole), QStringLiteral("55%"));

    // Progress sorting moves only by the progress itself.
    view->table()->sortBy(4);
    // B, C and A are equal at 0.1 and keep their order by age and id; D at 0.55 comes last.
    EXPECT_EQ(shownIds(), QStringList({"B", "C", "A", "D"}));
}

// With the list sorted by progress, a single changed value moves a single row. It must be reported
// as a row move, because a layout change would make a view treat all rows as rearranged.
TEST_F(DownloadTable, changeOfOneTask_movesItsRowOnce_orTakesItOutOfTheFilter)
{
    openList();
    source->write(recordOf("A", DownloadStatus::Running, 0.2, 1));
    source->write(recordOf("B", DownloadStatus::Running, 0.5, 2));
    source->write(recordOf("C", DownloadStatus::Running, 0.8, 3));
    view->table()->sortBy(4);
    ASSERT_EQ(shownIds(), QStringList({"A", "B", "C"}));

    QSignalSpy moved(view->table(), &QAbstractItemModel::rowsMoved);
    QSignalSpy relaid(view->table(), &QAbstractItemModel::layoutChanged);
    // At 0.9, A passes B at 0.5 and C at 0.8, going from the first row to the last in one move.
    source->write(recordOf("A", DownloadStatus::Running, 0.9, 1));
    EXPECT_EQ(shownIds(), QStringList({"B", "C", "A"}));
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(relaid.count(), 0);
    source->write(recordOf("A", DownloadStatus::Running, 0.1, 1));
    EXPECT_EQ(shownIds(), QStringList({"A", "B", "C"}));

    view->setFilter(int(DownloadFilter::Running));
    source->write(recordOf("B", DownloadStatus::Complete, 1, 2));
    EXPECT_EQ(shownIds(), QStringList({"A", "C"}));
    // The counts cover all tasks and not just those the filter shows: B is hidden but still counts
    // under all and complete.
    EXPECT_EQ(view->counts(), QList<int>({3, 2, 0, 1, 0}));
    // B comes back at its sorted place, between A at 0.1 and C at 0.8, and not at the end.
    source->write(recordOf("B", DownloadStatus::Running, 0.6, 2));
    EXPECT_EQ(shownIds(), QStringList({"A", "B", "C"}));
}

// Checks the rule of the row menu: it lives as long as its task keeps the same row. A move of the
// task closes it, while a change of the task in place only changes what the menu offers.
TEST(DownloadRowMenu, closesWhenItsTaskLeavesItsRow_andActsOnlyOnTheTaskItHolds)
{
    // This test does not use the DownloadTable fixture, so it loads the language itself.
    S::load(LocaleId{"en", std::nullopt, "US"});
    using D = DownloadStatus;
    using View = DownloadTaskTableViewModel;
    // Newest first: A (20 %), B (90 %), C (50 %), all running; each case opens the menu on B, in
    // the second row, then changes the list.
    struct Case
    {
        const char *what;
        DownloadFilter filter;
        std::function<void(View &, ListedSource &)> change;
        bool closes;
        // Once the menu has closed it holds no task and so offers nothing; that is why each
        // closing case expects false here.
        bool offersPause;
    };
    // B starts in row 1. Sorting by progress gives A 0.2, C 0.5, B 0.9 and moves it to row 2; A
    // leaving the filter moves it to row 0; the new task N moves it to row 2. In the last two
    // cases B stays in row 1, and only its own pause takes Pause away.
    const Case cases[] = {
        {"a sort by progress moves B down", DownloadFilter::All, [](View &view, ListedSource &) { view.table()->sortBy(4); }, true, false},
        {"the task above leaves the filter", DownloadFilter::Running,
         [](View &, ListedSource &source) { source.write(recordOf("A", D::Complete, 1, 1)); }, true, false},
        {"a newer task comes in above", DownloadFilter::All,
         [](View &, ListedSource &source) { source.write(recordOf("N", D::Enqueued, 0, 0)); }, true, false},
        {"B itself pauses", DownloadFilter::All,
         [](View &, ListedSource &source) { source.write(recordOf("B", D::Paused, 0.9, 2)); }, false, false},
        {"the task below pauses", DownloadFilter::All,
         [](View &, ListedSource &source) { source.write(recordOf("C", D::Paused, 0.5, 3)); }, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto source = std::make_shared<ListedSource>();
        source->records = {recordOf("A", D::Running, 0.2, 1), recordOf("B", D::Running, 0.9, 2), recordOf("C", D::Running, 0.5, 3)};
        for (const TaskRecord &record : std::as_const(source->records))
            source->write(record);
        // Each case gets its own source, container and view, so that no sort, filter or record
        // carries over to the next.
        state::Container container;
        container.overrideWithValue(downloadTaskSourceProvider, std::shared_ptr<DownloadTaskSource>(source));
        View view;
        QAbstractItemModelTester tester(view.table(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        view.attach(container);
        view.setFilter(int(c.filter));
        // All three tasks are running, so B is in the second row under both filters the cases use.
        ASSERT_TRUE(tolvex::testing::waitUntil([&] { return view.table()->rowOf("B") == 1; }));
        ShownMenu shown;
        DownloadRowMenu &menu = *view.menu();
        menu.openOn("B", &shown);
        ASSERT_EQ(menu.taskId(), QStringLiteral("B"));
        ASSERT_TRUE(menu.canPause());

        c.change(view, *source);
        // The counter must be exactly 1, so closing the menu twice for one move would fail as
        // well.
        EXPECT_EQ(shown.closes, c.closes ? 1 : 0);
        EXPECT_EQ(menu.taskId(), c.closes ? QString() : QStringLiteral("B"));
        EXPECT_EQ(menu.canPause(), c.offersPause) << "the items follow the task held";
        menu.choose(DownloadRowMenu::Cancel);
        // The result is ignored on purpose: in the closing cases no cancel may come, and the 300
        // ms give a wrong one time to show up before the comparison.
        tolvex::testing::waitUntil([&] { return !source->canceled.isEmpty(); }, 300);
        EXPECT_EQ(source->canceled, c.closes ? QStringList() : QStringList{"B"});
        EXPECT_TRUE(menu.taskId().isEmpty()) << "a chosen item ends the menu";
    }
}

TEST_F(DownloadTable, transcodingSet_turnsACompleteRowIntoTranscoding)
{
    openList();
    TaskRecord done = recordOf("C", DownloadStatus::Complete, 1);
    done.mosaic = MosaicState::Done;
    source->write(done);
    EXPECT_EQ(view->table()->index(0, 0).data(Model::StatusLabelRole), QStringLiteral("Complete"));
    // Nothing is written to the source here. The row must be rebuilt because the set of
    // transcoding tasks changed, and membership in that set outweighs the finished mosaic: the
    // label changes and Open goes away.
    container.notifier(transcodingTaskIdsProvider).add("C");
    EXPECT_EQ(view->table()->index(0, 0).data(Model::StatusLabelRole), QStringLiteral("Transcoding"));
    EXPECT_FALSE(view->table()->index(0, 0).data(Model::CanOpenRole).toBool());
}

TEST_F(DownloadTable, openGuard_launchesOnlyARegularVideoInsideDownloads)
{
    QTemporaryDir outside;
    // Answers whether the file could be created and its one byte written, so that a failed setup
    // is not mistaken for a refusal by the guard.
    const auto make = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
    };
    const QString video = folder() + "/clip.mp4";
    // The ending is in capitals, so this path passes only if the case of the extension is ignored.
    const QString upper = folder() + "/clip.MKV";
    const QString script = folder() + "/run.sh";
    const QString desktop = folder() + "/app.desktop";
    const QString elsewhere = outside.filePath("clip.mp4");
    const QString link = folder() + "/link.mp4";
    const QString missing = folder() + "/missing.mp4";
    for (const QString &path : {video, upper, script, desktop, elsewhere})
        ASSERT_TRUE(make(path)) << path.toStdString();
    // The link has a video name and lies inside the folder, but its target is outside. Looking at
    // the path text alone would let it through.
    ASSERT_TRUE(QFile::link(elsewhere, link));
    struct Case
    {
        QString path;
        bool launches;
    };
    // Each refused path breaks a different expectation: wrong type, wrong folder, a link leading
    // out, no file. The last one begins with the folder's text yet leads to its parent.
    const Case cases[] = {{video, true},      {upper, true},  {script, false},  {desktop, false},
                          {elsewhere, false}, {link, false},  {missing, false}, {folder() + "/../x.mp4", false}};
    for (const Case &c : cases)
        EXPECT_EQ(isLaunchableVideo(c.path, folder()), c.launches) << c.path.toStdString();

    // Through the list: a click on a complete video opens it; on a script it does nothing.
    openList();
    for (const QString &name : {QStringLiteral("clip.mp4"), QStringLiteral("run.sh")}) {
        TaskRecord record = recordOf(name, DownloadStatus::Complete, 1);
        record.mosaic = MosaicState::Done;
        // The record now points into the temporary folder, so its base directory, directory and
        // filename together give the path of a file created above.
        record.task.baseDirectory = m_downloads.path();
        record.task.filename = name;
        source->write(record);
    }
    view->activate("clip.mp4");
    view->activate("run.sh");
    view->open("run.sh");
    // Three calls lead to one launch: only the video gets through, and the script is refused both
    // by a click on its row and by the menu's Open.
    ASSERT_EQ(launcher->opened.size(), 1);
    EXPECT_EQ(launcher->opened.first(), QUrl::fromLocalFile(video));
    view->showInFolder("run.sh");
    // Showing the folder hands over the folder and not the file, so it works for a script as well.
    EXPECT_EQ(launcher->opened.last(), QUrl::fromLocalFile(folder()));
}

TEST_F(DownloadTable, cancel_neverDeletesARecord)
{
    openList();
    source->write(recordOf("F", DownloadStatus::Failed, -1, 1));
    source->write(recordOf("N", DownloadStatus::NotFound, -3, 2));
    source->write(recordOf("P", DownloadStatus::Paused, 0.3, 3));
    view->cancel("F");
    view->cancel("N");
    view->cancel("P");
    // The cancels reach the source asynchronously, so the check for deletions waits until all
    // three have arrived.
    ASSERT_TRUE(tolvex::testing::waitUntil([&] { return source->canceled.size() == 3; }));
    EXPECT_TRUE(source->deleted.isEmpty()) << "Cancel is not Remove";
    // The paused task comes back with the canceled record the manager writes.
    ASSERT_TRUE(tolvex::testing::waitUntil([&] { return shownIds().contains("P"); }));
    EXPECT_EQ(view->table()->index(rowOf("P"), 0).data(Model::StatusLabelRole), QStringLiteral("Canceled"));
    view->remove("N");
    // The call is made without a menu, so the refusal has to come from the view model and not just
    // from a hidden entry.
    EXPECT_TRUE(source->deleted.isEmpty()) << "a not-found task offers no Remove";
}

TEST_F(DownloadTable, openThatTheSystemRefuses_isSaidOnTheRow_untilAnOpenSucceeds)
{
    const QString video = QDir(folder()).filePath(QStringLiteral("clip.mp4"));
    QFile file(video);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An empty file is enough here, since it only has to exist under a video name inside the
    // folder.
    file.close();
    openList();
    TaskRecord record = recordOf("clip.mp4", DownloadStatus::Complete, 1);
    record.mosaic = MosaicState::Done;
    record.task.baseDirectory = m_downloads.path();
    record.task.filename = QStringLiteral("clip.mp4");
    source->write(record);
    // Looks the row up on every call, so it reads the current notice even if the row was rebuilt
    // or moved in between.
    const auto notice = [&] { return view->table()->index(rowOf("clip.mp4"), 0).data(Model::NoticeRole).toString(); };
    EXPECT_TRUE(notice().isEmpty());
    launcher->refuse = true;
    view->open("clip.mp4");
    EXPECT_EQ(notice(), QStringLiteral("The file could not be opened"));
    view->showInFolder("clip.mp4");
    // The newer failure replaces the notice of the earlier one.
    EXPECT_EQ(notice(), QStringLiteral("The folder could not be shown"));
    launcher->refuse = false;
    view->open("clip.mp4");
    EXPECT_TRUE(notice().isEmpty());
}

} // namespace

namespace {

TEST_F(DownloadTable, confirmation_showsTheSegmentsTimesDurationAndSize)
{
    downloader::DownloadConfirmModel confirm;
    // The map has the hub's raw field names as keys, not the JSON of DownloadMetaData used for the
    // rows.
    confirm.setRecord(QVariantMap{{"deviceId", "862030000041123"}, {"channelId", 1},
                                  {"fileStartTime", "2026-03-07 10:10:00"}, {"fileEndTime", "2026-03-07 10:25:30"},
                                  {"fileSize", 48.2}});
    EXPECT_TRUE(confirm.title().endsWith(QStringLiteral(" · 10:10:00 - 10:25:30"))) << confirm.title().toStdString();
    // The size is shown with two decimals, so 48.2 becomes 48.20.
    EXPECT_TRUE(confirm.subtitle().endsWith(QStringLiteral(" · 48.20 MB"))) << confirm.subtitle().toStdString();
    // A record without times replaces the first one completely: the title falls back to a dash and
    // keeps nothing of the earlier segment.
    confirm.setRecord(QVariantMap{{"deviceId", "862030000041123"}});
    EXPECT_EQ(confirm.title(), QStringLiteral("-"));
}

} // namespace

namespace {

TEST(DownloadTableColumns, fitTheTablesWidth_flexibleColumnsShrinkingFirst)
{
    // The widths can be computed from a model without rows, so neither a view nor a container is
    // needed.
    const DownloadTaskTableModel model;
    const auto sum = [](const QList<qreal> &widths) { return std::accumulate(widths.cbegin(), widths.cend(), 0.0); };
    const QList<qreal> preferred = model.columnWidths(1050);
    // The preferred widths add up to exactly 1050, so at this width no column grows or shrinks.
    EXPECT_EQ(preferred, (QList<qreal>{120, 180, 100, 330, 160, 90, 70}));
    const QList<qreal> wide = model.columnWidths(2100);
    EXPECT_DOUBLE_EQ(sum(wide), 2100);
    // At twice the preferred width the column doubles as well, from 330 to 660.
    EXPECT_DOUBLE_EQ(wide[3], 660);

    // The table a 1440-wide window leaves beside the navigation and the filter panel.
    const QList<qreal> narrow = model.columnWidths(900);
    EXPECT_DOUBLE_EQ(sum(narrow), 900);
    EXPECT_EQ(narrow[0], 120) << "the status keeps its width while the flexible columns can give";
    EXPECT_EQ(narrow[4], 160) << "and so does the progress";
    EXPECT_LT(narrow[3], 330);

    const QList<qreal> tight = model.columnWidths(600);
    // The minimums add up to 664, more than the 600 asked for, so here the columns are wider than
    // the table's width.
    EXPECT_EQ(tight, (QList<qreal>{96, 110, 70, 150, 110, 72, 56})) << "no column below its minimum";
    const QList<qreal> between = model.columnWidths(700);
    // At 700, 350 must go. Columns 1 and 3 can give at most 70 and 180 before they reach their
    // minimums, so the rest has to come from others, such as the progress in column 4.
    EXPECT_DOUBLE_EQ(sum(between), 700);
    EXPECT_EQ(between[1], 110) << "flexible ones at their minimum before the others shrink";
    EXPECT_LT(between[4], 160);
}

} // namespace

#include "download_table_test.moc"
