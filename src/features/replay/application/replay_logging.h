/*
 * Declares the replay logging category for each source that includes it.
 */
#pragma once

#include <QLoggingCategory>

namespace tolvex::replay {

Q_DECLARE_LOGGING_CATEGORY(lcReplay)

} // namespace tolvex::replay
