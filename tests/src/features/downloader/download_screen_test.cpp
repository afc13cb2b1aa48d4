// The downloads page as the operator uses it: row menus opened with the pointer while rows move
// under them, Copy Link, and the page when the task list cannot be read.
#include "core/constant/localization/generated/l10n.h"
#include "core/state/view_model.h"
#include "core/theme/bundled_fonts.h"
#include "features/downloader/application/download_manager_controller.h"
#include "features/downloader/application/transcoding_task_ids.h"
#include "features/downloader/presentation/download_task_table_model.h"
#include "support/download_task_samples.h"
#include "support/root_view_harness.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMap>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

using namespace tolvex;
using namespace tolvex::downloader;
using tolvex::testing::sampleDownloadTask;
using tolvex::testing::waitUntil;

namespace {

// A resource path, which resolves only because the static plug-ins of the page's modules are
// linked into the test.
const QString kScreen = QStringLiteral("qrc:/qt/qml/Tolvex/Features/Downloader/presentation/DownloadTaskListScreen.qml");

// Shows the page in a real window over a ListedTaskSource in place of the download manager. A test
// fills source->records, calls show(), and then works through pointer events and waits. What the
// page asked for is read back from the source, for example in source->deleted.
class DownloadScreen : public ::testing::Test
{
protected:
    // Fonts and texts are loaded once for all tests of the fixture. The locale is fixed to US
    // English because the tests find menu items, headers and messages by their visible text.
    static void SetUpTestSuite()
    {
        registerBundledFonts();
        S::load(LocaleId{"en", std::nullopt, "US"});
    }

