// Start-up time of the application against a bare Qt Quick window program on the same display.
//
// Starts the local test hub on the build's service address, then, alternately, the host program
// (signed out, so that it opens on the sign-in screen) and the bare program, each run from exec
// to the first frame that shows the sign-in screen (the application's tolvex.startup line) or
// the bare window (the bare program's line). --app, given several times, times each of those
// programs in every run; by default they are the application and the floor program, the bare
// program that loads the video player library first: no program that has that library before
// its window can beat it. The bare program and the floor draw with the scene graph and render
// loop the host program chooses, chosen by the host's own code, so that the application is
// compared like for like (goal: at most 1.15 times the floor); a second floor program, on Qt's
// default scene graph for the display (OpenGL, on Mesa's llvmpipe without a graphics card),
// is timed beside it. A warm-up run of each comes first and is not counted. Prints every
// run and the medians with the median of the runs' ratios, then for each program's start-up
// lines (tolvex.startup) the median time from exec to its arrival, which shows where the time
// goes, and the first program against each other one (by default the application against its
// floor).
//
// Run it on an X display with a session bus and an unlocked keyring, as the target
// run_startup_bench does:
//   xvfb-run -a dbus-run-session -- with_unlocked_keyring.sh startup_bench [--runs N]
#include "core/startup/first_frame_probe.h"
#include "env/build_settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

constexpr int kRunTimeoutMs = 30000;

/// The milliseconds from exec at which each start-up line of a run arrived, by the line's step.
using StepTimes = QList<std::pair<QString, double>>;

/// The step of a start-up line, without its own time: "root view compiled" of
/// "tolvex.startup: root view compiled after 512 ms", also after the log routing has put the
/// level and the time of day in front.
std::optional<QString> startupStep(const QString &line)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(tolvex\.startup(?:\.DEBUG: [0-9:.]+)?: (.*?)(?: after \d+ ms)?$)"));
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

/// Milliseconds from the start of program to its first-frame line, or none when it failed;
/// `steps`, when given, receives the arrival of every start-up line until then.
std::optional<double> timeToFirstFrame(const QString &program, StepTimes *steps = nullptr)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tolvex.startup.debug=true"));
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setReadChannel(QProcess::StandardError);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    QByteArray output;
    std::optional<double> elapsed;
    while (!elapsed && clock.elapsed() < kRunTimeoutMs) {
        if (!process.waitForReadyRead(int(kRunTimeoutMs - clock.elapsed())))
            break;
        const double now = double(clock.nsecsElapsed()) / 1e6;
        while (process.canReadLine()) {
            const QByteArray line = process.readLine();
            output += line;
            if (steps) {
                if (const auto step = startupStep(QString::fromUtf8(line).trimmed()))
                    steps->append({*step, now});
            }
            if (line.contains(tolvex::startup::kFirstFrameMessage)) {
                elapsed = now;
                break;
            }
        }
    }
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
    }
    if (!elapsed)
        std::fprintf(stderr, "%s showed no first frame; its output:\n%s\n", qPrintable(program),
                     output.constData());
    return elapsed;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

/// The test hub on the build's service port, ready to answer.
bool startHub(QProcess &hub)
{
    const int port = QUrl(QString::fromLatin1(env::kHubBaseUrl)).port();
    hub.start(QStringLiteral(TOLVEX_TESTHUB_PROGRAM), {QStringLiteral("--port"), QString::number(port)});
    while (hub.waitForReadyRead(10000)) {
        if (hub.readAllStandardOutput().contains("listening"))
            return true;
    }
    std::fprintf(stderr, "the test hub did not start on port %d: %s\n", port,
                 hub.readAllStandardError().constData());
    return false;
}

} // namespace

/// One host program's runs.
struct Timed
{
    QString program;
    QList<double> times;
    /// Against the bare program of the same run.
    QList<double> ratios;
    /// Each start-up line's arrivals over the runs, in the order the lines first came.
    QList<std::pair<QString, QList<double>>> steps;

