/*
 * Holds the download list as a loading, failed or ready task map and passes the user's actions to
 * the download source. build() subscribes to the record stream and launches init(), which replaces
 * the loading state with the tasks read or an error. From then on handleDatabaseUpdate() puts each
 * record into the map. Starting, pausing, resuming and retrying leave the map alone, so their
 * effects show only through records; cancelling and deleting also take entries out here.
 */
#include "features/downloader/application/download_manager_controller.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/exceptions/text_exception.h"
#include "core/state/container.h"
#include "features/downloader/application/video_download_service_provider.h"

namespace tolvex::downloader {

namespace {

state::Task<void> discard(state::Task<bool> action)
{
    co_await std::move(action);
}

// Both parameters are taken by value, so the coroutine owns them while it waits; a reference could
// outlive the caller's object.
state::Task<void> reportTo(state::Task<bool> action, std::function<void(bool)> onAnswer)
{
    const bool answer = co_await std::move(action);
    onAnswer(answer);
}

} // namespace

state::AsyncValue<DownloadTaskMap> DownloadManagerController::build(state::Ref &ref)
{
    auto source = ref.read(downloadTaskSourceProvider);
    m_early.clear();
    // Replacing the context destroys the one from an earlier build, and with it that build's
    // subscription, so records are not handled twice.
    m_context = std::make_unique<QObject>();
    source->subscribeRecords(
        m_context.get(), [this](const TaskRecord &record) { handleDatabaseUpdate(record); });
    launch(init(std::move(source)));
    return state::AsyncValue<DownloadTaskMap>::loading();
}

state::Task<void> DownloadManagerController::init(std::shared_ptr<DownloadTaskSource> source)
{
    std::optional<QList<TaskRecord>> records;
    std::exception_ptr error;
    try {
        records = co_await source->getAllTasks();
    } catch (...) {
        error = std::current_exception();
    }
    // A thrown error keeps its own reason, and a missing list gets the general unreadable message.
    // An empty list is neither: it goes on to become an empty, ready map.
    if (!records) {
        setState(state().toFailure(
            error ? error
                  : std::make_exception_ptr(LocalizedException(CatalogueText(MessageKey::downloadTasksUnreadable)))));
        co_return;
    }
    DownloadTaskMap tasks;
    for (const TaskRecord &record : *records)
        tasks.insert(record);
    // Laid over the snapshot, so the streamed record wins where both have a task: progress 0.4 in
    // the snapshot and 0.45 in m_early leaves 0.45.
    for (const TaskRecord &early : std::as_const(m_early))
        tasks.insert(early);
    m_early.clear();
    setState(state::AsyncValue<DownloadTaskMap>::data(std::move(tasks)));
}

void DownloadManagerController::startDownload(hub::ApiVideoHistoryFileVo fileVo, QString deviceName,
                                              QString channelName, std::function<void(bool)> onStarted)
{
    auto started = source()->startDownload(std::move(fileVo), std::move(deviceName), std::move(channelName));
    launch(onStarted ? reportTo(std::move(started), std::move(onStarted)) : discard(std::move(started)));
}

void DownloadManagerController::pauseDownload(DownloadTask task)
{
    launch(discard(source()->pauseDownload(std::move(task))));
}

void DownloadManagerController::resumeDownload(DownloadTask task)
{
    launch(discard(source()->resumeDownload(std::move(task))));
}

void DownloadManagerController::cancelDownload(QString taskId)
{
    // Taken off before the manager hears of it: the canceled record it writes, whether before
    // or after its answer, then always brings the task back with that status. A task that is
    // already over gets no such record, so it stays as it is.
    if (state().isData() && state().value().value(taskId).record.cancelable())
        removeTaskFromState(taskId);
    launch(discard(source()->cancelDownload(std::move(taskId))));
}

void DownloadManagerController::deleteCompletedTask(QString taskId)
{
    launch(removeAfter(source()->deleteTask(taskId), taskId));
}

void DownloadManagerController::startAfresh(std::function<void(std::optional<QString>)> onKept)
{
    launch(restart(std::move(onKept)));
}

state::Task<void> DownloadManagerController::restart(std::function<void(std::optional<QString>)> onKept)
{
    auto tasks = source();
    const std::optional<QString> kept = co_await tasks->startAfresh();
    if (kept) {
        // Records gathered before the switch must not be laid over the tasks of the new database.
        m_early.clear();
        // Leaving the data state sends records to m_early again until init() has read the new
        // tasks. If no file was set aside, the state stays as it was.
        setState(state::AsyncValue<DownloadTaskMap>::loading());
        co_await init(std::move(tasks));
    }
    // Called after init() has finished, so the callback finds the list already read or failed.
    if (onKept)
        onKept(kept);
}

void DownloadManagerController::retryMosaic(QString taskId)
{
    launch(discard(source()->retryMosaic(std::move(taskId))));
}

state::Task<void> DownloadManagerController::removeAfter(state::Task<bool> action, QString taskId)
{
    // The entry goes only after the source has answered; if the action throws, the entry stays.
    co_await std::move(action);
    removeTaskFromState(taskId);
}

void DownloadManagerController::handleDatabaseUpdate(const TaskRecord &record)
{
    // Without a ready map the record waits in m_early. The hash is keyed by task id, so a later
    // record for the same task replaces the earlier one.
    if (!state().isData()) {
        m_early.insert(record.task.taskId, record);
        return;
    }
    // Changes the held map instead of setting a new one, so its revisions stay linked and a
    // watcher can update the one changed task.
    updateState([&](state::AsyncValue<DownloadTaskMap> &tasks) { tasks.valueToChange().insert(record); });
}

void DownloadManagerController::removeTaskFromState(const QString &taskId)
{
    // An unknown task returns before updateState(), so no state update is made for a removal that
    // changes nothing.
    if (!state().isData() || !state().value().contains(taskId))
        return;
    updateState([&](state::AsyncValue<DownloadTaskMap> &tasks) { tasks.valueToChange().remove(taskId); });
}

// Read through ref() for each action; restart() keeps its own shared pointer, which holds the
// source alive across its waits.
std::shared_ptr<DownloadTaskSource> DownloadManagerController::source()
{
    return ref().read(downloadTaskSourceProvider);
}

const state::Provider<std::shared_ptr<DownloadTaskSource>> downloadTaskSourceProvider(
    [](state::Ref &ref) -> std::shared_ptr<DownloadTaskSource> {
        return ref.read(videoDownloadServiceProvider);
    },
    state::ProviderOptions {.keepForRun = true});

const state::NotifierProvider<DownloadManagerController> downloadManagerControllerProvider;

} // namespace tolvex::downloader
