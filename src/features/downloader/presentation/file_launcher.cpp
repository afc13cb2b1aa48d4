/*
 * Opens files and folders through the desktop's own handler, and decides from a file's kind,
 * extension and real location whether it may be launched.
 */
#include "features/downloader/presentation/file_launcher.h"

#include "core/state/container.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace tolvex::downloader {

namespace {

class DesktopLauncher final : public FileLauncher
{
public:
    bool open(const QUrl &url) override { return QDesktopServices::openUrl(url); }
};

} // namespace

bool hasVideoExtension(const QString &path)
{
    static const QStringList videoSuffixes{"mp4", "mov", "m4v", "mkv", "avi", "ts", "flv", "3gp"};
    return videoSuffixes.contains(QFileInfo(path).suffix().toLower());
}

bool isLaunchableVideo(const QString &path, const QString &downloadsFolder)
{
    const QFileInfo file(path);
    // isFile() also holds for a link that leads to a file, so links are ruled out separately.
    if (path.isEmpty() || file.isSymLink() || !file.isFile() || !hasVideoExtension(path))
        return false;
    const QString folder = QFileInfo(downloadsFolder).canonicalFilePath();
    const QString canonical = file.canonicalFilePath();
    // The added slash keeps /a/DownloadsOld/x.mp4 from counting as inside /a/Downloads. A folder
    // that does not exist has an empty canonical path, and nothing is launchable then.
    return !folder.isEmpty() && canonical.startsWith(folder + QLatin1Char('/'));
}

const state::Provider<std::shared_ptr<FileLauncher>> fileLauncherProvider(
    [](state::Ref &) -> std::shared_ptr<FileLauncher> { return std::make_shared<DesktopLauncher>(); },
    state::ProviderOptions{.keepForRun = true});

} // namespace tolvex::downloader
