#pragma once

#include "features/downloader/domain/task_record.h"

#include <QSqlDatabase>

#include <optional>

namespace tolvex::downloader {

/// The download manager's SQLite database: one row per task. A QtSql connection belongs to the
/// thread that opened it, so the worker opens, uses and closes it. In WAL mode every write is
/// committed before the caller reports it, and survives the end of the process at any moment.
class TaskDatabase
{
public:
    explicit TaskDatabase(QString path);
    ~TaskDatabase();
    TaskDatabase(const TaskDatabase &) = delete;
    TaskDatabase &operator=(const TaskDatabase &) = delete;

    /// Opens the database, after checking that the file holds a sound one; an unsound file is
    /// left as it is and *error says why.
    bool open(QString *error);
    /// Closes the database and renames its files (with the journal beside it) to a name of their
    /// own beside them, never over another file; answers that name, or none and *error.
    std::optional<QString> setAside(const QDateTime &now, QString *error);
    /// Inserts the record or replaces the one of its task id, atomically.
    bool write(const TaskRecord &record);
    /// Every record, oldest first; none when the read fails.
    std::optional<QList<TaskRecord>> all() const;
    std::optional<TaskRecord> find(const QString &taskId) const;
    bool remove(const QString &taskId);
    /// The server's validator (ETag or Last-Modified) of a paused task's partial file.
    bool setValidator(const QString &taskId, const QString &validator);
    QString validator(const QString &taskId) const;
    /// Ids of the tasks created before `before`, and of all beyond the `keep` newest.
    QStringList expiredTaskIds(const QDateTime &before, int keep) const;

private:
    void close();

    QString m_path;
    QString m_connection;
};

} // namespace tolvex::downloader
