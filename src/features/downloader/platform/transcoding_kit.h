#pragma once

#include "core/state/task.h"

#include <QString>
#include <QStringList>

namespace tolvex::downloader {

/// How one FFmpeg or FFprobe run ended: its return code (0 = success; -1 when it could not start
/// or crashed) and what it printed on standard output.
struct TranscodingResult
{
    int returnCode = -1;
    QString output;
    bool succeeded() const { return returnCode == 0; }
};

/// Runs FFmpeg and FFprobe argument lists to their end, off the UI thread.
class TranscodingKit
{
public:
    virtual ~TranscodingKit() = default;
    virtual state::Task<TranscodingResult> runFfprobe(QStringList arguments) = 0;
    virtual state::Task<TranscodingResult> runFfmpeg(QStringList arguments) = 0;
};

} // namespace tolvex::downloader