    // The order matters: the source is overridden and the container installed in the engine before
    // the page is loaded, so that its first bindings already see the test's tasks. Records are
    // therefore set before this call.
    void show()
    {
        container->overrideWithValue(downloadTaskSourceProvider, std::shared_ptr<DownloadTaskSource>(source));
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        state::installContainer(*view.engine(), container);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1440 - 360, 900 - 64);
        view.setSource(QUrl(kScreen));
        ASSERT_EQ(view.status(), QQuickView::Ready) << qPrintable(view.errors().value(0).toString());
        view.show();
        // Mouse events and layout need a window that is really on screen, so the tests go on only
        // once it is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // The QML engine adds a generated suffix to the class name of a QML type, so only the start of
    // the name is compared.
    static bool isCell(QQuickItem *item)
    {
        return QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String("DownloadTaskCell"));
    }
    /// Whether cell shows the task the table's model has in its row: the cells the table pools
    /// stay visible items with the task they showed last.
    static bool showsItsRow(QQuickItem *cell)
    {
        // The model is two steps away: the cell's "table" is a list object, whose own "table"
        // property holds the model. If either is missing, the cell counts as not showing its row.
        const QObject *list = cell->property("table").value<QObject *>();
        const auto *model = list ? qobject_cast<const QAbstractItemModel *>(list->property("table").value<QObject *>()) : nullptr;
        // A pooled cell can keep a row the model no longer has. After a change from three rows to
        // two, a cell with row 2 is refused by the bounds check before its index is asked for.
        const int row = cell->property("row").toInt();
        return model && row < model->rowCount()
            && model->index(row, 0).data(DownloadTaskTableModel::TaskIdRole) == cell->property("taskId");
    }
    /// The cell of the task in a column, as the table shows it now.
    QQuickItem *cellOf(const QString &taskId, int column)
    {
        // Gives null when no cell matches, for instance while the table is still being laid out,
        // so callers wait or check first.
        return harness::findItem(view.contentItem(), [&](QQuickItem *item) {
            return isCell(item) && item->property("taskId").toString() == taskId
                && item->property("column").toInt() == column && showsItsRow(item);
        });
    }
    void rightClick(QQuickItem *item)
    {
        // The click goes to the window, not to the item, so the item's middle is first mapped to
        // scene coordinates. Whatever lies on top at that point receives it, as with a real
        // pointer.
        const QPointF middle = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&view, Qt::RightButton, Qt::NoModifier, middle.toPoint());
    }
    /// The menu item showing text in a menu that is open: a menu that closes stays visible, its
    /// items with it, until it has gone.
    QQuickItem *menuItem(const QString &text)
    {
        // The text alone would also match an item of a menu that is closing; the menu's "opened"
        // property rules that out.
        return harness::findItem(view.contentItem(), [&](QQuickItem *item) {
            const QObject *menu = item->property("menu").value<QObject *>();
            return item->property("text").toString() == text && menu && menu->property("opened").toBool();
        });
    }
    bool openMenuOn(const QString &taskId)
    {
        // Held in a QPointer because the table may destroy its cells while events are handled.
        QPointer<QQuickItem> cell = cellOf(taskId, 1);
        if (!cell)
            return false;
        rightClick(cell);
        // On a loaded machine the menu is placed again a frame after it opens, once its items
        // have their sizes: it is clicked only after it kept its place for a moment.
        QPointF place(-1, -1);
        QElapsedTimer kept;
        // std::exchange stores the new place while comparing with the old one, so each move
        // restarts the timer. An item seen at (10, 40) and then at (10, 60) has to stay at the
        // second place for 100 ms before the menu counts as open.
        return waitUntil([&] {
            const QQuickItem *item = menuItem(QStringLiteral("Copy Link"));
            const QPointF now = item ? item->mapToScene(QPointF()) : QPointF(-1, -1);
            if (!item || now != std::exchange(place, now)) {
                kept.restart();
                return false;
            }
            return kept.elapsed() >= 100;
        }, 3000);
    }
    /// The tasks of the rows shown, top to bottom (the table hands cells on, so their order
    /// among the children says nothing).
    QStringList shownTasks()
    {
        // Keyed by row, so values() comes out from top to bottom whatever order the items are
        // visited in.
        QMap<int, QString> byRow;
        // The predicate only collects and returns false, which keeps the search going over the
        // whole tree. Taking column 0 alone counts a row once and not once per cell.
        harness::findItem(view.contentItem(), [&](QQuickItem *item) {
            if (isCell(item) && item->property("column").toInt() == 0 && showsItsRow(item))
                byRow.insert(item->property("row").toInt(), item->property("taskId").toString());
            return false;
        });
        return byRow.values();
    }
    // The view model is recognised among the root object's children by having a "filter" property;
    // null if no child has one.
    QObject *viewModel()
    {
        for (QObject *child : view.rootObject()->children()) {
            if (child->property("filter").isValid())
                return child;
        }
        return nullptr;
    }
    // Shared with the container, so the test can change the tasks and read the page's requests
    // while the page is running.
    std::shared_ptr<tolvex::testing::ListedTaskSource> source = std::make_shared<tolvex::testing::ListedTaskSource>();
    std::shared_ptr<state::Container> container = std::make_shared<state::Container>();
    // Declared last and so destroyed first: the page and its engine are gone before the container
    // and the source they use.
    QQuickView view;
};

} // namespace

