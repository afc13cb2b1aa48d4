#pragma once

#include <QStringList>

namespace tolvex::map {

/// Whether Qt WebEngine would end the whole process at its start: on Linux it refuses to run as
/// root with its sandbox on, and exits. The sandbox stays on (running web content without it is
/// a security choice this application does not make for the operator), so the map does not start.
/// `effectiveUserId`, `environment` ("NAME=value" entries) and `arguments` are the process's.
bool webEngineRefusesToStart(
    unsigned effectiveUserId, const QStringList &environment, const QStringList &arguments);

/// The same for this process.
bool webEngineRefusesToStart();

} // namespace tolvex::map
