// The downloads section in the application's root view, signed in against a local hub, used
// with the pointer as an operator would: left for another section and come back to, a row menu
// open while the rows move, and the language switched while the section shows.
#include "core/constant/localization/generated/l10n.h"
#include "core/theme/bundled_fonts.h"
#include "features/authentication/application/auth_controller.h"
#include "features/downloader/application/download_manager_controller.h"
#include "features/downloader/application/video_download_service_provider.h"
#include "features/downloader/presentation/download_task_table_model.h"
#include "root_view_harness.h"
#include "src/features/authentication/session_fixture.h"
#include "support/download_task_samples.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QPointer>
#include <QTemporaryDir>

using namespace tolvex;
using namespace tolvex::downloader;
using harness::click;
using harness::findItem;
using harness::findText;
using harness::showsText;
using tolvex::testing::sampleDownloadTask;

namespace {

// Starts the whole application view for each test and signs in, so that a test begins in the
// Monitor section. Tests act through clicks and the task source, and read results from the items
// on screen. The window is declared last and so destroyed first, while the container, the source
// and the hub its items depend on still exist.
class DownloadsFlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(hub.listen(0));
        // The replacements have to be in place before the root view is shown, because its items
        // read the providers from then on.
        tolvex::testing::useLocalHub(*root.container, hub, store);
        root.container->overrideWithValue(
            downloadTaskSourceProvider, std::shared_ptr<DownloadTaskSource>(source));
        root.container->overrideWithValue(applicationDocumentsFolderProvider, documents.path());
        ASSERT_TRUE(harness::showRootView(
            window, root.container, QStringLiteral(TOLVEX_ROOT_VIEW), QSize(1440, 900)));
        ASSERT_TRUE(waitForText("Sign in"));
        // Signs in through the controller instead of typing into the form. The text waited for
        // next belongs to the signed-in view, so tests do not start before that view is up.
        root.container->notifier(auth::authControllerProvider)
            .login(QStringLiteral("demo"), QStringLiteral("demo1234"));
        ASSERT_TRUE(waitForText("Monitor"));
    }
    // The loaded language is shared by the whole process. The test that switches to Turkish would
    // otherwise leave it to later tests, which look for English texts.
    void TearDown() override { S::load(LocaleId {"en", std::nullopt, "US"}); }

    QQuickItem *view() { return window.contentItem(); }
    // Keeps the event loop running while it waits, so bindings, animations and replies go on. It
    // returns as soon as the condition holds, and false after ms without it.
    bool waitFor(const std::function<bool()> &done, int ms = 10'000) { return QTest::qWaitFor(done, ms); }
    bool waitForText(const QString &text)
    {
        return waitFor([&] { return showsText(view(), text); });
    }
    static bool isA(QQuickItem *item, const char *className)
    {
        // The class name of a type defined in QML carries a generated suffix, so only its
        // beginning can be compared. A type whose name merely starts with className matches too.
        return QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String(className));
    }
    QQuickItem *railItem(const QString &label)
    {
        return findItem(view(), [&label](QQuickItem *item) {
            return isA(item, "NavRailItemButton") && item->property("label").toString() == label;
        });
    }
    /// Opens the section of the rail button labelled label.
    void goTo(const QString &label) { ASSERT_TRUE(click(railItem(label))) << label.toStdString(); }
    /// The visible cells of column. The table's pooled cells stay visible items with the task
    /// they showed last, so a cell counts only where the table's model has its task.
    QList<QQuickItem *> cellsOf(int column)
    {
        QList<QQuickItem *> cells;
        // The function always answers false, which keeps the search going through all items
        // instead of ending at the first match; the cells are collected on the way.
        findItem(view(), [&](QQuickItem *item) {
            if (isA(item, "DownloadTaskCell") && item->property("column").toInt() == column)
                cells.append(item);
            return false;
        });
        return cells;
    }
    static const QAbstractItemModel *modelOf(QQuickItem *cell)
    {
        // Two steps lead to the model: the cell's table is the list, and the list's table is the
        // model. A cell that has no list yet gives null.
        const QObject *list = cell->property("table").value<QObject *>();
        return list ? qobject_cast<const QAbstractItemModel *>(list->property("table").value<QObject *>())
                    : nullptr;
    }
    static bool showsItsRow(QQuickItem *cell)
    {
        const QAbstractItemModel *model = modelOf(cell);
        const int row = cell->property("row").toInt();
        // The row is checked against the count first, since a pooled cell can still carry a row
        // the model no longer has. Comparing the ids then rules out a cell whose row now belongs
        // to another task.
        return model && row < model->rowCount()
            && model->index(row, 0).data(DownloadTaskTableModel::TaskIdRole) == cell->property("taskId");
    }
    QQuickItem *cellOf(const QString &taskId, int column)
    {
        for (QQuickItem *cell : cellsOf(column)) {
            if (cell->property("taskId").toString() == taskId && showsItsRow(cell))
                return cell;
        }
        // Null means that no cell currently shows the task, for example because the filter hides
        // it or another section is open.
        return nullptr;
    }
    /// The heading of a column, by its text.
    QQuickItem *heading(const QString &text)
    {
        return findItem(view(), [&text](QQuickItem *item) {
            // Headings are told from other items with the same text by their column property.
            return item->property("display").toString() == text && item->property("column").isValid();
        });
    }
    /// The filter panel's tile labelled label.
    QQuickItem *filterTile(const QString &label)
    {
        return findItem(view(), [&label](QQuickItem *item) {
            // Only items that have a chosen property are considered, so the same label elsewhere
            // in the window is not taken for a tile.
            return item->property("chosen").isValid()
                && item->property("modelData").toMap().value(QStringLiteral("label")).toString() == label;
        });
    }
    /// The index of the chosen filter tile, -1 for none.
    int chosenFilter()
    {
        QQuickItem *tile = findItem(view(), [](QQuickItem *item) {
            return item->property("chosen").isValid() && item->property("modelData").isValid()
                && item->property("chosen").toBool();
        });
        return tile ? tile->property("index").toInt() : -1;
    }
    /// The tasks of the rows shown, top to bottom.
    QStringList shownTasks()
    {
        // The search finds cells in the order of the item tree, which need not be the order on
        // screen. The map sorts them by row number, so its values run from top to bottom.
        QMap<int, QString> byRow;
        for (QQuickItem *cell : cellsOf(0)) {
            if (showsItsRow(cell))
                byRow.insert(cell->property("row").toInt(), cell->property("taskId").toString());
        }
        return byRow.values();
    }
    /// The entry of the open menu showing text; null while no menu shows it.
    QQuickItem *menuItem(const QString &text)
    {
        return findItem(view(), [&text](QQuickItem *item) {
            // This asks for the C++ base class and not for the name of the QML type, so it also
            // finds entries of a type derived from it.
            return item->inherits("QQuickMenuItem") && item->property("text").toString() == text;
        });
    }
    // Opens the menu the way a user does, with a right click in the middle of the task's device
    // cell. "Copy Link" serves as the sign that the menu is open, so this works only while the
    // language is English. Returns false when no cell shows the task.
    bool openMenuOn(const QString &taskId)
    {
        QPointer<QQuickItem> cell = cellOf(taskId, 1);
        if (!cell)
            return false;
        const QPointF middle = cell->mapToScene(QPointF(cell->width() / 2, cell->height() / 2));
        QTest::mouseClick(&window, Qt::RightButton, Qt::NoModifier, middle.toPoint());
        return waitFor([&] { return menuItem(QStringLiteral("Copy Link")) != nullptr; }, 3000);
    }
    QString customerName()
    {
        // The name is the text on the button that opens the user menu; it is empty when the
        // account has none.
        return root.container->read(auth::authControllerProvider).value()->customerName.value_or(QString());
    }

    testhub::TestHub hub;
    std::shared_ptr<auth::MemoryTokenStore> store = std::make_shared<auth::MemoryTokenStore>();
    std::shared_ptr<tolvex::testing::ListedTaskSource> source
        = std::make_shared<tolvex::testing::ListedTaskSource>();
    QTemporaryDir documents;
    harness::RootViewContainer root;
    QQuickView window;
};

