#pragma once

#include "core/media/worker_queue.h"

namespace tolvex::media {

/// The worker that runs the blocking teardown of players (render context, then core) in the
/// order it was asked for, so that no view or state holder waits for a player to close. It runs
/// in the background: a teardown is never urgent.
class ReleaseQueue final : public WorkerQueue
{
public:
    ReleaseQueue()
        : WorkerQueue(Priority::Background)
    {
    }
};

} // namespace tolvex::media
