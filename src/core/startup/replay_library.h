#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace tolvex::startup {

/// Loads the replay player's library (libmpv) for the players of the run and checks that it
/// works by starting and ending one player core. Blocks while the library loads: a few hundred
/// shared libraries. Answers an empty text on success, else the failure.
QString initializeReplayPlayerLibrary();

/// The same on a worker thread. done gets the answer on context's thread, and is dropped when
/// context is gone by then.
void initializeReplayPlayerLibrary(QObject *context, std::function<void(const QString &error)> done);

} // namespace tolvex::startup