using D = DownloadStatus;
using M = MosaicState;

TEST_F(DownloadsFlowTest, leftAndComeBackTo_keepsItsFilterSortAndRows_withoutReadingTheTasksAgain)
{
    // Charlie, Bravo and Delta are complete and Alpha is still running, so the Completed filter
    // leaves three rows: T1, T3 and T4.
    source->records = {sampleDownloadTask(1, D::Complete, 1, QStringLiteral("Charlie"), 1, M::Done),
        sampleDownloadTask(2, D::Running, 0.4, QStringLiteral("Alpha"), 1),
        sampleDownloadTask(3, D::Complete, 1, QStringLiteral("Bravo"), 2, M::Done),
        sampleDownloadTask(4, D::Complete, 1, QStringLiteral("Delta"), 1, M::Done)};
    goTo(QStringLiteral("Downloads"));
    ASSERT_TRUE(waitFor([&] { return shownTasks().size() == 4; }));
    ASSERT_TRUE(click(filterTile(QStringLiteral("Completed"))));
    ASSERT_TRUE(waitFor([&] { return chosenFilter() == 3; })) << chosenFilter();
    ASSERT_TRUE(waitFor([&] { return shownTasks().size() == 3; })) << shownTasks().join(',').toStdString();
    // Device, twice: descending. The header lays its headings out again after a sort, so each
    // is found afresh.
    ASSERT_TRUE(click(heading(QStringLiteral("Device"))));
    ASSERT_TRUE(waitFor([&] {
        // Ascending by device: Bravo is T3, Charlie T1 and Delta T4. The next click on the same
        // heading turns this round.
        return shownTasks() == QStringList({"T3", "T1", "T4"});
    })) << shownTasks().join(',').toStdString();
    ASSERT_TRUE(click(heading(QStringLiteral("Device"))));
    const QStringList sorted {"T4", "T1", "T3"};
    ASSERT_TRUE(waitFor([&] { return shownTasks() == sorted; })) << shownTasks().join(',').toStdString();
    // Taken once the list is on screen, so that a later increase can only come from leaving the
    // section and returning.
    const int reads = source->reads;

    goTo(QStringLiteral("Monitor"));
    // Waits until the rows are really gone, so that the wait after coming back cannot be met by
    // the old ones.
    ASSERT_TRUE(waitFor([&] { return shownTasks().isEmpty(); }));
    // What changes meanwhile is there on coming back, in its place.
    source->write(sampleDownloadTask(2, D::Complete, 1, QStringLiteral("Alpha"), 1, M::Done));
    goTo(QStringLiteral("Downloads"));
    EXPECT_TRUE(waitFor([&] {
        // T2 became complete while the section was hidden, so it now passes the filter. Its device
        // is Alpha, which comes last in descending order.
        return shownTasks() == QStringList({"T4", "T1", "T3", "T2"});
    })) << shownTasks().join(',').toStdString();
    EXPECT_EQ(source->reads, reads) << "the list is kept, not read again";
    EXPECT_EQ(chosenFilter(), 3) << "Completed is still the chosen filter";
}

