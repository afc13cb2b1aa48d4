#include "features/downloader/platform/process_transcoding_kit.h"

#include "features/downloader/platform/worker_reply.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace tolvex::downloader {

namespace {

constexpr int kPollMs = 100;

/// The given path, else the program shipped beside the executable (the macOS bundle carries its
/// own, signed for the sandbox), else the one on PATH.
QString absoluteProgram(const QString &given, const QString &name)
{
    if (!given.isEmpty())
        return given;
    const QString shipped = QStandardPaths::findExecutable(name, {QCoreApplication::applicationDirPath()});
    return shipped.isEmpty() ? QStandardPaths::findExecutable(name) : shipped;
}

TranscodingResult runToEnd(const QString &program, const QStringList &arguments)
{
    if (program.isEmpty())
        return {};
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // FFmpeg's log on standard error can be long; nobody reads it, and a full pipe would stall it.
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_LINUX
    // A run never outlives the application: an orphaned FFmpeg would go on writing its output.
    // An application killed before the child asked for the signal has already left it an
    // orphan, which the signal no longer reaches.
    const pid_t application = ::getpid();
    process.setChildProcessModifier([application] {
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != application)
            ::_exit(127);
    });
#endif
    process.start(program, arguments);
    if (!process.waitForStarted())
        return {};
    QByteArray output;
    while (!process.waitForFinished(kPollMs)) {
        output += process.readAllStandardOutput();
        if (QThread::currentThread()->isInterruptionRequested()) {
            process.kill();
            process.waitForFinished();
            return {};
        }
    }
    output += process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit)
        return {-1, QString::fromUtf8(output)};
    return {process.exitCode(), QString::fromUtf8(output)};
}

} // namespace

ProcessTranscodingKit::ProcessTranscodingKit(QString ffmpegPath, QString ffprobePath)
    : m_ffmpeg(absoluteProgram(ffmpegPath, QStringLiteral("ffmpeg"))),
      m_ffprobe(absoluteProgram(ffprobePath, QStringLiteral("ffprobe"))),
      m_worker(std::make_unique<QObject>())
{
    m_thread.setObjectName(QStringLiteral("transcoding"));
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

ProcessTranscodingKit::~ProcessTranscodingKit()
{
    m_thread.requestInterruption();
    m_thread.quit();
    m_thread.wait();
}

state::Task<TranscodingResult> ProcessTranscodingKit::runFfprobe(QStringList arguments)
{
    return run(m_ffprobe, std::move(arguments));
}

state::Task<TranscodingResult> ProcessTranscodingKit::runFfmpeg(QStringList arguments)
{
    return run(m_ffmpeg, std::move(arguments));
}

namespace {

state::Task<TranscodingResult> awaitRun(WorkerReply<TranscodingResult> reply)
{
    co_return co_await std::move(reply);
}

} // namespace

state::Task<TranscodingResult> ProcessTranscodingKit::run(QString program, QStringList arguments)
{
    return awaitRun(WorkerReply<TranscodingResult>::run(
        m_worker.get(), &m_context, [program, arguments] { return runToEnd(program, arguments); }));
}

} // namespace tolvex::downloader
