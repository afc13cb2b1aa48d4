#include "testhub/flv_file.h"

#include <gtest/gtest.h>

#include <algorithm>

using testhub::FlvFile;
using testhub::FlvTag;

namespace {

constexpr quint8 kAudio = 8;
constexpr quint8 kVideo = 9;

QByteArray flvOf(const QList<FlvTag> &tags)
{
    QByteArray data("FLV\x01\x05\x00\x00\x00\x09\x00\x00\x00\x00", 13);
    for (const FlvTag &tag : tags)
        data.append(tag.encode(tag.timestampMs));
    return data;
}

FlvTag picture(quint32 at, bool key)
{
    return {kVideo, at, QByteArray(key ? "\x17\x01" : "\x27\x01", 2) + "frame"};
}

FlvTag sound(quint32 at)
{
    return {kAudio, at, QByteArray("\xaf\x01", 2) + "tone"};
}

} // namespace

// A two-second clip at 25 pictures a second as ffmpeg's FLV muxer writes it with AAC sound: the
// pictures start after the sound's 64 ms of priming, and the sound runs past the last picture.
// The loop is the pictures' two seconds, so the pictures keep their spacing across loops.
TEST(FlvFileTest, parse_soundAroundThePictures_loopsOverThePicturesAlone)
{
    constexpr quint32 kFirst = 64;
    QList<FlvTag> tags{sound(0)};
    for (quint32 at = kFirst; at < kFirst + 2000; at += 40) {
        tags.append(picture(at, (at - kFirst) % 1000 == 0));
        tags.append(sound(at));
    }
    tags.append(sound(kFirst + 2000));
    tags.append(sound(kFirst + 2048));

    const std::optional<FlvFile> file = FlvFile::parse(flvOf(tags));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->loopMs, 2000u);
    ASSERT_EQ(file->media.size(), 100);
    EXPECT_EQ(file->media.first().timestampMs, kFirst);
    EXPECT_LT(file->media.last().timestampMs, kFirst + 2000);
}