TEST_F(DownloadsFlowTest, rowMenuWhileTheRowsMove_actsOnItsOwnTaskOrNone)
{
    // Sorted by progress: A (10 %), B (50 %), C (70 %), all running.
    source->records = {sampleDownloadTask(1, D::Running, 0.1, QStringLiteral("A"), 1),
        sampleDownloadTask(2, D::Running, 0.5, QStringLiteral("B"), 1),
        sampleDownloadTask(3, D::Running, 0.7, QStringLiteral("C"), 1)};
    for (const TaskRecord &record : std::as_const(source->records))
        source->write(record);
    goTo(QStringLiteral("Downloads"));
    ASSERT_TRUE(waitFor([&] { return shownTasks().size() == 3; }));
    ASSERT_TRUE(click(heading(QStringLiteral("Progress"))));
    ASSERT_TRUE(waitFor([&] {
        return shownTasks() == QStringList({"T1", "T2", "T3"});
    })) << shownTasks().join(',').toStdString();

    // B's menu is open when B passes C: B's row is now C's, and the menu goes with the row.
    ASSERT_TRUE(openMenuOn(QStringLiteral("T2")));
    // The pointer turns null if the entry is destroyed when the menu closes. Its position is
    // therefore worked out now, while the menu is still open.
    QPointer<QQuickItem> cancel = menuItem(QStringLiteral("Cancel"));
    ASSERT_TRUE(cancel);
    const QPoint cancelAt = cancel->mapToScene(QPointF(cancel->width() / 2, cancel->height() / 2)).toPoint();
    // At 0.9, B passes C at 0.7 and the last two rows change places.
    source->write(sampleDownloadTask(2, D::Running, 0.9, QStringLiteral("B"), 1));
    ASSERT_TRUE(waitFor([&] { return shownTasks() == QStringList({"T1", "T3", "T2"}); }));
    EXPECT_TRUE(waitFor([&] { return menuItem(QStringLiteral("Copy Link")) == nullptr; }, 3000))
        << "the menu of a row that moved is closed";
    // Clicks where Cancel stood. If the menu were still there, or acted on whatever now occupies
    // that row, a cancel would reach the source.
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, cancelAt);
    // Nothing is expected to happen, so there is no condition to wait for; the fixed pause gives a
    // wrong cancel time to arrive.
    QTest::qWait(300);
    EXPECT_TRUE(source->canceled.isEmpty()) << source->canceled.join(',').toStdString();

    // A menu whose row stays acts on its task, even after the task changed under it.
    ASSERT_TRUE(openMenuOn(QStringLiteral("T3")));
    // 0.75 lies between A at 0.1 and B at 0.9, so T3 keeps its row while its data changes, and the
    // menu must stay open on it.
    source->write(sampleDownloadTask(3, D::Running, 0.75, QStringLiteral("C"), 1));
    QTest::qWait(200);
    ASSERT_TRUE(click(menuItem(QStringLiteral("Cancel"))));
    EXPECT_TRUE(waitFor([&] { return source->canceled == QStringList {"T3"}; }, 3000))
        << source->canceled.join(',').toStdString();
    EXPECT_TRUE(waitFor(
        [&] { return showsText(cellOf(QStringLiteral("T3"), 0), QStringLiteral("Canceled")); }, 3000));
}

