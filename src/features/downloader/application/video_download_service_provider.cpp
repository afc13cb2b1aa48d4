/*
 * Builds the download service and what it needs as providers kept for the run. Reading the
 * service's provider reads those of the manager, the transcoding kit and the documents folder,
 * passes storedChannelMosaic in as the mosaic loader and starts the service before handing it out.
 */
#include "features/downloader/application/video_download_service_provider.h"

#include "core/instance/documents_folder.h"
#include "core/state/container.h"
#include "features/downloader/application/fleet_links.h"
#include "features/downloader/platform/process_transcoding_kit.h"

#include <QDir>
#include <QStandardPaths>

namespace tolvex::downloader {

namespace {

const state::ProviderOptions kForRun {.keepForRun = true};

} // namespace

const state::Provider<QString> applicationDocumentsFolderProvider(
    [](state::Ref &) { return instance::applicationDocumentsFolder(); }, kForRun);

const state::Provider<std::shared_ptr<DownloadManager>> downloadManagerProvider(
    [](state::Ref &) {
        const QDir data(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
        return std::make_shared<DownloadManager>(
            DownloadManagerOptions {.databasePath = data.filePath(QStringLiteral("download_tasks.sqlite"))});
    },
    kForRun);

const state::Provider<std::shared_ptr<TranscodingKit>> transcodingKitProvider(
    [](state::Ref &) -> std::shared_ptr<TranscodingKit> { return std::make_shared<ProcessTranscodingKit>(); },
    kForRun);

const state::Provider<std::shared_ptr<VideoDownloadService>> videoDownloadServiceProvider(
    [](state::Ref &ref) {
        // The loader is called long after this function has returned, so it captures the container
        // and not ref.
        state::Container &container = ref.container();
        auto service = std::make_shared<VideoDownloadService>(
            container, ref.read(downloadManagerProvider), ref.read(transcodingKitProvider),
            [&container](QString deviceId) { return storedChannelMosaic(container, std::move(deviceId)); },
            ref.read(applicationDocumentsFolderProvider));
        // Started here, so that a reader gets a service already started; its start-up work can go
        // on after this call returns.
        service->start();
        return service;
    },
    kForRun);

} // namespace tolvex::downloader