    void addSteps(const StepTimes &run)
    {
        for (const auto &[step, ms] : run) {
            auto known = std::find_if(steps.begin(), steps.end(), [&name = step](const auto &entry) { return entry.first == name; });
            if (known == steps.end())
                steps.append({step, {ms}});
            else
                known->second.append(ms);
        }
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Measured runs of each program."),
                                        QStringLiteral("N"), QStringLiteral("10"));
    QCommandLineOption appOption(QStringLiteral("app"),
                                 QStringLiteral("A host program to time; given more than once, each is timed in "
                                                "every run, for comparing builds under the same load. By default "
                                                "the application and the floor program."),
                                 QStringLiteral("program"));
    appOption.setDefaultValues({QStringLiteral(TOLVEX_APP_PROGRAM), QStringLiteral(TOLVEX_FLOOR_PROGRAM),
        QStringLiteral(TOLVEX_DEFAULT_SCENE_FLOOR_PROGRAM)});
    parser.addOption(runsOption);
    parser.addOption(appOption);
    parser.process(app);
    const int runs = std::max(1, parser.value(runsOption).toInt());

    QProcess hub;
    if (!startHub(hub))
        return 1;
    const auto stopHub = qScopeGuard([&hub] {
        hub.terminate();
        hub.waitForFinished();
    });

    QList<Timed> apps;
    for (const QString &program : parser.values(appOption))
        apps.append(Timed{program, {}, {}, {}});
    const QString bareProgram = QStringLiteral(TOLVEX_BARE_PROGRAM);
    if (!timeToFirstFrame(bareProgram))
        return 1;
    for (const Timed &timed : apps) {
        if (!timeToFirstFrame(timed.program))
            return 1;
    }

    QList<double> bareTimes;
    std::printf("%4s %10s", "run", "bare ms");
    for (qsizetype index = 0; index < apps.size(); ++index)
        std::printf(" %8s%-2lld %7s", "app ms ", qlonglong(index + 1), "ratio");
    std::printf("\n");
    for (int run = 1; run <= runs; ++run) {
        // Alternating whether the bare program goes first or last cancels a drift of the
        // machine's load over a run.
        std::optional<double> bare;
        if (run % 2)
            bare = timeToFirstFrame(bareProgram);
        QList<std::optional<double>> times;
        for (Timed &timed : apps) {
            StepTimes steps;
            times.append(timeToFirstFrame(timed.program, &steps));
            timed.addSteps(steps);
        }
        if (!(run % 2))
            bare = timeToFirstFrame(bareProgram);
        if (!bare || std::any_of(times.begin(), times.end(), [](const auto &time) { return !time; }))
            return 1;
        bareTimes.append(*bare);
        std::printf("%4d %10.1f", run, *bare);
        for (qsizetype index = 0; index < apps.size(); ++index) {
            apps[index].times.append(*times[index]);
            apps[index].ratios.append(*times[index] / *bare);
            std::printf(" %10.1f %7.2f", *times[index], apps[index].ratios.last());
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    std::printf("median: bare %.1f ms\n", median(bareTimes));
    for (qsizetype index = 0; index < apps.size(); ++index) {
        const Timed &timed = apps[index];
        std::printf("app %lld (%s): %.1f ms, ratio %.2f\n", qlonglong(index + 1), qPrintable(timed.program),
                    median(timed.times), median(timed.ratios));
        if (!timed.steps.isEmpty())
            std::printf("  its start-up lines, median ms from exec (runs with the line):\n");
        for (const auto &[step, times] : timed.steps)
            std::printf("%12.1f  %s (%lld)\n", median(times), qPrintable(step), qlonglong(times.size()));
    }
    // By default app 1 is the application, app 2 its floor and app 3 the floor on Qt's default
    // scene graph, timed in the same runs.
    for (qsizetype index = 1; index < apps.size(); ++index) {
        QList<double> perRun;
        for (qsizetype run = 0; run < apps[0].times.size(); ++run)
            perRun.append(apps[0].times[run] / apps[index].times[run]);
        const double ratio = median(perRun);
        std::printf(
            "app 1 against app %lld: ratio %.2f (median of the runs' ratios)", qlonglong(index + 1), ratio);
        if (apps[index].program == QLatin1String(TOLVEX_FLOOR_PROGRAM))
            std::printf(", the floor on the host's scene graph; goal at most 1.15: %s",
                ratio <= 1.15 ? "met" : "missed");
        else if (apps[index].program == QLatin1String(TOLVEX_DEFAULT_SCENE_FLOOR_PROGRAM))
            std::printf(", the floor on Qt's default scene graph");
        std::printf("\n");
    }
    return 0;
}
