#pragma once

#include "features/downloader/platform/transcoding_kit.h"

#include <QFile>
#include <QList>

namespace tolvex::testing {

/// A transcoding kit that records the argument lists and answers what the test set, or hands
/// them to a real kit when given one.
class FakeKit final : public downloader::TranscodingKit
{
public:
    explicit FakeKit(downloader::TranscodingKit *real = nullptr) : m_real(real) { }

    QList<QStringList> probes;
    QList<QStringList> encodes;
    downloader::TranscodingResult probeResult {0, QStringLiteral("1920,1080\n")};
    downloader::TranscodingResult encodeResult {0, {}};
    /// Writes the output file (the last argument) as FFmpeg would.
    bool writeOutput = true;

    state::Task<downloader::TranscodingResult> runFfprobe(QStringList arguments) override
    {
        probes.append(arguments);
        if (m_real)
            co_return co_await m_real->runFfprobe(arguments);
        co_return probeResult;
    }
    state::Task<downloader::TranscodingResult> runFfmpeg(QStringList arguments) override
    {
        encodes.append(arguments);
        if (m_real)
            co_return co_await m_real->runFfmpeg(arguments);
        if (writeOutput && encodeResult.succeeded()) {
            QFile output(arguments.last());
            output.open(QIODevice::WriteOnly);
            output.write("encoded");
        }
        co_return encodeResult;
    }

private:
    downloader::TranscodingKit *m_real;
};

} // namespace tolvex::testing
