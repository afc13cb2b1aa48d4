/*
 * Keeps the download tasks in one SQLite table and turns its rows back into records. The queries
 * find their connection by the instance's own name, so open must have succeeded before a read or
 * write, on the same thread. open first drops an earlier connection; when it has refused an
 * unsound file, setAside moves that file away so that the next open creates a new one.
 */
#include "features/downloader/platform/task_database.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace tolvex::downloader {

namespace {

// The order is a contract: recordOf reads these columns by position and write binds its values in
// the same sequence, so a change here must be made in all three places. validator is absent
// because it has its own reader and writer.
const char *const kColumns
    = "task_id, url, base_directory, directory, filename, task_group, allow_pause, meta_data, "
      "creation_time, status, progress, expected_size, failure, mosaic";

// The query must have selected kColumns and must stand on a row, that is, after next() returned
// true.
TaskRecord recordOf(const QSqlQuery &query)
{
    TaskRecord record;
    record.task.taskId = query.value(0).toString();
    record.task.url = QUrl(query.value(1).toString());
    record.task.baseDirectory = query.value(2).toString();
    record.task.directory = query.value(3).toString();
    record.task.filename = query.value(4).toString();
    record.task.group = query.value(5).toString();
    record.task.allowPause = query.value(6).toBool();
    record.task.metaData = query.value(7).toString();
    record.task.creationTime = QDateTime::fromMSecsSinceEpoch(query.value(8).toLongLong(), Qt::UTC);
    record.status = DownloadStatus(query.value(9).toInt());
    record.progress = query.value(10).toDouble();
    record.expectedFileSize = query.value(11).toLongLong();
    record.failure = query.value(12).toString();
    record.mosaic = MosaicState(query.value(13).toInt());
    return record;
}

} // namespace

// QtSql registers connections by name for the whole process, so the UUID keeps two instances apart
// even on the same path.
TaskDatabase::TaskDatabase(QString path)
    : m_path(std::move(path)),
      m_connection(QStringLiteral("downloads-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{ }

TaskDatabase::~TaskDatabase()
{
    close();
}

// Does nothing when no connection is registered. Passing false fetches the connection without
// reopening it, and that temporary handle is gone before removeDatabase, which warns about handles
// still in use.
void TaskDatabase::close()
{
    if (!QSqlDatabase::contains(m_connection))
        return;
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
}

bool TaskDatabase::open(QString *error)
{
    close();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(m_path);
    if (!db.open()) {
        *error = db.lastError().text();
        return false;
    }
    QSqlQuery query(db);
    // Read before anything is written, so that a damaged file stays as it was found.
    if (!query.exec(QStringLiteral("PRAGMA quick_check")) || !query.next()
        || query.value(0).toString() != QLatin1String("ok")) {
        *error = query.lastError().isValid() ? query.lastError().text() : query.value(0).toString();
        query.finish();
        db.close();
        return false;
    }
    // Ends the check's read first, as SQLite can't switch the journal mode while a statement is
    // still reading.
    query.finish();
    // IF NOT EXISTS leaves a table from an earlier run as it is, so a column added only to this
    // text would not reach existing files.
    for (const char *statement : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL",
             "CREATE TABLE IF NOT EXISTS tasks (task_id TEXT PRIMARY KEY, url TEXT, base_directory TEXT, "
             "directory TEXT, filename TEXT, task_group TEXT, allow_pause INTEGER, meta_data TEXT, "
             "creation_time INTEGER, status INTEGER, progress REAL, expected_size INTEGER, failure TEXT, "
             "mosaic INTEGER, validator TEXT)"}) {
        if (!query.exec(QString::fromLatin1(statement))) {
            *error = query.lastError().text();
            return false;
        }
    }
    return true;
}

std::optional<QString> TaskDatabase::setAside(const QDateTime &now, QString *error)
{
    close();
    const QString stem = m_path + QStringLiteral(".unreadable-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QStringList journals {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};
    // A name counts as taken if a journal of that name exists too, because the journals are
    // renamed along with the main file.
    const auto taken = [&](const QString &name) {
        if (QFileInfo::exists(name))
            return true;
        for (const QString &journal : journals) {
            if (QFileInfo::exists(name + journal))
                return true;
        }
        return false;
    };
    // If stem is taken, stem-2 is tried next, then stem-3, until a name is free.
    QString kept = stem;
    for (int n = 2; taken(kept); ++n)
        kept = stem + QStringLiteral("-%1").arg(n);
    // The journals first: one left behind would be read into the fresh database.
    for (const QString &journal : journals) {
        if (QFileInfo::exists(m_path + journal) && !QFile::rename(m_path + journal, kept + journal)) {
            *error = QStringLiteral("cannot rename %1").arg(m_path + journal);
            return std::nullopt;
        }
    }
    if (QFileInfo::exists(m_path) && !QFile::rename(m_path, kept)) {
        *error = QStringLiteral("cannot rename %1").arg(m_path);
        return std::nullopt;
    }
    return kept;
}

// One statement, so the row changes whole or not at all. Updating in place also keeps the rowid,
// which all and expiredTaskIds use to order tasks created in the same millisecond.
bool TaskDatabase::write(const TaskRecord &record)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    // An upsert keeps the validator column, which only setValidator writes.
    query.prepare(QStringLiteral("INSERT INTO tasks (%1) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?) "
                                 "ON CONFLICT(task_id) DO UPDATE SET url=excluded.url, "
                                 "base_directory=excluded.base_directory, directory=excluded.directory, "
                                 "filename=excluded.filename, task_group=excluded.task_group, "
                                 "allow_pause=excluded.allow_pause, meta_data=excluded.meta_data, "
                                 "creation_time=excluded.creation_time, status=excluded.status, "
                                 "progress=excluded.progress, expected_size=excluded.expected_size, "
                                 "failure=excluded.failure, mosaic=excluded.mosaic")
                      .arg(QLatin1String(kColumns)));
    const DownloadTask &task = record.task;
    for (const QVariant &value : {QVariant(task.taskId), QVariant(task.url.toString(QUrl::FullyEncoded)),
             QVariant(task.baseDirectory), QVariant(task.directory), QVariant(task.filename),
             QVariant(task.group), QVariant(task.allowPause), QVariant(task.metaData),
             QVariant(task.creationTime.toMSecsSinceEpoch()), QVariant(int(record.status)),
             QVariant(record.progress), QVariant(record.expectedFileSize), QVariant(record.failure),
             QVariant(int(record.mosaic))})
        query.addBindValue(value);
    return query.exec();
}

std::optional<QList<TaskRecord>> TaskDatabase::all() const
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!query.exec(QStringLiteral("SELECT %1 FROM tasks ORDER BY creation_time, rowid")
                        .arg(QLatin1String(kColumns))))
        return std::nullopt;
    QList<TaskRecord> records;
    while (query.next())
        records.append(recordOf(query));
    return records;
}

