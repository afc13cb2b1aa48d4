#pragma once

#include <QString>

namespace tolvex::startup {

/// Prepares the replay player's library (libmpv) for the players of the run and checks that it
/// works by creating and destroying one player. Answers an empty text on success, else the
/// failure.
QString initializeReplayPlayerLibrary();

} // namespace tolvex::startup
