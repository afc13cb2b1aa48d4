#include "features/downloader/domain/task_record.h"

#include <QDir>

namespace tolvex::downloader {

QString DownloadTask::filePath() const
{
    return QDir(QDir(baseDirectory).filePath(directory)).filePath(filename);
}

} // namespace tolvex::downloader
