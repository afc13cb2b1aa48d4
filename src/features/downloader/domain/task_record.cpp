#include "features/downloader/domain/task_record.h"

#include <QDir>

namespace tolvex::downloader {

namespace {

bool sameText(const QString &a, const QString &b)
{
    return a.isSharedWith(b) || a == b;
}

bool sameUrl(const QUrl &a, const QUrl &b)
{
    // QUrl offers its shared data only through a non-const accessor; nothing is changed here.
    return const_cast<QUrl &>(a).data_ptr() == const_cast<QUrl &>(b).data_ptr() || a == b;
}

} // namespace

bool DownloadTask::operator==(const DownloadTask &other) const
{
    // A field added to the task must be compared here too.
    static_assert(sizeof(DownloadTask) == 6 * sizeof(QString) + sizeof(QUrl) + sizeof(QDateTime) + sizeof(void *),
                  "DownloadTask changed: compare its new field");
    return allowPause == other.allowPause && creationTime == other.creationTime && sameText(taskId, other.taskId)
        && sameText(metaData, other.metaData) && sameText(filename, other.filename)
        && sameText(directory, other.directory) && sameText(baseDirectory, other.baseDirectory)
        && sameText(group, other.group) && sameUrl(url, other.url);
}

QString DownloadTask::filePath() const
{
    return QDir(QDir(baseDirectory).filePath(directory)).filePath(filename);
}

} // namespace tolvex::downloader