TEST_F(DownloadScreen, menuOpenWhileASortMovesItsRow_neverActsOnTheTaskThatTookTheRow)
{
    // Newest first: Charlie (T1), Alpha (T2), Bravo (T3).
    source->records = {sampleDownloadTask(3, DownloadStatus::Complete, 1, QStringLiteral("Bravo"), 1, MosaicState::Done),
                       sampleDownloadTask(2, DownloadStatus::Complete, 1, QStringLiteral("Alpha"), 1, MosaicState::Done),
                       sampleDownloadTask(1, DownloadStatus::Complete, 1, QStringLiteral("Charlie"), 1, MosaicState::Done)};
    show();
    ASSERT_TRUE(waitUntil([&] { return shownTasks().size() == 3; }));
    // The menu is opened on Alpha in row 1. Sorted by device the order becomes T2, T3, T1, so row
    // 1 then belongs to Bravo.
    ASSERT_TRUE(openMenuOn(QStringLiteral("T2")));
    // A picture is saved only when the environment variable names a folder; the checks do not
    // depend on it.
    if (const QString shots = qEnvironmentVariable("TOLVEX_DOWNLOAD_SHOTS"); !shots.isEmpty())
        view.grabWindow().save(shots + QStringLiteral("/downloads-menu.png"));

    // Sorting by device moves Alpha to the top; Bravo takes its row.
    QPointer<QQuickItem> deviceHeader = harness::findText(view.contentItem(), QStringLiteral("Device"));
    ASSERT_TRUE(deviceHeader);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier,
                      deviceHeader->mapToScene(QPointF(deviceHeader->width() / 2, deviceHeader->height() / 2)).toPoint());
    ASSERT_TRUE(waitUntil([&] { return shownTasks().value(0) == QStringLiteral("T2"); }, 3000));
    // A condition that is never true makes this a fixed pause of 300 ms, in which the page can
    // finish reacting to the sort.
    waitUntil([] { return false; }, 300);
    // If the menu were still open, Remove would be clicked to see whom it hits. Nothing deleted,
    // or T2 alone, passes; T3 in the list would mean the menu followed the row number.
    if (QPointer<QQuickItem> remove = menuItem(QStringLiteral("Remove")))
        harness::click(remove);
    waitUntil([] { return false; }, 300);
    EXPECT_TRUE(source->deleted.isEmpty() || source->deleted == QStringList{QStringLiteral("T2")}) << source->deleted.join(',').toStdString();
    EXPECT_FALSE(menuItem(QStringLiteral("Copy Link"))) << "the menu of a row that moved is closed";

    // A menu on a row that stays acts on its own task, once the sort has placed every row.
    ASSERT_TRUE(waitUntil([&] { return shownTasks() == QStringList({"T2", "T3", "T1"}); }, 3000)) << shownTasks().join(',').toStdString();
    // T3 has moved from row 2 to row 1, and T1 now stands in row 2. A menu still tied to the old
    // row would delete T1, which is what the last check looks for.
    ASSERT_TRUE(openMenuOn(QStringLiteral("T3")));
    QPointer<QQuickItem> remove = menuItem(QStringLiteral("Remove"));
    ASSERT_TRUE(remove);
    harness::click(remove);
    ASSERT_TRUE(waitUntil([&] { return source->deleted.contains(QStringLiteral("T3")); }, 3000));
    EXPECT_FALSE(source->deleted.contains(QStringLiteral("T1")));
}

TEST_F(DownloadScreen, menuOpenWhileATaskAboveLeavesTheFilter_neverActsOnTheTaskBelow)
{
    TaskRecord stalled = sampleDownloadTask(1, DownloadStatus::Failed, -1, QStringLiteral("Stalled"), 1);
    stalled.failure = kStalledFailure;
    source->records = {sampleDownloadTask(3, DownloadStatus::Canceled, -2, QStringLiteral("Third"), 1),
                       sampleDownloadTask(2, DownloadStatus::Canceled, -2, QStringLiteral("Second"), 1), stalled};
    show();
    QPointer<QObject> model = viewModel();
    ASSERT_TRUE(model);
    // Filter 4 is Incomplete, which takes in the failed and the canceled tasks, so all three rows
    // are shown at first.
    model->setProperty("filter", 4);
    ASSERT_TRUE(waitUntil([&] { return shownTasks() == QStringList({"T1", "T2", "T3"}); }));
    ASSERT_TRUE(openMenuOn(QStringLiteral("T2")));

    // The stalled task resumes: it leaves Incomplete, and T3 moves up into T2's row.
    TaskRecord resumed = stalled;
    resumed.status = DownloadStatus::Running;
    resumed.failure.clear();
    resumed.progress = 0.5;
    // Written through the source, so the change reaches the page as an update of a running
    // download would. Before it the rows are T1, T2, T3; after it T2 is in row 0 and T3 in row 1,
    // where the menu was opened.
    source->write(resumed);
    ASSERT_TRUE(waitUntil([&] {
        const QStringList ids = shownTasks();
        return !ids.contains(QStringLiteral("T1")) && ids.value(0) == QStringLiteral("T2");
    }, 3000)) << shownTasks().join(',').toStdString();
    waitUntil([] { return false; }, 300);
    if (QPointer<QQuickItem> remove = menuItem(QStringLiteral("Remove")))
        harness::click(remove);
    waitUntil([] { return false; }, 300);
    // Only T3 is checked, since a Remove that still acts on T2 would be right.
    EXPECT_FALSE(source->deleted.contains(QStringLiteral("T3"))) << "the task below was removed";
    EXPECT_FALSE(menuItem(QStringLiteral("Copy Link"))) << "the menu of a row that moved is closed";
}

