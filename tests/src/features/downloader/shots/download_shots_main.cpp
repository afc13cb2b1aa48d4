// Draws the download list in every state, the download confirmation and the mosaic editor in
// one language and saves each as a picture, for looking at them: not a test, not shipped.
//   tolvex_download_shots <folder> <locale, e.g. en-US>
#include "core/constant/localization/generated/l10n.h"
#include "core/state/view_model.h"
#include "core/theme/bundled_fonts.h"
#include "features/devices/application/device_records.h"
#include "features/devices/application/device_selection.h"
#include "features/downloader/application/download_manager_controller.h"
#include "features/downloader/application/transcoding_task_ids.h"
#include "features/mosaic/domain/device_mosaic_config.h"
#include "support/download_task_samples.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>

using namespace tolvex;
using namespace tolvex::downloader;

namespace {

// Returns whether the picture was written, so a caller can count a failed save. The view must
// already be showing its scene, because whatever is in the window after the wait is what gets
// grabbed.
bool shoot(QQuickView &view, const QString &file)
{
    // main never calls exec() on the application, so this local loop is what lets timers, posted
    // events and rendering run. Grabbing without it would miss whatever loads or animates after
    // the source is set. The 1200 ms are a fixed wait, not a signal that the screen is ready.
    QEventLoop wait;
    QTimer::singleShot(1200, &wait, &QEventLoop::quit);
    wait.exec();
    return view.grabWindow().save(file);
}

} // namespace

