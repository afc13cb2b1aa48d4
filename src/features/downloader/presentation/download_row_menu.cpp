/*
 * Holds the one task an open row menu acts on and lets go of it once the menu is used, gone or out
 * of place. openOn takes task, row and menu together, offers reads the flags live from the table,
 * and choose sends the task out. All changes of the held state go through hold, which also
 * notifies.
 */
#include "features/downloader/presentation/download_row_menu.h"

namespace tolvex::downloader {

DownloadRowMenu::DownloadRowMenu(const DownloadTaskTableModel &table, QObject *parent)
    : QObject(parent), m_table(table)
{
    connect(&table, &DownloadTaskTableModel::rowsPlaced, this, &DownloadRowMenu::followRows);
    connect(&table, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex &from, const QModelIndex &to) {
            if (!m_taskId.isEmpty() && from.row() <= m_row && m_row <= to.row())
                emit actionsChanged();
        });
}

bool DownloadRowMenu::offers(bool DownloadRow::*flag) const
{
    const DownloadTaskTableModel::RowPtr row = m_taskId.isEmpty() ? nullptr : m_table.rowAt(m_row);
    return row && (*row).*flag;
}

void DownloadRowMenu::openOn(const QString &taskId, QObject *shownMenu)
{
    const int row = m_table.rowOf(taskId);
    if (row < 0 || !shownMenu) {
        hold({}, -1, nullptr);
        return;
    }
    hold(taskId, row, shownMenu);
    // A menu closed by a tap outside it, or by another menu shown, is destroyed right after.
    connect(shownMenu, &QObject::destroyed, this, [this] {
        // The QPointer is already null when its own object reports destroyed; if it is set,
        // another menu has taken over and must stay held.
        if (!m_shown)
            hold({}, -1, nullptr);
    });
}

void DownloadRowMenu::choose(Action action)
{
    const QString taskId = m_taskId;
    if (taskId.isEmpty())
        return;
    // Released before the signal, so a slot that removes the row or opens another menu does not
    // meet the old task here.
    hold({}, -1, nullptr);
    emit chosen(taskId, action);
}

void DownloadRowMenu::followRows()
{
    if (m_taskId.isEmpty() || m_table.rowOf(m_taskId) == m_row)
        return;
    // hold clears m_shown, so the pointer is copied first to have something left to close.
    const QPointer<QObject> shown = m_shown;
    hold({}, -1, nullptr);
    if (shown)
        QMetaObject::invokeMethod(shown, "close");
}

void DownloadRowMenu::hold(QString taskId, int row, QObject *shownMenu)
{
    if (m_shown && m_shown != shownMenu)
        m_shown->disconnect(this);
    m_shown = shownMenu;
    m_row = row;
    // Same task, perhaps a new row or menu: taskId has not changed, but the flags may have.
    if (taskId == m_taskId) {
        emit actionsChanged();
        return;
    }
    m_taskId = std::move(taskId);
    emit taskChanged();
    emit actionsChanged();
}

} // namespace tolvex::downloader
