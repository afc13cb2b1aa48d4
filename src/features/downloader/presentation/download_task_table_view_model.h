#pragma once

#include "core/state/view_model.h"
#include "features/downloader/presentation/download_row_menu.h"
#include "features/downloader/presentation/download_task_table_model.h"

#include <QHash>
#include <QSet>

namespace tolvex::downloader {

/// The download list: the task map and the running burn-ins turned into rows, the chosen
/// filter with the count of each filter, and the actions of the rows' menus. Every action names
/// its task by id, never by its place, since rows move under an open menu as tasks change, sort
/// and leave the filter. Open and a row click launch only a finished video inside Downloads; a
/// file or folder the system cannot open is said on its row.
///
/// A change of one task changes its row alone: a progress step moves the bar and, when the
/// percentage changes, its text; a new status rebuilds that row. The whole list is built again
/// only on the first read and when a change of the map was missed (a paused watch).
class DownloadTaskTableViewModel : public tolvex::state::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    /// DownloadFilter as a number: 0 all, 1 running, 2 paused, 3 completed, 4 incomplete.
    Q_PROPERTY(int filter READ filter WRITE setFilter NOTIFY filterChanged)
    /// The number of tasks of each filter, in filter order.
    Q_PROPERTY(QList<int> counts READ counts NOTIFY countsChanged)
    Q_PROPERTY(tolvex::downloader::DownloadTaskTableModel *table READ table CONSTANT)
    /// The row menu open now; its items act through the view model's actions below.
    Q_PROPERTY(tolvex::downloader::DownloadRowMenu *menu READ menu CONSTANT)
    /// The chosen filter covers no task.
    Q_PROPERTY(bool empty READ empty NOTIFY rowsChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY emptyTextChanged)
    Q_PROPERTY(QString emptySubtitle READ emptySubtitle NOTIFY emptyTextChanged)
    /// Why the tasks cannot be read; empty while they can.
    Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)
    /// Where the unreadable task list was kept after a new one was started; empty otherwise.
    Q_PROPERTY(QString keptAside READ keptAside NOTIFY keptAsideChanged)

public:
    explicit DownloadTaskTableViewModel(QObject *parent = nullptr);

    int filter() const { return int(m_filter); }
    void setFilter(int filter);
    QList<int> counts() const { return m_counts; }
    DownloadTaskTableModel *table() { return &m_table; }
    DownloadRowMenu *menu() { return &m_menu; }
    bool empty() const { return m_table.rowCount() == 0; }
    QString emptyTitle() const;
    QString emptySubtitle() const;
    QString failure() const { return m_failure; }
    QString keptAside() const;

    Q_INVOKABLE void open(const QString &taskId);
    Q_INVOKABLE void showInFolder(const QString &taskId);
    Q_INVOKABLE void pause(const QString &taskId);
    Q_INVOKABLE void resume(const QString &taskId);
    Q_INVOKABLE void cancel(const QString &taskId);
    Q_INVOKABLE void copyLink(const QString &taskId);
    Q_INVOKABLE void remove(const QString &taskId);
    /// Burns the mosaic in again after it failed.
    Q_INVOKABLE void retryMosaic(const QString &taskId);
    /// A click on the row: opens the file as Open does, when Open is offered.
    Q_INVOKABLE void activate(const QString &taskId);
    /// After the tasks could not be read: keeps the old task list aside and starts a new one.
    Q_INVOKABLE void startAfresh();

signals:
    void filterChanged();
    void emptyTextChanged();
    void countsChanged();
    void rowsChanged();
    void failureChanged();
    void keptAsideChanged();

protected:
    void setUp() override;

private:
    using Row = std::shared_ptr<DownloadRow>;
    void follow(const state::AsyncValue<DownloadTaskMap> &tasks);
    void setFailure(QString failure);
    void showAll(const DownloadTaskMap &tasks);
    void showTask(const DownloadTaskMap &tasks);
    /// Builds the row of task again, after a change of more than its progress.
    void restyle(const Row &row, const DownloadTaskState &task);
    void showRows();
    void count(DownloadStatus status, int delta);
    void setCounts(const QList<int> &counts);
    /// The task's row, or null.
    Row rowOf(const QString &taskId) const;
    std::optional<DownloadTask> taskOf(const QString &taskId);
    /// Sets what the task's row says of its latest Open or Show in File Manager.
    void setRefusal(const Row &row, LaunchRefusal refusal);
    /// Every text in the language the operator switched to: the rows where they are, the
    /// headings and the empty view.
    void reword();
    QString downloadsFolder();
    void act(const QString &taskId, DownloadRowMenu::Action action);

    DownloadTaskTableModel m_table;
    DownloadRowMenu m_menu{m_table};
    DownloadFilter m_filter = DownloadFilter::All;
    QSet<QString> m_transcoding;
    /// Every task's row, by task id; the table shows those of the filter.
    QHash<QString, Row> m_rows;
    /// The revision of the task map the rows show.
    std::optional<quint64> m_seen;
    QList<int> m_counts = QList<int>(kDownloadFilterCount, 0);
    QString m_failure;
    /// Where the unreadable task list was kept; empty while none was.
    QString m_keptAsidePath;
};

} // namespace tolvex::downloader
