#pragma once

#include "core/state/provider.h"

#include <QString>
#include <QUrl>

#include <memory>

namespace tolvex::downloader {

/// Opens a file with its default application and a folder in the file manager.
class FileLauncher
{
public:
    virtual ~FileLauncher() = default;
    /// False when the system could not open it.
    virtual bool open(const QUrl &url) = 0;
};

/// The desktop's launcher unless a test puts a fake in its place.
extern const state::Provider<std::shared_ptr<FileLauncher>> fileLauncherProvider;

/// Whether path ends in the extension of a video (mp4, mov, m4v, mkv, avi, ts, flv, 3gp).
bool hasVideoExtension(const QString &path);

/// Whether path may be launched: a regular file (not a link) inside downloadsFolder whose
/// extension is one of a video (mp4, mov, m4v, mkv, avi, ts, flv, 3gp). Anything else could run
/// as a program or script when opened by the system.
bool isLaunchableVideo(const QString &path, const QString &downloadsFolder);

} // namespace tolvex::downloader