TEST_F(DownloadScreen, copyLink_putsTheAddressAsStoredOnTheClipboard)
{
    TaskRecord spaced = sampleDownloadTask(1, DownloadStatus::Complete, 1, QStringLiteral("Truck"), 1, MosaicState::Done);
    // A space and a letter outside ASCII show which form is copied: the space must come out as %20
    // and the ö as its two UTF-8 bytes, %C3%B6, so that the link can be pasted elsewhere in one
    // piece.
    spaced.task.url = QUrl(QStringLiteral("http://127.0.0.1/files/Kamera 1/\u00f6n.mp4"));
    source->records = {spaced};
    show();
    ASSERT_TRUE(waitUntil([&] { return shownTasks().size() == 1; }));
    ASSERT_TRUE(openMenuOn(QStringLiteral("T1")));
    harness::click(menuItem(QStringLiteral("Copy Link")));
    ASSERT_TRUE(waitUntil([&] { return !QGuiApplication::clipboard()->text().isEmpty(); }, 3000));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("http://127.0.0.1/files/Kamera%201/%C3%B6n.mp4"));
}

TEST_F(DownloadScreen, unreadableTaskList_isShownWithItsReason_andANewOneStartsOnlyWhenAsked)
{
    source->unreadable = QStringLiteral("file is not a database");
    show();
    ASSERT_TRUE(waitUntil([&] { return harness::showsText(view.contentItem(), QStringLiteral("Cannot read the download tasks")); }));
    EXPECT_TRUE(harness::showsText(view.contentItem(), QStringLiteral("file is not a database")));
    // A list that cannot be read must not look like an empty one, or the operator would take the
    // tasks for gone.
    EXPECT_FALSE(harness::showsText(view.contentItem(), QStringLiteral("No download tasks")));
    // A fixed pause gives the page time to replace the list by itself, which the next check would
    // then reveal.
    waitUntil([] { return false; }, 300);
    EXPECT_FALSE(source->unreadable.isEmpty()) << "nothing is replaced before the operator asks";
    if (const QString shots = qEnvironmentVariable("TOLVEX_DOWNLOAD_SHOTS"); !shots.isEmpty())
        view.grabWindow().save(shots + QStringLiteral("/downloads-unreadable.png"));

    ASSERT_TRUE(harness::click(harness::findText(view.contentItem(), QStringLiteral("Start a New Task List"))));
    // The empty-list text now appears because the new list was read and has no tasks; the message
    // with the kept file's path is shown along with it.
    ASSERT_TRUE(waitUntil([&] { return harness::showsText(view.contentItem(), QStringLiteral("No download tasks")); }));
    EXPECT_TRUE(harness::showsText(view.contentItem(),
                                   QStringLiteral("The old task list was kept as /data/download_tasks.sqlite.unreadable-1")));
    if (const QString shots = qEnvironmentVariable("TOLVEX_DOWNLOAD_SHOTS"); !shots.isEmpty())
        view.grabWindow().save(shots + QStringLiteral("/downloads-fresh.png"));
}