// None stands both for an unknown id and for a failed query.
std::optional<TaskRecord> TaskDatabase::find(const QString &taskId) const
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("SELECT %1 FROM tasks WHERE task_id = ?").arg(QLatin1String(kColumns)));
    query.addBindValue(taskId);
    if (!query.exec() || !query.next())
        return std::nullopt;
    return recordOf(query);
}

// True means that the statement ran, even when no row had this id.
bool TaskDatabase::remove(const QString &taskId)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("DELETE FROM tasks WHERE task_id = ?"));
    query.addBindValue(taskId);
    return query.exec();
}

// Only updates: the row must have been written before, and an unknown id changes nothing yet still
// answers true.
bool TaskDatabase::setValidator(const QString &taskId, const QString &validator)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("UPDATE tasks SET validator = ? WHERE task_id = ?"));
    query.addBindValue(validator);
    query.addBindValue(taskId);
    return query.exec();
}

// Empty for an unknown id, a failed query, or a row whose validator was never set.
QString TaskDatabase::validator(const QString &taskId) const
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("SELECT validator FROM tasks WHERE task_id = ?"));
    query.addBindValue(taskId);
    if (!query.exec() || !query.next())
        return {};
    return query.value(0).toString();
}

// The two limits work independently, and a task's status plays no part. With keep = 2 and rows A,
// B, C from newest to oldest, C is listed at position 2 whatever its age, while A and B are listed
// only if created before the cutoff. A failed query gives an empty list, so nothing counts as
// expired.
QStringList TaskDatabase::expiredTaskIds(const QDateTime &before, int keep) const
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(
        QStringLiteral("SELECT task_id, creation_time FROM tasks ORDER BY creation_time DESC, rowid DESC"));
    QStringList ids;
    if (!query.exec())
        return ids;
    int position = 0;
    while (query.next()) {
        if (position++ >= keep || query.value(1).toLongLong() < before.toMSecsSinceEpoch())
            ids.append(query.value(0).toString());
    }
    return ids;
}

} // namespace tolvex::downloader
