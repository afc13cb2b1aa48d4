/*
 * Sends Qt's log records to one replaceable sink. installLogRouting() stores the sink and
 * registers route(), which formats each record with logLine() and passes the line on. The sink is
 * a plain global because Qt's message handler is a bare function pointer that carries no state.
 */
#include "core/startup/log_routing.h"

#include <cstdio>
#include <cstring>

namespace tolvex::startup {

namespace {

// Hours, minutes, seconds and milliseconds, each zero-padded: 09:05:07.042.
const QString kTimeFormat = QStringLiteral("HH:mm:ss.zzz");
LogSink routedSink = nullptr;

QLatin1StringView levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return QLatin1StringView("DEBUG");
    case QtInfoMsg:
        return QLatin1StringView("INFO");
    case QtWarningMsg:
        return QLatin1StringView("WARNING");
    case QtCriticalMsg:
        return QLatin1StringView("CRITICAL");
    case QtFatalMsg:
        return QLatin1StringView("FATAL");
    }
    return QLatin1StringView("UNKNOWN");
}

void route(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    routedSink(logLine(type, context.category, QTime::currentTime(), message));
}

} // namespace

QString logLine(QtMsgType type, const char *category, QTime time, const QString &message)
{
    // A null category counts as the default one, which also keeps strcmp() from reading a null
    // pointer.
    const char *name = category ? category : "default";
    // Both conditions are needed: an info record of the default category still becomes
    // "default.INFO: 09:05:07.042: text".
    if (type == QtDebugMsg && std::strcmp(name, "default") == 0)
        return message;
    // The arg() call with several arguments fills all places in one pass, so a "%1" inside the
    // message stays as it is.
    return QStringLiteral("%1.%2: %3: %4")
        .arg(QString::fromUtf8(name), levelName(type), time.toString(kTimeFormat), message);
}

void writeToDebugConsole(const QString &line)
{
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

void installLogRouting(LogSink sink)
{
    // Stored before the handler is registered, since route() calls the sink without a null check;
    // sink must not be null.
    routedSink = sink;
    qInstallMessageHandler(route);
}

} // namespace tolvex::startup
