#include "core/startup/replay_library.h"

#include "core/media/mpv_library.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>

#include <clocale>
#include <memory>

namespace tolvex::startup {

namespace {

/// libmpv refuses to create players unless numbers are formatted the C way, and the Qt
/// application object has switched the process to the user's locale. The locale is the
/// process's: set it on the calling thread, before any worker can read it.
void useCNumbers()
{
    std::setlocale(LC_NUMERIC, "C");
}

QString loadAndCheck()
{
    const media::MpvLibrary &library = media::MpvLibrary::instance();
    const media::MpvFunctions *mpv = library.functions();
    if (!mpv)
        return library.errorString();
    mpv_handle *player = mpv->create();
    if (!player)
        return QStringLiteral("the replay player library cannot create a player");
    // The check needs the core alone: no configuration files, key bindings or terminal, and
    // none of the scripts (on-screen controls, statistics, console, profiles) that would start a
    // Lua thread of their own while the window is being prepared.
    for (const char *option : {"config", "load-scripts", "ytdl", "input-default-bindings", "terminal", "osc",
             "load-stats-overlay", "load-osd-console", "load-auto-profiles"})
        mpv->setOptionString(player, option, "no");
    const int status = mpv->initialize(player);
    mpv->terminateDestroy(player);
    if (status < 0)
        return QStringLiteral("the replay player library failed to start: %1")
            .arg(QString::fromUtf8(mpv->errorString(status)));
    return {};
}

} // namespace

QString initializeReplayPlayerLibrary()
{
    useCNumbers();
    return loadAndCheck();
}

void initializeReplayPlayerLibrary(QObject *context, std::function<void(const QString &error)> done)
{
    useCNumbers();
    auto promise = std::make_shared<QPromise<QString>>();
    // The watcher dies with context, and with it the answer.
    auto *watcher = new QFutureWatcher<QString>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, done = std::move(done)] {
        done(watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(promise->future());
    QThreadPool::globalInstance()->start([promise] {
        promise->start();
        promise->addResult(loadAndCheck());
        promise->finish();
    });
}

} // namespace tolvex::startup
