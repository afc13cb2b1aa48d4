#pragma once

#include "core/state/provider.h"
#include "core/state/task.h"
#include "tolvex/hub/client/vir_ide_vodiduv.h"

#include <functional>
#include <memory>

namespace tolvex::replay {

/// The four upload-task operations of the service. A refused call throws a PlainException with
/// the operation's localized failure text, followed by ": " and the service's `msg` when it sent
/// one; a failed request (HubTransportError) propagates unchanged.
///
/// Creating and listing succeed on a 2xx status with a body whose `code` is 0: the service
/// answers a repeated request (the same parameters within 10 s) with status 200 and `code` 1,
/// which must not read as a created task or an empty day. Stopping and deleting succeed on a
/// 2xx status with no body or `code` 0.
class ReplayUploadService
{
public:
    using Client = std::function<std::shared_ptr<hub::VirIdeVodiduv>()>;

    /// client is asked for the service client at each call.
    explicit ReplayUploadService(Client client)
        : m_client(std::move(client))
    {
    }

    state::Task<hub::ApiTaskResultString> createUploadTask(hub::ApiVideoUploadCommand command) const;
    state::Task<hub::CommonResultPageResultApiVideoHistoryFileVo> getUploadTasks(hub::ApiVideoHistoryPageQuery query) const;
    state::Task<void> stopUploadTask(QString taskId) const;
    state::Task<void> deleteUploadTask(QString taskId) const;

private:
    Client m_client;
};

/// The one upload service, kept for the run.
extern const state::Provider<std::shared_ptr<const ReplayUploadService>> replayUploadServiceProvider;

} // namespace tolvex::replay
