#include "testhub/flv_file.h"

namespace testhub {

namespace {

constexpr quint8 kAudio = 8;
constexpr quint8 kVideo = 9;
constexpr quint8 kScript = 18;
constexpr int kTagHeaderSize = 11;

quint32 bigEndian(const QByteArray &data, qsizetype at, int bytes)
{
    quint32 value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | quint8(data[at + i]);
    return value;
}

void appendBigEndian(QByteArray &data, quint32 value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        data.append(char((value >> (8 * i)) & 0xff));
}

} // namespace

bool FlvTag::isKeyFrame() const
{
    return type == kVideo && !body.isEmpty() && (quint8(body[0]) >> 4) == 1;
}

bool FlvTag::isHeader() const
{
    if (type == kScript)
        return true;
    // AVC packet type 0 and AAC packet type 0 are the decoders' configuration.
    if (type == kVideo)
        return body.size() > 1 && (quint8(body[0]) & 0x0f) == 7 && body[1] == 0;
    if (type == kAudio)
        return body.size() > 1 && (quint8(body[0]) >> 4) == 10 && body[1] == 0;
    return false;
}

QByteArray FlvTag::encode(quint32 at) const
{
    QByteArray tag;
    tag.reserve(kTagHeaderSize + body.size() + 4);
    tag.append(char(type));
    appendBigEndian(tag, quint32(body.size()), 3);
    appendBigEndian(tag, at & 0xffffff, 3);
    tag.append(char((at >> 24) & 0xff));
    appendBigEndian(tag, 0, 3);
    tag.append(body);
    appendBigEndian(tag, quint32(kTagHeaderSize + body.size()), 4);
    return tag;
}

std::optional<FlvFile> FlvFile::parse(const QByteArray &data)
{
    if (data.size() < 13 || !data.startsWith("FLV"))
        return std::nullopt;
    const quint32 headerSize = bigEndian(data, 5, 4);
    if (headerSize < 9 || qsizetype(headerSize) + 4 > data.size())
        return std::nullopt;
    FlvFile file;
    file.fileHeader = data.left(headerSize + 4);
    qsizetype at = headerSize + 4;
    quint32 lastVideo = 0;
    quint32 videoStep = 40;
    while (at + kTagHeaderSize <= data.size()) {
        FlvTag tag;
        tag.type = quint8(data[at]) & 0x1f;
        const quint32 size = bigEndian(data, at + 1, 3);
        tag.timestampMs = bigEndian(data, at + 4, 3) | (quint32(quint8(data[at + 7])) << 24);
        if (at + kTagHeaderSize + qsizetype(size) + 4 > data.size())
            break;
        tag.body = data.mid(at + kTagHeaderSize, size);
        at += kTagHeaderSize + size + 4;
        if (tag.isHeader()) {
            file.headers.append(std::move(tag));
            continue;
        }
        if (tag.type != kVideo && tag.type != kAudio)
            continue;
        if (file.media.isEmpty() && !tag.isKeyFrame())
            continue;
        if (tag.type == kVideo) {
            if (tag.timestampMs > lastVideo)
                videoStep = tag.timestampMs - lastVideo;
            lastVideo = tag.timestampMs;
        }
        file.media.append(std::move(tag));
    }
    if (file.media.isEmpty())
        return std::nullopt;
    // A loop lasts as long as its pictures, from the first (the first media tag) to the end of
    // the last. The encoder pads the sound past the last picture and may start the pictures late
    // (after the sound's priming); either, counted in, would stretch every loop and slow the
    // pictures below the stream's own rate. The sound after the last picture's end is left out.
    const quint32 firstVideo = file.media.first().timestampMs;
    const quint32 end = lastVideo + videoStep;
    file.loopMs = end - firstVideo;
    file.media.removeIf([end](const FlvTag &tag) { return tag.timestampMs >= end; });
    return file;
}

} // namespace testhub
