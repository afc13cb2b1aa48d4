#pragma once

#include "core/state/notifier.h"

#include <QSet>
#include <QString>

namespace tolvex::downloader {

/// The ids of the tasks whose mosaic burn-in runs now; every change is a new set.
class TranscodingTaskIdsNotifier : public state::Notifier<QSet<QString>>
{
public:
    QSet<QString> build(state::Ref &) override { return {}; }
    void add(const QString &taskId);
    void remove(const QString &taskId);
    bool isTranscoding(const QString &taskId) const { return state().contains(taskId); }
};

/// Kept for the run, so that a burn-in that started while no list was shown is still marked
/// when the list appears.
extern const state::NotifierProvider<TranscodingTaskIdsNotifier> transcodingTaskIdsProvider;

} // namespace tolvex::downloader