// No row vanishes: a task that is over stays as it was after Cancel; a burn-in that waits says so
// and shows nothing running.
TEST_F(DownloadsFlowTest, cancelOfAFailedOrNotFoundRow_keepsIt_andAWaitingBurnInClaimsNoWork)
{
    source->records = {sampleDownloadTask(1, D::Failed, -1, QStringLiteral("Alpha"), 1),
        sampleDownloadTask(2, D::NotFound, -3, QStringLiteral("Bravo"), 1),
        sampleDownloadTask(3, D::Complete, 1, QStringLiteral("Charlie"), 1, M::Pending)};
    for (const TaskRecord &record : std::as_const(source->records))
        source->write(record);
    goTo(QStringLiteral("Downloads"));
    ASSERT_TRUE(waitFor([&] { return shownTasks().size() == 3; }));
    // Both statuses offer Cancel although the download is already over, so the request has to
    // reach the source without the row going away.
    for (const QString &taskId : {QStringLiteral("T1"), QStringLiteral("T2")}) {
        SCOPED_TRACE(taskId.toStdString());
        ASSERT_TRUE(openMenuOn(taskId));
        // Clicked once the menu stands where it opens.
        QTest::qWait(200);
        ASSERT_TRUE(click(menuItem(QStringLiteral("Cancel"))));
        ASSERT_TRUE(waitFor([&] { return source->canceled.contains(taskId); }, 3000));
        ASSERT_TRUE(waitFor([&] { return menuItem(QStringLiteral("Copy Link")) == nullptr; }, 3000));
        // Gives a row that is removed late the time to disappear before the rows are counted.
        QTest::qWait(300);
        EXPECT_EQ(shownTasks().size(), 3);
        // A task that was not found carries the same label as a failed one, so one text fits both
        // turns of the loop.
        EXPECT_TRUE(showsText(cellOf(taskId, 0), QStringLiteral("Failed")));
    }

    QQuickItem *waiting = cellOf(QStringLiteral("T3"), 0);
    EXPECT_TRUE(showsText(waiting, QStringLiteral("Waiting for mosaic")));
    EXPECT_FALSE(showsText(view(), QStringLiteral("Transcoding")));
    QQuickItem *progress = cellOf(QStringLiteral("T3"), 4);
    ASSERT_TRUE(progress);
    EXPECT_NE(progress->property("barState").toInt(), 0) << "no moving bar";
    ASSERT_TRUE(openMenuOn(QStringLiteral("T3")));
    EXPECT_TRUE(menuItem(QStringLiteral("Retry Mosaic")));
    EXPECT_FALSE(menuItem(QStringLiteral("Open"))) << "the file is not masked yet";
    QTest::keyClick(&window, Qt::Key_Escape);
}

