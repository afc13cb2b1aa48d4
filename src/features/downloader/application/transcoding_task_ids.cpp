/*
 * Keeps the set of running burn-ins: each change copies the current set, edits the copy and hands
 * it to setState, so a set already given out stays unchanged.
 */
#include "features/downloader/application/transcoding_task_ids.h"

namespace tolvex::downloader {

void TranscodingTaskIdsNotifier::add(const QString &taskId)
{
    QSet<QString> next = state();
    next.insert(taskId);
    setState(std::move(next));
}

void TranscodingTaskIdsNotifier::remove(const QString &taskId)
{
    QSet<QString> next = state();
    next.remove(taskId);
    setState(std::move(next));
}

const state::NotifierProvider<TranscodingTaskIdsNotifier> transcodingTaskIdsProvider(
    state::ProviderOptions {.keepForRun = true});

} // namespace tolvex::downloader
