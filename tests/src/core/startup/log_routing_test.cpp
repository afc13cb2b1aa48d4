/*
 * Checks how log records become text and how they reach the sink. The first test feeds logLine
 * fixed levels, categories and one fixed time and compares whole lines; the second installs the
 * routing, logs through Qt's own macros and inspects what arrived in routedLines.
 */
#include "core/startup/log_routing.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>

namespace {

using tolvex::startup::logLine;

struct LineCase
{
    QtMsgType type;
    const char *category;
    const char *message;
    const char *expected;
};

TEST(LogRouting, logLine_everyLevel_formatsCategoryLevelTimeMessage)
{
    // Single-digit parts and 42 milliseconds show the zero padding: 09:05:07.042.
    const QTime time(9, 5, 7, 42);
    const LineCase cases[] = {
        {QtDebugMsg, "tolvex.instance", "fine detail", "tolvex.instance.DEBUG: 09:05:07.042: fine detail"},
        {QtInfoMsg, "qt.network.ssl", "info", "qt.network.ssl.INFO: 09:05:07.042: info"},
        {QtWarningMsg, "tolvex.hub", "slow", "tolvex.hub.WARNING: 09:05:07.042: slow"},
        {QtCriticalMsg, "tolvex.hub", "down", "tolvex.hub.CRITICAL: 09:05:07.042: down"},
        {QtFatalMsg, "tolvex.hub", "gone", "tolvex.hub.FATAL: 09:05:07.042: gone"},
        // The application's own diagnostics stay plain.
        {QtDebugMsg, "default", "Second instance launched with args: []",
            "Second instance launched with args: []"},
        {QtWarningMsg, "default", "careful", "default.WARNING: 09:05:07.042: careful"},
        {QtDebugMsg, nullptr, "plain", "plain"},
        // Percent signs and line breaks in a message are kept as they are: one line per record.
        {QtWarningMsg, "tolvex.update", "50% %1 a\nb", "tolvex.update.WARNING: 09:05:07.042: 50% %1 a\nb"},
    };
    for (const LineCase &c : cases) {
        EXPECT_EQ(logLine(c.type, c.category, time, QString::fromUtf8(c.message)).toStdString(), c.expected);
    }
}

// Filled by collect, a plain function that needs a list it can reach without a capture.
QStringList routedLines;

void collect(const QString &line)
{
    routedLines.append(line);
}

Q_LOGGING_CATEGORY(lcProbe, "tolvex.probe")

TEST(LogRouting, installLogRouting_recordsOfAnyCategory_reachSinkOneLineEach)
{
    tolvex::startup::installLogRouting(collect);
    qCDebug(lcProbe) << "finest";
    qWarning("library warning");
    qDebug() << "own diagnostic";
    // Puts Qt's default handler back before the assertions, so that a failing one cannot leave
    // collect installed for later tests.
    qInstallMessageHandler(nullptr);

    // Fatal, because the checks below index into the list.
    ASSERT_EQ(routedLines.size(), 3);
    // The real time stands between category and message, so only the two ends of the line can be
    // compared.
    EXPECT_TRUE(routedLines[0].startsWith(QLatin1String("tolvex.probe.DEBUG: ")))
        << qPrintable(routedLines[0]);
    EXPECT_TRUE(routedLines[0].endsWith(QLatin1String(": finest")));
    EXPECT_TRUE(routedLines[1].startsWith(QLatin1String("default.WARNING: ")));
    // qDebug without a category logs under "default", and at debug level that gives the bare
    // message.
    EXPECT_EQ(routedLines[2], QStringLiteral("own diagnostic"));
}

} // namespace
