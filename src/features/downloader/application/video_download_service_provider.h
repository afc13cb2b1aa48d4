#pragma once

#include "core/state/provider.h"
#include "features/downloader/application/video_download_service.h"

#include <memory>

namespace tolvex::downloader {

/// The application documents folder, under which "Downloads" holds the downloaded files.
extern const state::Provider<QString> applicationDocumentsFolderProvider;
/// The download manager with its task database in the application's data folder, for the run.
extern const state::Provider<std::shared_ptr<DownloadManager>> downloadManagerProvider;
/// FFmpeg and FFprobe, for the run.
extern const state::Provider<std::shared_ptr<TranscodingKit>> transcodingKitProvider;
/// The download service, created at start (the root view reads it) and started, for the run.
extern const state::Provider<std::shared_ptr<VideoDownloadService>> videoDownloadServiceProvider;

} // namespace tolvex::downloader
