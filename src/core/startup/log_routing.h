#pragma once

#include <QString>
#include <QTime>

namespace tolvex::startup {

/// One debug-console line for a log record: "<category>.<LEVEL>: HH:mm:ss.SSS: <message>", with
/// the record's local time. The application's own diagnostics, plain debug records of the
/// default category, are the message alone.
QString logLine(QtMsgType type, const char *category, QTime time, const QString &message);

/// Receives every formatted line.
using LogSink = void (*)(const QString &line);

/// Writes a line and a line feed to standard error, unwrapped.
void writeToDebugConsole(const QString &line);

/// Routes every Qt log record, as one logLine() at the current local time, to sink for the
/// rest of the run.
void installLogRouting(LogSink sink = writeToDebugConsole);

} // namespace tolvex::startup
