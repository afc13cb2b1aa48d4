#pragma once

// Programs a user could run instead of the application, started together and measured over the
// same window as it: the CPU they use (their own and their ended children's), read from /proc
// while they run, so that the window is exactly the one asked for.
#include "bench_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <unistd.h>

#include <memory>
#include <vector>

namespace tolvex::bench {

/// User and system CPU seconds of the running process pid, its waited-for children included
/// (/proc/<pid>/stat fields 14 to 17); 0 once it is gone.
inline double processCpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // The command name may hold spaces and parentheses: the fields start after the last ')'.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // fields[0] is the state, field 3 of the line; utime is field 14.
    constexpr int kUserTime = 14 - 3;
    if (fields.size() < kUserTime + 4)
        return 0;
    double ticks = 0;
    for (int i = kUserTime; i < kUserTime + 4; ++i)
        ticks += fields[i].toDouble();
    return ticks / double(sysconf(_SC_CLK_TCK));
}

/// The X server of this display, when it is an Xvfb this user may read (0 otherwise): its CPU
/// counts for every program that draws into it.
inline qint64 xServerPid()
{
    const QString display = qEnvironmentVariable("DISPLAY").section(QLatin1Char('.'), 0, 0);
    if (display.isEmpty())
        return 0;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> arguments = cmdline.readAll().split('\0');
        if (!arguments.isEmpty() && arguments.first().endsWith("Xvfb") && arguments.contains(display.toLatin1()))
            return pid;
    }
    return 0;
}

/// CPU cores used over a window: CPU seconds over wall seconds.
struct Cores
{
    double own = 0; ///< the measured programs (or process)
    double xServer = 0; ///< the X server meanwhile
};

/// Reads the CPU of the X server between two points in time.
class XServerClock
{
public:
    XServerClock()
        : m_pid(xServerPid())
        , m_start(processCpuSeconds(m_pid))
    {
    }
    double secondsSinceStart() const { return m_pid ? processCpuSeconds(m_pid) - m_start : 0; }

private:
    qint64 m_pid;
    double m_start;
};

/// One command line of a peer program.
struct PeerCommand
{
    QString program;
    QStringList arguments;
};

/// Starts every command at once in environment, lets them start up for startSeconds, then
/// measures their summed CPU over seconds, and ends them. A command that is not running all
/// through the window makes the answer empty (own 0).
inline Cores peerCores(const std::vector<PeerCommand> &commands, const QProcessEnvironment &environment,
    int startSeconds, int seconds)
{
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const PeerCommand &command : commands) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        process->start(command.program, command.arguments);
        processes.push_back(std::move(process));
    }
    waitMs(startSeconds * 1000);
    const auto summed = [&] {
        double total = 0;
        for (const auto &process : processes)
            total += processCpuSeconds(process->processId());
        return total;
    };
    const auto allRunning = [&] {
        return std::all_of(processes.begin(), processes.end(),
            [](const auto &process) { return process->state() == QProcess::Running; });
    };
    const bool startedAll = allRunning();
    const XServerClock xServer;
    const double before = summed();
    QElapsedTimer elapsed;
    elapsed.start();
    waitMs(seconds * 1000);
    const double used = summed() - before;
    const double wall = double(elapsed.elapsed()) / 1000;
    const double xServerUsed = xServer.secondsSinceStart();
    const bool ranThrough = startedAll && allRunning();
    for (const auto &process : processes) {
        process->terminate();
        if (!process->waitForFinished(10000)) {
            process->kill();
            process->waitForFinished(10000);
        }
    }
    if (!ranThrough)
        return {};
    return {used / wall, xServerUsed / wall};
}

} // namespace tolvex::bench
