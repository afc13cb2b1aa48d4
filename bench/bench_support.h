#pragma once

// What the player benchmarks share: waiting on the event loop, the test hub, CPU time and
// medians.
#include "core/startup/replay_library.h"

#include <QEventLoop>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace tolvex::bench {

/// Runs the event loop (idle between events, so that the measured CPU is the players') until
/// done holds or ms passed, testing done every pollMs.
inline bool waitFor(const std::function<bool()> &done, int ms, int pollMs = 5)
{
    QEventLoop loop;
    QTimer poll;
    QElapsedTimer elapsed;
    elapsed.start();
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || elapsed.elapsed() >= ms)
            loop.quit();
    });
    poll.start(pollMs);
    if (!done())
        loop.exec();
    return done();
}

inline void waitMs(int ms)
{
    waitFor([] { return false; }, ms);
}

/// Loads the player library and starts the test hub program on a free port: the hub's origin
/// ("http://127.0.0.1:<port>"), or empty after saying on stderr what failed.
inline QString startPlayersAndTestHub(QProcess &hub, const char *program)
{
    if (const QString failure = tolvex::startup::initializeReplayPlayerLibrary(); !failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return {};
    }
    hub.start(QString::fromLocal8Bit(program), {QStringLiteral("--port"), QStringLiteral("0")});
    if (!waitFor([&] { return hub.canReadLine(); }, 60000)) {
        std::fprintf(stderr, "the test hub did not start\n");
        return {};
    }
    return QString::fromUtf8(hub.readLine()).trimmed().section(QLatin1Char(' '), -1);
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// User and system CPU seconds of RUSAGE_SELF or RUSAGE_CHILDREN (children once they have ended).
inline double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

inline double residentMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    static const QRegularExpression rss(QStringLiteral("VmRSS:\\s+(\\d+) kB"));
    const auto match = rss.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toDouble() / 1024 : 0;
}

/// The share of the machine's processor time that its hypervisor gave to other guests since
/// this was made (the steal column of /proc/stat): on a shared virtual machine it can reach half
/// of it, and a figure measured meanwhile tells the neighbours' load more than the program's.
class StolenTime
{
public:
    StolenTime()
        : m_start(read())
    {
    }
    double shareSinceStart() const
    {
        const Ticks now = read();
        const double total = double(now.total - m_start.total);
        return total > 0 ? double(now.stolen - m_start.stolen) / total : 0;
    }

private:
    struct Ticks
    {
        unsigned long long total = 0;
        unsigned long long stolen = 0;
    };
    static Ticks read()
    {
        QFile stat(QStringLiteral("/proc/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            return {};
        // cpu user nice system idle iowait irq softirq steal ...
        const QList<QByteArray> fields = stat.readLine().simplified().split(' ');
        Ticks ticks;
        for (qsizetype i = 1; i < fields.size() && i <= 8; ++i)
            ticks.total += fields[i].toULongLong();
        if (fields.size() > 8)
            ticks.stolen = fields[8].toULongLong();
        return ticks;
    }

    Ticks m_start;
};

struct DecodeUsage
{
    double cpuSeconds = 0; ///< over a window of the given seconds
    double memoryMiB = 0; ///< resident, summed
};

/// One bare `ffmpeg -threads 1 -i <address> -an -f null -` per address at once, for seconds
/// after a start-up of a few seconds: their summed CPU over that window and their memory. Video
/// only, as the muted players decode no sound.
inline DecodeUsage bareDecodes(const QStringList &addresses, int seconds)
{
    constexpr int kStartSeconds = 4;
    std::vector<std::unique_ptr<QProcess>> decoders;
    for (const QString &address : addresses) {
        auto ffmpeg = std::make_unique<QProcess>();
        ffmpeg->start(QStringLiteral("ffmpeg"),
            QStringList {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-threads"),
                QStringLiteral("1"), QStringLiteral("-i"), address, QStringLiteral("-an"),
                QStringLiteral("-t"), QString::number(seconds + kStartSeconds), QStringLiteral("-f"),
                QStringLiteral("null"), QStringLiteral("-")});
        decoders.push_back(std::move(ffmpeg));
    }
    waitMs(3000);
    double memory = 0;
    for (auto &ffmpeg : decoders)
        memory += residentMiB(ffmpeg->processId());
    const double childrenBefore = cpuSeconds(RUSAGE_CHILDREN);
    for (auto &ffmpeg : decoders)
        ffmpeg->waitForFinished(120000);
    // Children's time is only counted once they have ended: scale the whole run to the window.
    const double total = cpuSeconds(RUSAGE_CHILDREN) - childrenBefore;
    return {total * seconds / (seconds + kStartSeconds), memory};
}

} // namespace tolvex::bench
