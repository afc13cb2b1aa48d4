/*
 * Lists a device's upload tasks for one day and runs the create, stop and delete requests that
 * change those lists. Each request that is sent goes through run(), which sets the controller's
 * state to loading, awaits the service, then stores and signals the outcome. On success it
 * invalidates the list providers of the affected days, and that is how a list learns of a change.
 * The lists and the actions share nothing else than the service and the list keys.
 */
#include "features/replay/application/replay_upload_tasks.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/exceptions/text_exception.h"
#include "core/state/container.h"
#include "core/utils/format.h"
#include "features/replay/application/replay_upload_service.h"
#include "features/replay/domain/wall_clock.h"

namespace tolvex::replay {

namespace {

using Outcome = state::AsyncValue<std::monostate>;

// Only page 1 is asked for, so this is also the most tasks one request asks for.
constexpr qint64 kPageSize = 65535;

// The key is taken by value so that it lives in the coroutine frame, whereas ref is used only
// before the first suspension.
state::Task<UploadTasks> uploadTasks(state::Ref &ref, UploadTaskListKey key)
{
    const auto service = ref.read(replayUploadServiceProvider);
    const hub::ApiVideoHistoryPageQuery query = uploadTaskQuery(key);
    const hub::CommonResultPageResultApiVideoHistoryFileVo page = co_await service->getUploadTasks(query);
    co_return page.data ? page.data->records.value_or(UploadTasks()) : UploadTasks();
}

} // namespace

hub::ApiVideoHistoryPageQuery uploadTaskQuery(const UploadTaskListKey &key)
{
    return hub::ApiVideoHistoryPageQuery{
        .pageSize = kPageSize,
        .pageIndex = 1,
        .deviceIds = key.imei,
        .status = nullptr,
        .startTime = std::nullopt,
        .endTime = std::nullopt,
        .fileStartTime = wallClockText(key.day, QTime(0, 0, 0)),
        .fileEndTime = wallClockText(key.day, QTime(23, 59, 59)),
        .taskId = std::nullopt,
    };
}

// Equal keys lead to the same list, so run() can rebuild a key from day and imei and reach the
// list that a view watches.
const state::Family<state::AsyncProvider<UploadTasks>, UploadTaskListKey> replayUploadTaskListProvider(
    uploadTasks, state::ProviderOptions{.name = QStringLiteral("replayUploadTaskListProvider")});

Outcome ReplayUploadScreenController::build(state::Ref &)
{
    // Starts as data rather than loading, because no action is running yet.
    return Outcome::data({});
}

void ReplayUploadScreenController::createUploadTask(qint64 channelId, QString imei, QDateTime start, QDateTime end,
                                                    std::optional<double> fileSize)
{
    if (!fileSize) {
        // Nothing to send: the service cannot make a task without the size.
        const std::exception_ptr failure
            = std::make_exception_ptr(PlainException(CatalogueText(MessageKey::replayFailedToCreateUpload)));
        setState(state().toFailure(failure));
        emit m_outcomes.actionFailed(UploadAction::create, failure);
        return;
    }
    const auto service = ref().read(replayUploadServiceProvider);
    const hub::ApiVideoUploadCommand command{
        .deviceId = imei,
        .channelId = channelId,
        .startTime = Format::apiStandard(start),
        .endTime = Format::apiStandard(end),
        .fileSize = *fileSize,
    };
    // Captures nothing: the closure ends with this call while the coroutine may still be
    // suspended, so both values are passed as parameters and kept in its frame.
    auto work = [](std::shared_ptr<const ReplayUploadService> service, hub::ApiVideoUploadCommand command) -> state::Task<void> {
        const hub::ApiTaskResultString created = co_await service->createUploadTask(command);
        Q_UNUSED(created);
    };
    // The list query selects by file start, so a segment from 23:50 on 3 May to 00:10 on 4 May
    // refreshes 3 May only.
    launch(run(UploadAction::create, work(service, command), {{start.date(), imei}}));
}

void ReplayUploadScreenController::stopUploadTask(QString imei, QDate taskDay, QString taskId, QDate shownDay)
{
    const auto service = ref().read(replayUploadServiceProvider);
    // Both days may be the same or invalid; run() drops repeats and skips invalid dates.
    launch(run(UploadAction::stop, service->stopUploadTask(taskId), {{taskDay, imei}, {shownDay, imei}}));
}

void ReplayUploadScreenController::deleteUploadTask(QString imei, QDate taskDay, QString taskId, QDate shownDay)
{
    const auto service = ref().read(replayUploadServiceProvider);
    launch(run(UploadAction::remove, service->deleteUploadTask(taskId), {{taskDay, imei}, {shownDay, imei}}));
}

state::Task<void> ReplayUploadScreenController::run(UploadAction action, state::Task<void> work,
                                                     QList<UploadTaskListKey> refreshed)
{
    setState(state().toLoading(state::LoadReason::Refresh));
    std::exception_ptr failure;
    try {
        co_await std::move(work);
    } catch (...) {
        // Kept as a pointer so that the state and the signal below report the same exception,
        // whatever its type.
        failure = std::current_exception();
    }
    if (failure) {
        // The state is set before the signal, here and on success, so a directly connected slot
        // already reads the outcome. A failure leaves the lists as they are.
        setState(state().toFailure(failure));
        emit m_outcomes.actionFailed(action, failure);
        co_return;
    }
    setState(Outcome::data({}));
    emit m_outcomes.actionSucceeded(action);
    // With taskDay and shownDay both 3 May, the second key is found in done and the list is
    // invalidated once.
    QSet<UploadTaskListKey> done;
    for (const UploadTaskListKey &key : refreshed) {
        if (key.day.isValid() && !done.contains(key)) {
            done.insert(key);
            ref().invalidate(replayUploadTaskListProvider(key));
        }
    }
}

const state::NotifierProvider<ReplayUploadScreenController> replayUploadScreenControllerProvider(
    [] { return std::make_unique<ReplayUploadScreenController>(); },
    state::ProviderOptions{.name = QStringLiteral("replayUploadScreenControllerProvider")});

} // namespace tolvex::replay
