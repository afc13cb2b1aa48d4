#pragma once

#include "features/downloader/platform/transcoding_kit.h"

#include <QObject>
#include <QThread>

#include <memory>

namespace tolvex::downloader {

/// The transcoding kit on the system's `ffmpeg` and `ffprobe` programs: each run is a QProcess
/// with the argument list as given (no shell), in one worker thread, so runs never overlap.
/// Destroying the kit kills a run in progress.
class ProcessTranscodingKit final : public TranscodingKit
{
public:
    /// Absolute paths of the programs; empty: beside the executable, else on PATH.
    explicit ProcessTranscodingKit(QString ffmpegPath = {}, QString ffprobePath = {});
    ~ProcessTranscodingKit() override;

    state::Task<TranscodingResult> runFfprobe(QStringList arguments) override;
    state::Task<TranscodingResult> runFfmpeg(QStringList arguments) override;

private:
    state::Task<TranscodingResult> run(QString program, QStringList arguments);

    QString m_ffmpeg;
    QString m_ffprobe;
    QThread m_thread;
    std::unique_ptr<QObject> m_worker;
    QObject m_context;
};

} // namespace tolvex::downloader