TEST_F(DownloadScreen, burnIn_barMovesAcrossItsTrack_andOnceEndedIsFullFromItsStart)
{
    source->records
        = {sampleDownloadTask(1, DownloadStatus::Complete, 1, QStringLiteral("Truck"), 1, MosaicState::Done)};
    // The listener is held until the test ends, so the set of transcoding tasks has a reader even
    // before the page exists.
    const auto keepTranscoding = container->listen(transcodingTaskIdsProvider, [](const auto &) {});
    // Added before show(), so the row is laid out when the burn-in is already under way.
    container->notifier(transcodingTaskIdsProvider).add(QStringLiteral("T1"));
    show();
    ASSERT_TRUE(waitUntil([&] { return cellOf(QStringLiteral("T1"), 4) != nullptr; }));
    // inherits() looks along the C++ base classes, so it finds the progress bar whatever style
    // type QML builds on top of it.
    QQuickItem *bar = harness::findItem(cellOf(QStringLiteral("T1"), 4),
        [](QQuickItem *item) { return item->inherits("QQuickProgressBar"); });
    ASSERT_TRUE(bar);
    const auto *track = bar->property("contentItem").value<QQuickItem *>();
    ASSERT_TRUE(track && !track->childItems().isEmpty());
    // The moving part is the first child of the bar's content item; its x is the animated value
    // followed below.
    QPointer<QQuickItem> fill = track->childItems().first();
    // The burn-in's bar moves across its track, also in a row laid out after it started, and is
    // seen away from the track's start.
    ASSERT_TRUE(waitUntil([&] { return fill->x() > track->width() * 0.3; }, 3000)) << fill->x();
    container->notifier(transcodingTaskIdsProvider).remove(QStringLiteral("T1"));
    ASSERT_TRUE(waitUntil([&] { return harness::showsText(view.contentItem(), QStringLiteral("100%")); }));
    // The full width alone would not be enough: a fill as wide as a 200 pixel track but left at x
    // = 60 by the animation would stick out by 60. Hence both its start and its width are checked.
    EXPECT_EQ(fill->x(), 0);
    EXPECT_EQ(fill->width(), fill->parentItem()->width());
    // Both rectangles are mapped to the scene so that they can be compared in one coordinate
    // system.
    const QRectF trackRect = track->mapRectToScene(QRectF(0, 0, track->width(), track->height()));
    EXPECT_TRUE(trackRect.contains(fill->mapRectToScene(QRectF(0, 0, fill->width(), fill->height()))))
        << "a full bar, inside its track";
}

TEST_F(DownloadScreen, narrowWindow_scrollBarsShowWhileTheTableOverflows_withoutThePointer)
{
    for (int n = 1; n <= 20; ++n)
        source->records.append(
            sampleDownloadTask(n, DownloadStatus::Running, 0.5, QStringLiteral("Truck"), 1));
    show();
    // Large enough for all twenty rows and all columns, so that neither direction overflows at
    // first.
    view.resize(1800, 1400);
    ASSERT_TRUE(waitUntil([&] { return shownTasks().size() == 20; }));
    // The pointer is parked in a corner, since a bar could also show because it is hovered.
    QTest::mouseMove(&view, QPoint(5, 5));
    // Collects the bars anew at each call, by a search whose predicate never accepts an item.
    const auto bars = [&] {
        QList<QQuickItem *> found;
        harness::findItem(view.contentItem(), [&found](QQuickItem *item) {
            if (item->inherits("QQuickScrollBar"))
                found.append(item);
            return false;
        });
        return found;
    };
    // The bar item can exist while nothing is seen of it, so the handle is what counts: it must
    // have a size and be more than half opaque.
    const auto handleShown = [](QQuickItem *bar) {
        const auto *handle = bar->property("contentItem").value<QQuickItem *>();
        return handle && handle->opacity() > 0.5 && handle->width() > 0 && handle->height() > 0;
    };
    ASSERT_EQ(bars().size(), 2);
    // Bars that appeared while the window was being resized get time to fade out before their
    // absence is checked.
    QTest::qWait(900);
    for (QQuickItem *bar : bars())
        EXPECT_FALSE(handleShown(bar)) << "every row and column in view: no bar";

    // The section's room beside the rail in the smallest window.
    view.resize(800 - 72, 500 - 32);
    // At 728 by 468 the table overflows both ways. Each bar is waited for, as layout and fading in
    // take some time, and the message names the direction that failed.
    for (QQuickItem *bar : bars())
        EXPECT_TRUE(waitUntil([&] { return handleShown(bar); }, 2000))
            << (bar->property("orientation").toInt() == Qt::Horizontal ? "horizontal" : "vertical");
    if (const QString shots = qEnvironmentVariable("TOLVEX_DOWNLOAD_SHOTS"); !shots.isEmpty())
        view.grabWindow().save(shots + QStringLiteral("/downloads-narrow.png"));
}