TEST_F(DownloadsFlowTest, languageSwitchedWhileTheSectionShows_everyTextFollows)
{
    TaskRecord failed = sampleDownloadTask(3, D::Failed, -1, QStringLiteral("Bravo"), 2);
    // A stalled task shows its cause as a notice on the row. This text has to follow the language
    // too, so one task with such a failure is included.
    failed.failure = kStalledFailure;
    source->records = {sampleDownloadTask(1, D::Complete, 1, QStringLiteral("Charlie"), 1, M::Done),
        sampleDownloadTask(2, D::Running, 0.4, QStringLiteral("Alpha"), 1), failed};
    goTo(QStringLiteral("Downloads"));
    ASSERT_TRUE(waitFor([&] { return shownTasks().size() == 3; }));
    ASSERT_TRUE(waitForText(QStringLiteral("Complete")));

    ASSERT_TRUE(click(findText(view(), customerName())));
    ASSERT_TRUE(waitForText(QStringLiteral("User Settings")));
    ASSERT_TRUE(click(findText(view(), QStringLiteral("Language"))));
    ASSERT_TRUE(click(findText(view(), QStringLiteral("Türkçe"))));
    // The dialog's own title in the new language shows that the switch has taken effect.
    ASSERT_TRUE(waitForText(QStringLiteral("Kullanıcı Ayarları")));
    // The button is found by its type, because any text would depend on the language just chosen.
    ASSERT_TRUE(click(findItem(view(), [](QQuickItem *item) { return isA(item, "DialogCloseButton"); })));
    // The dialog has to be gone before the clicks on the list below, which it would otherwise
    // cover.
    ASSERT_TRUE(waitFor([&] { return !showsText(view(), QStringLiteral("Kullanıcı Ayarları")); }));

    // Headings, filters, statuses, the stalled task's notice and the row menu.
    for (const char *turkish : {"İndirmeler", "Tüm Öğeler", "Tamamlanan", "Durum", "Cihaz", "İlerleme",
             "Boyut", "Tamamlandı", "Devam ediyor", "Başarısız", "Sunucu 60 sn boyunca veri göndermedi"})
        EXPECT_TRUE(waitForText(QString::fromUtf8(turkish))) << turkish;
    for (const char *english : {"All Items", "Completed", "Status", "Device", "Progress", "Complete",
             "Running", "Failed", "The server sent nothing for 60 s"})
        EXPECT_FALSE(showsText(view(), QString::fromUtf8(english))) << english;
    // The menu is opened by hand here, because openMenuOn() waits for an English entry that no
    // longer exists.
    QPointer<QQuickItem> cell = cellOf(QStringLiteral("T1"), 1);
    ASSERT_TRUE(cell);
    QTest::mouseClick(&window, Qt::RightButton, Qt::NoModifier,
        cell->mapToScene(QPointF(cell->width() / 2, cell->height() / 2)).toPoint());
    EXPECT_TRUE(waitFor([&] { return menuItem(QString::fromUtf8("Bağlantıyı Kopyala")) != nullptr; }, 3000));
    EXPECT_TRUE(menuItem(QString::fromUtf8("Kaldır")));
    EXPECT_FALSE(menuItem(QStringLiteral("Remove")));
    // Closes the menu, so that the next click goes to the filter tile and is not spent on
    // dismissing the menu.
    QTest::keyClick(&window, Qt::Key_Escape);

    // The empty view of a filter with no task.
    ASSERT_TRUE(click(filterTile(QString::fromUtf8("Duraklatılan"))));
    EXPECT_TRUE(waitForText(QString::fromUtf8("Duraklatılan görev yok")));
    EXPECT_TRUE(showsText(view(), QString::fromUtf8("Başka bir kategoriye geçin")));
}

} // namespace
