#pragma once

#include "testhub/flv_file.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <deque>
#include <map>
#include <memory>
#include <optional>

class QProcess;

namespace testhub {

/// What a live stream shows: its channel number and its stream source (0 main, 1 sub).
struct PictureKey
{
    int channel = 0;
    int bitstream = 0;

    /// The key of a stream path (/live/<node>/<imei>_<channel>_<bitstream>.flv), or a key of
    /// channel 0 when the path names none.
    static PictureKey ofPath(const QString &path);
    friend auto operator<=>(const PictureKey &, const PictureKey &) = default;
};

/// The ffmpeg arguments that make the picture of key as a looping FLV on standard output: a test
/// pattern with the channel number, the stream source and its running clock drawn in, 640x360 for
/// the substream and 1280x720 for the main stream, 25 fps, H.264 with a key frame each second, an
/// AAC tone, loopSeconds long.
QStringList pictureArguments(PictureKey key, int loopSeconds);

/// Every live picture, made by the ffmpeg program the first time a stream asks for it (a few at a
/// time, in the background) and kept in memory, so that any number of streams of one channel and
/// source cost one encoding.
class LivePictures : public QObject
{
public:
    explicit LivePictures(QObject *parent = nullptr);
    ~LivePictures() override;

    /// The picture of key, or null while it is made (starting that) or when it could not be.
    const FlvFile *media(PictureKey key);
    /// Whether making key's picture failed for good.
    bool failed(PictureKey key) const;

private:
    struct Entry
    {
        std::unique_ptr<QProcess> process;
        std::optional<FlvFile> media;
        bool failed = false;
    };
    void startNext();
    void finish(PictureKey key);

    std::map<PictureKey, Entry> m_entries;
    std::deque<PictureKey> m_waiting;
    int m_running = 0;
};

} // namespace testhub
