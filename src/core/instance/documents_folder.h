#pragma once

#include <QString>

namespace tolvex::instance {

/// The application's documents folder: the user's documents folder joined with the application
/// name (inside the sandbox container on macOS). Holds the instance socket and the downloads.
QString applicationDocumentsFolder();

} // namespace tolvex::instance
