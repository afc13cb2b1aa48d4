#pragma once

#include "features/downloader/presentation/download_task_table_model.h"

#include <QPointer>

namespace tolvex::downloader {

/// The download table's row menu that is open now, if any: the task it was opened on and the row
/// that task had then. The menu stands where its row was, so it is closed as soon as its task
/// leaves the table or takes another row (a sort, a filter, a task above it going away). Its
/// items are what the task offers now, and a chosen item leaves with the task held here: a
/// delegate the table hands on to another row never changes what the menu acts on.
class DownloadRowMenu : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the download table's view model")
    /// The task the open menu acts on; empty while no menu is open.
    Q_PROPERTY(QString taskId READ taskId NOTIFY taskChanged)
    Q_PROPERTY(bool canOpen READ canOpen NOTIFY actionsChanged)
    Q_PROPERTY(bool canShowInFolder READ canShowInFolder NOTIFY actionsChanged)
    Q_PROPERTY(bool canPause READ canPause NOTIFY actionsChanged)
    Q_PROPERTY(bool canResume READ canResume NOTIFY actionsChanged)
    Q_PROPERTY(bool canRetryMosaic READ canRetryMosaic NOTIFY actionsChanged)
    Q_PROPERTY(bool canCancel READ canCancel NOTIFY actionsChanged)
    Q_PROPERTY(bool canRemove READ canRemove NOTIFY actionsChanged)

public:
    enum Action { Open, ShowInFolder, Pause, Resume, RetryMosaic, Cancel, CopyLink, Remove };
    Q_ENUM(Action)

    explicit DownloadRowMenu(const DownloadTaskTableModel &table, QObject *parent = nullptr);

    QString taskId() const { return m_taskId; }
    bool canOpen() const { return offers(&DownloadRow::canOpen); }
    bool canShowInFolder() const { return offers(&DownloadRow::canShowInFolder); }
    bool canPause() const { return offers(&DownloadRow::canPause); }
    bool canResume() const { return offers(&DownloadRow::canResume); }
    bool canRetryMosaic() const { return offers(&DownloadRow::canRetryMosaic); }
    bool canCancel() const { return offers(&DownloadRow::canCancel); }
    bool canRemove() const { return offers(&DownloadRow::canRemove); }

    /// shownMenu (an object with a close() method) was shown for taskId's row; the menu shown
    /// before it is forgotten. A task the table does not show holds nothing.
    Q_INVOKABLE void openOn(const QString &taskId, QObject *shownMenu);
    /// The item of action was chosen in the open menu: it goes out (chosen) with the held task,
    /// and the menu holds nothing more.
    Q_INVOKABLE void choose(tolvex::downloader::DownloadRowMenu::Action action);

signals:
    void taskChanged();
    void actionsChanged();
    void chosen(const QString &taskId, tolvex::downloader::DownloadRowMenu::Action action);

private:
    bool offers(bool DownloadRow::*flag) const;
    /// The table's rows changed: a held task no longer in its row closes its menu.
    void followRows();
    void hold(QString taskId, int row, QObject *shownMenu);

    const DownloadTaskTableModel &m_table;
    QString m_taskId;
    int m_row = -1;
    /// The menu shown for the held task; when it goes, nothing is held.
    QPointer<QObject> m_shown;
};

} // namespace tolvex::downloader
