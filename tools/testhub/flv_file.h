#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace testhub {

/// One tag of an FLV file: its type (8 audio, 9 video, 18 script data), time and body.
struct FlvTag
{
    quint8 type = 0;
    quint32 timestampMs = 0;
    QByteArray body;

    bool isKeyFrame() const;
    /// A codec set-up tag (AVC or AAC sequence header) or the script data: sent to every client
    /// before its first media tag.
    bool isHeader() const;
    /// The tag in file form, its previous-tag-size field included, at time timestampMs.
    QByteArray encode(quint32 timestampMs) const;
};

/// An FLV file split into its header tags and its media tags, for serving as a looping stream.
struct FlvFile
{
    QByteArray fileHeader; ///< the 9-byte header and the first previous-tag-size field
    QList<FlvTag> headers;
    QList<FlvTag> media; ///< in file order, the first one a key frame
    quint32 loopMs = 0; ///< the time after which the media tags start again: the pictures' length

    /// Nothing when the data is not an FLV file with a key frame.
    static std::optional<FlvFile> parse(const QByteArray &data);
};

} // namespace testhub
