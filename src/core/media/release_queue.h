#pragma once

#include "core/media/worker_queue.h"

namespace tolvex::media {

/// The worker that runs the blocking teardown of players (render context, then core) in the
/// order it was asked for, so that no view or state holder waits for a player to close. It keeps
/// the normal priority: a teardown takes the locks of the allocator and of the address space that
/// the UI thread needs too, and a low-priority holder would make the UI thread wait the longer.
class ReleaseQueue final : public WorkerQueue
{
};

} // namespace tolvex::media
