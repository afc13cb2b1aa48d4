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
#ifdef Q_OS_MACOS
#include <csignal>
#include <sys/event.h>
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

#ifdef Q_OS_MACOS
/// In the child, before it becomes the program: macOS has no parent-death signal, so a
/// watchdog forked here waits (kqueue) for the end of the application or of the program, and
/// kills the program when the application went first. Only system calls run between the fork
/// and the exec, as a multithreaded parent requires.
void watchApplication(pid_t application)
{
    const pid_t program = ::getpid();
    const pid_t watchdog = ::fork();
    if (watchdog < 0)
        ::_exit(127);
    if (watchdog > 0) {
        if (::getppid() != application)
            ::_exit(127);
        return;
    }
    // Holds none of the program's descriptors: QProcess knows the program started when the
    // start pipe closes, and reads its output to the end.
    for (int fd = 0, open = ::getdtablesize(); fd < open; ++fd)
        ::close(fd);
    const int queue = ::kqueue();
    struct kevent watched[2];
    EV_SET(&watched[0], uintptr_t(application), EVFILT_PROC, EV_ADD | EV_ONESHOT, NOTE_EXIT, 0, nullptr);
    EV_SET(&watched[1], uintptr_t(program), EVFILT_PROC, EV_ADD | EV_ONESHOT, NOTE_EXIT, 0, nullptr);
    // A failed watch (the application already gone) ends the program as its end would.
    if (queue < 0 || ::kevent(queue, watched, 2, nullptr, 0, nullptr) != 0) {
        ::kill(program, SIGKILL);
        ::_exit(0);
    }
    struct kevent ended;
    while (::kevent(queue, nullptr, 0, &ended, 1, nullptr) != 1) { }
    if (pid_t(ended.ident) == application)
        ::kill(program, SIGKILL);
    ::_exit(0);
}
#endif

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
#elif defined(Q_OS_MACOS)
    const pid_t application = ::getpid();
    process.setChildProcessModifier([application] { watchApplication(application); });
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
