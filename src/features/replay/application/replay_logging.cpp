/*
 * Defines the one logging category that the replay sources share.
 */
#include "features/replay/application/replay_logging.h"

namespace tolvex::replay {

Q_LOGGING_CATEGORY(lcReplay, "tolvex.replay")

} // namespace tolvex::replay