// Shows one screen after another in a single view, with sample data put in place of the real
// sources, and returns the number of failures: one for each screen that did not load and one for
// each picture that was not saved. 0 means that all pictures exist.
int main(int argc, char **argv)
{
    // The application object comes first: registering fonts needs it, and it takes Qt's own
    // options out of argc, so the count checked next covers only the folder and the locale.
    QGuiApplication app(argc, argv);
    if (argc < 3)
        return 1;
    registerBundledFonts();
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QString locale = QString::fromLocal8Bit(argv[2]);
    // The texts are loaded before any screen is created, so that the first picture is already in
    // the language asked for.
    S::load(QLocale(locale));

    using testing::sampleDownloadTask;
    auto source = std::make_shared<testing::ListedTaskSource>();
    // Between them the records cover the running, waiting, finished and failed looks of a row, and
    // the finished ones also differ in their mosaic state. The name with an img tag shows whether
    // a device name is drawn as plain text or read as markup.
    source->records = {
        sampleDownloadTask(1, DownloadStatus::Running, 0.63, QStringLiteral("Truck 34 ABC 101"), 1),
        sampleDownloadTask(2, DownloadStatus::Enqueued, 0, QStringLiteral("Van <img src=x>"), 2),
        sampleDownloadTask(3, DownloadStatus::Paused, 0.424, QStringLiteral("Bus 16"), 3),
        sampleDownloadTask(4, DownloadStatus::Complete, 1, QStringLiteral("Truck 34 ABC 101"), 1, MosaicState::Done),
        sampleDownloadTask(5, DownloadStatus::Complete, 1, QStringLiteral("Tanker 41"), 2, MosaicState::Pending),
        sampleDownloadTask(6, DownloadStatus::Complete, 1, QStringLiteral("Tanker 41"), 4, MosaicState::Failed),
        sampleDownloadTask(7, DownloadStatus::Failed, -1, QStringLiteral("Bus 16"), 1),
        sampleDownloadTask(8, DownloadStatus::NotFound, -3, QStringLiteral("Van 7"), 2),
        sampleDownloadTask(9, DownloadStatus::Canceled, -2, QStringLiteral("Van 7"), 3),
        sampleDownloadTask(10, DownloadStatus::WaitingToRetry, -4, QStringLiteral("Minibus 3"), 1),
    };
    auto container = std::make_shared<state::Container>();
    // The override is in place before anything reads the provider, so the list only ever sees the
    // sample records. The container shares ownership of source, and main keeps its own pointer to
    // empty the list later.
    container->overrideWithValue(downloadTaskSourceProvider, std::shared_ptr<DownloadTaskSource>(source));
    using ExpandInfo = std::optional<hub::ApiDeviceExpandConfigVo>;
    // A filled block in the mosaic: columns 10 to 29 and rows 4 to 13, so 20 x 10 = 200 cells are
    // set.
    mosaic::MosaicGrid grid = mosaic::MosaicGrid::empty(1).copy();
    for (int y = 4; y < 14; ++y)
        for (int x = 10; x < 30; ++x)
            grid.setCell(x, y, true);
    // Each encoded value becomes one byte, and the bytes travel as Base64 text in channelMosaic
    // below.
    QByteArray bytes;
    for (int value : mosaic::DeviceMosaicConfig(QStringLiteral("D"), {grid}).encode())
        bytes.append(char(value));
    container->overrideWith(devices::deviceExpandInfoProvider,
                            state::Family<state::AsyncProvider<ExpandInfo>, QString>(
                                [text = bytes.toBase64().toStdString()](state::Ref &, QString imei) -> state::Task<ExpandInfo> {
                                    // Any IMEI gets the same mosaic; only the id follows the
                                    // request.
                                    hub::ApiDeviceExpandConfigVo info;
                                    info.id = imei;
                                    info.channelMosaic = text;
                                    co_return info;
                                }));
    // The listener does nothing; holding its handle until main ends keeps the selection below in
    // use through all the pictures.
    const auto keepSelection = container->listen(devices::globalDeviceSelectedControllerProvider, [](const auto &) {});
    container->notifier(devices::globalDeviceSelectedControllerProvider).select(1, QStringLiteral("862030000041123"));
    // One burn-in runs now.
    const auto keepTranscoding = container->listen(transcodingTaskIdsProvider, [](const auto &) {});
    container->notifier(transcodingTaskIdsProvider).add(QStringLiteral("T4"));

    QQuickView view;
    // The import path and the container belong to the engine, so both are set before the first
    // setSource creates a screen that may need them.
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    state::installContainer(*view.engine(), container);
    // The root item follows the window, so each later view.resize sets the size at which the next
    // screen is laid out.
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1280, 720);
    view.setColor(QColor(40, 40, 40));

    int failures = 0;
    // Replaces the screen in the view. The initial properties go in before setSource because they
    // are applied while the root object is created. A screen that does not load counts as a
    // failure, and the run goes on to the next picture.
    const auto show = [&](const char *qml, const QVariantMap &properties) {
        view.setInitialProperties(properties);
        view.setSource(QUrl(QString::fromLatin1(qml)));
        if (view.status() != QQuickView::Ready)
            ++failures;
        view.show();
    };
    show("qrc:/qt/qml/Tolvex/Features/Downloader/presentation/DownloadTaskListScreen.qml", {});
    failures += !shoot(view, folder.filePath(locale + QStringLiteral("-downloads-all.png")));
    for (int filter : {1, 2, 3, 4}) {
        // The model is looked up by what it offers: a direct child of the root with a property
        // called filter. If several have one, the last wins; the first child found is only the
        // starting value.
        QObject *model = view.rootObject()->findChild<QObject *>(QString(), Qt::FindDirectChildrenOnly);
        for (QObject *child : view.rootObject()->children())
            if (child->property("filter").isValid())
                model = child;
        model->setProperty("filter", filter);
        failures += !shoot(view, folder.filePath(locale + QStringLiteral("-downloads-filter%1.png").arg(filter)));
    }
    // Emptying the list does not tell the controller anything. Invalidating it makes it read the
    // source again, so that the picture shows the empty state and not the ten earlier records.
    source->records.clear();
    show("qrc:/qt/qml/Tolvex/Features/Downloader/presentation/DownloadTaskListScreen.qml", {});
    container->invalidate(downloadManagerControllerProvider);
    failures += !shoot(view, folder.filePath(locale + QStringLiteral("-downloads-empty.png")));

    // The dialog takes its recording from the route's extra value, so the map stands in for a
    // navigation. The times span 15 minutes 30 seconds.
    QVariantMap file{{"deviceId", "862030000041123"}, {"channelId", 1}, {"fileStartTime", "2026-03-07 10:10:00"},
                     {"fileEndTime", "2026-03-07 10:25:30"}, {"fileSize", 48.2}};
    view.resize(480, 220);
    show("qrc:/qt/qml/Tolvex/Features/Downloader/presentation/DownloadTaskCreateConfirmDialog.qml",
         {{"routeState", QVariantMap{{"extra", file}}}});
    failures += !shoot(view, folder.filePath(locale + QStringLiteral("-download-confirm.png")));

    view.resize(720, 560);
    show("qrc:/qt/qml/Tolvex/Features/MosaicEditor/MediaMosaicSettingsScreen.qml", {});
    failures += !shoot(view, folder.filePath(locale + QStringLiteral("-mosaic-editor.png")));
    return failures;
}
