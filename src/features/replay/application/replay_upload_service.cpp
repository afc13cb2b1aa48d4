/*
 * Creates, lists, stops and deletes upload tasks through the hub client, one request per call, and
 * throws a PlainException when the service refuses. Create and list hand back the answer's body,
 * so they require succeeded(); stop and delete return nothing and use accepted(), which also takes
 * an answer without a body.
 */
#include "features/replay/application/replay_upload_service.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/exceptions/text_exception.h"
#include "core/state/container.h"
#include "core/state/errors.h"
#include "features/initialization/iot_hub_provider.h"

namespace tolvex::replay {

namespace {

/// The failure of an operation: its own text and what the service said, when it said anything.
template<class T> PlainException refusal(QStringView textKey, const hub::HubAnswer<T> &answer)
{
    // Both a missing body and a body without msg leave said empty.
    const QString said = answer.body ? answer.body->msg.value_or(QString()) : QString();
    return PlainException(CatalogueText(textKey).followedBy(said));
}

/// Stop and delete: a 2xx status, and a body, when there is one, that does not refuse.
template<class T>
bool accepted(const hub::HubAnswer<T> &answer)
{
    // A 204 without a body passes, as does a 200 with code 0; a 200 with code 5 is refused, and so
    // is a 500 whatever its body says.
    return answer.raw.isSuccessStatus() && (!answer.body || answer.body->code == 0);
}

} // namespace

// The command is taken by value, so the coroutine has its own copy and the caller's may go while
// the request is under way.
state::Task<hub::ApiTaskResultString> ReplayUploadService::createUploadTask(hub::ApiVideoUploadCommand command) const
{
    const auto api = m_client();
    const auto answer = co_await api->v2OpenapiVideoHistoryUploadPost(command);
    if (!answer.succeeded())
        throw refusal(MessageKey::replayFailedToCreateUpload, answer);
    // Dereferenced without a test of its own: succeeded() above has to rule out a missing body.
    co_return *answer.body;
}

state::Task<hub::CommonResultPageResultApiVideoHistoryFileVo>
ReplayUploadService::getUploadTasks(hub::ApiVideoHistoryPageQuery query) const
{
    const auto api = m_client();
    const auto answer = co_await api->v2OpenapiVideoHistoryUploadTaskPost(query);
    if (!answer.succeeded())
        throw refusal(MessageKey::replayFailedToFetchUpload, answer);
    co_return *answer.body;
}

state::Task<void> ReplayUploadService::stopUploadTask(QString taskId) const
{
    const auto api = m_client();
    const hub::ApiVideoUploadStopCommand command{.uploadId = taskId};
    const auto answer = co_await api->v2OpenapiVideoHistoryUploadStopPost(command);
    if (!accepted(answer))
        throw refusal(MessageKey::replayFailedToStopUpload, answer);
}

state::Task<void> ReplayUploadService::deleteUploadTask(QString taskId) const
{
    const auto api = m_client();
    const hub::ApiVideoHistoryDeleteCommand command{.id = taskId};
    const auto answer = co_await api->v2OpenapiVideoHistoryTaskDeletePost(command);
    if (!accepted(answer))
        throw refusal(MessageKey::replayFailedToDeleteUpload, answer);
}

const state::Provider<std::shared_ptr<const ReplayUploadService>> replayUploadServiceProvider(
    [](state::Ref &ref) {
        // The service keeps a plain pointer to the container, so it must not be called once the
        // container is gone. The client is looked up inside the lambda, at each call, so making
        // the service does not yet need it and a later call gets the provider's current one.
        state::Container *container = &ref.container();
        return std::make_shared<const ReplayUploadService>(
            [container] { return container->read(initialization::iotHubProvider); });
    },
    state::ProviderOptions{.name = QStringLiteral("replayUploadServiceProvider"), .keepForRun = true});

} // namespace tolvex::replay
