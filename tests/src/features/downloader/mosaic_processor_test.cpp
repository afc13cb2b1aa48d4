/*
 * Tests how a device's stored mosaic is burned into a downloaded video. The processor gets the
 * mosaic text from a loader, probes the video size, writes a mask image and has FFmpeg produce a
 * new file that replaces the download. With FakeKit the tests compare argument lists and outcomes
 * without running FFmpeg; the last test runs the real tools and measures pixels. Apart from a
 * finished burn-in, the download must keep its bytes and the folder must hold no leftovers.
 */
#include "clips.h"
#include "fake_kit.h"
#include "features/downloader/application/video_mosaic_processor.h"
#include "features/downloader/platform/process_transcoding_kit.h"
#include "features/mosaic/domain/device_mosaic_config.h"
#include "support/debug_lines.h"
#include "support/run_task.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tolvex;
using downloader::MosaicState;
using downloader::VideoMosaicProcessor;
using mosaic::MosaicGrid;
using tolvex::testing::FakeKit;
using tolvex::testing::runTask;

namespace {

// Builds the text form the loader delivers: the encoded configuration, one byte per number, as
// Base64.
QString encodedMosaic(const QList<MosaicGrid> &grids)
{
    QByteArray bytes;
    for (const int number : mosaic::DeviceMosaicConfig(QStringLiteral("DEV"), grids).encode())
        bytes.append(char(number));
    return QString::fromLatin1(bytes.toBase64());
}

/// Grid of channel 1 with the left half of the cells marked.
MosaicGrid leftHalf()
{
    // A grid from no bytes starts with no cell marked. Columns 0 to 31 of 64 are then set in each
    // of the 36 rows, 1152 cells in all.
    MosaicGrid grid = MosaicGrid::fromBytes(1, {});
    for (int y = 0; y < MosaicGrid::kRows; ++y) {
        for (int x = 0; x < MosaicGrid::kColumns / 2; ++x)
            grid.setCell(x, y, true);
    }
    return grid;
}

VideoMosaicProcessor::ChannelMosaicLoader answering(std::optional<QString> text)
{
    // The coroutine reads its captured text from the lambda object, so the loader has to outlive
    // the task it returns.
    return [text](QString) -> state::Task<std::optional<QString>> { co_return text; };
}

struct Folder
{
    QTemporaryDir dir;
    // Initialised from dir, so it has to stay declared after it.
    QString video = dir.filePath(QStringLiteral("DEV_CH1_7_clip.mp4"));
    Folder()
    {
        QFile file(video);
        file.open(QIODevice::WriteOnly);
        file.write("downloaded bytes");
    }
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::Files); }
    QByteArray contents() const
    {
        QFile file(video);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
};

} // namespace

TEST(VideoMosaicProcessor, maskImage_isAPgmWithOneBytePerCell)
{
    MosaicGrid topLeft = MosaicGrid::fromBytes(1, {});
    topLeft.setCell(0, 0, true);
    const QByteArray image = VideoMosaicProcessor::maskImage(topLeft);
    // The header "P5\n64 36\n255\n" takes 13 bytes and the cells 64 * 36 = 2304, together 2317.
    // The first cell is therefore at index 13 and cell (63, 35) is the last byte.
    ASSERT_EQ(image.size(), 2317);
    EXPECT_TRUE(image.startsWith("P5\n64 36\n255\n"));
    EXPECT_EQ(quint8(image[13]), 255);
    EXPECT_EQ(image.count(char(0xFF)), 1);

    MosaicGrid bottomRight = MosaicGrid::fromBytes(1, {});
    bottomRight.setCell(63, 35, true);
    const QByteArray last = VideoMosaicProcessor::maskImage(bottomRight);
    EXPECT_EQ(quint8(last.back()), 255);
    EXPECT_EQ(last.count(char(0xFF)), 1);
}

TEST(VideoMosaicProcessor, process_runsTheProbeAndEncodeArgumentLists)
{
    struct Case
    {
        QString probed;
        QString sizeText;
        QString crop;
    };
    // yuv420p halves the colour planes in both directions and needs even sizes, so 641x361 is
    // cropped to 640x360, while 1920x1080 needs no crop. The second answer also lacks the newline,
    // which must not matter.
    for (const Case &c : {Case {QStringLiteral("1920,1080\n"), QStringLiteral("1920:1080"), QString()},
             Case {QStringLiteral("641,361"), QStringLiteral("640:360"),
                 QStringLiteral("crop=640:360:0:0,")}}) {
        Folder folder;
        FakeKit kit;
        kit.probeResult.output = c.probed;
        VideoMosaicProcessor processor(answering(encodedMosaic({leftHalf()})), kit);
        EXPECT_EQ(runTask(processor.process(1, QStringLiteral("DEV"), folder.video)), MosaicState::Done);

        ASSERT_EQ(kit.probes.size(), 1);
        EXPECT_EQ(kit.probes[0],
            (QStringList {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=width,height",
                "-of", "csv=p=0", folder.video}));
        ASSERT_EQ(kit.encodes.size(), 1);
        const QStringList &encode = kit.encodes[0];
        // Stops here on a wrong length, since the fixed indices 4 and 29 below would otherwise
        // read past the end.
        ASSERT_EQ(encode.size(), 30);
        // One copy of the picture shrinks to 64x36, a pixel per cell, and grows back with
        // nearest-neighbour scaling, which gives flat blocks: 30 pixels wide at a width of 1920.
        // The mask grows the same way and becomes that copy's alpha, so the overlay covers only
        // marked cells.
        const QString graph = QStringLiteral(
            "[0:v]%1setdar=dar=16/"
            "9,split=2[v_base][v_mosaic_src];[v_mosaic_src]scale=64:36,scale=%2:flags=neighbor,"
            "format=rgb24[v_mosaic];[1:v]format=gray,scale=%2:flags=neighbor[mask_scaled];[v_mosaic][mask_"
            "scaled]"
            "alphamerge[v_mosaic_masked];[v_base][v_mosaic_masked]overlay=0:0,format=yuv420p[v_out]")
                                  .arg(c.crop, c.sizeText);
        // Mask and output names vary from run to run, so they are taken from the list itself and
        // only their fixed parts are checked below.
        const QString mask = encode[4];
        const QString output = encode[29];
        // The question mark in "0:a?" makes the audio optional, so a clip without sound does not
        // fail the encode.
        EXPECT_EQ(encode,
            (QStringList {"-y", "-i", folder.video, "-i", mask, "-filter_complex", graph, "-map", "[v_out]",
                "-map", "0:a?", "-c:v", "libx264", "-preset", "fast", "-crf", "23", "-pix_fmt", "yuv420p",
                "-color_range", "tv", "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc",
                "bt709", "-c:a", "aac", output}));
        EXPECT_TRUE(QFileInfo(mask).fileName().startsWith(QStringLiteral("mask_")));
        EXPECT_TRUE(QFileInfo(output).fileName().startsWith(QStringLiteral("DEV_CH1_7_clip_mosaic_")));
        EXPECT_TRUE(output.endsWith(QStringLiteral(".mp4")));
        // The output took the download's place; mask and output are gone.
        EXPECT_EQ(folder.contents(), QByteArray("encoded"));
        EXPECT_EQ(folder.entries(), QStringList {QStringLiteral("DEV_CH1_7_clip.mp4")});
    }
}

TEST(VideoMosaicProcessor, process_endsInItsOutcome_leavingTheDownloadUntouchedUnlessDone)
{
    struct Case
    {
        const char *what;
        VideoMosaicProcessor::ChannelMosaicLoader loader;
        QString probed;
        int encodeCode;
        MosaicState outcome;
        // Number of probes expected. Zero shows that the outcome was settled from the mosaic text
        // alone, before the video was looked at.
        int probes;
    };
    // The co_return is never reached, but it makes the lambda a coroutine. The exception then
    // arrives when the task is awaited, as from a real fetch, and not from the call itself.
    const auto failing = [](QString) -> state::Task<std::optional<QString>> {
        throw std::runtime_error("HTTP 500");
        co_return std::nullopt;
    };
    const QString mosaic = encodedMosaic({leftHalf()});
    // A failed fetch ends in Pending, whereas a text or video that cannot be used ends in Failed.
    // The grid for channel 2 does not apply because channel 1 is processed. "!" is not in the
    // Base64 alphabet, and 99999999999 does not fit a 32-bit integer.
    const Case cases[] = {
        {"no mosaic text", answering(std::nullopt), {}, 0, MosaicState::NotNeeded, 0},
        {"channel without grid", answering(encodedMosaic({MosaicGrid::full(2)})), {}, 0,
            MosaicState::NotNeeded, 0},
        {"cleared grid", answering(encodedMosaic({MosaicGrid::empty(1)})), {}, 0, MosaicState::NotNeeded, 0},
        {"failed mosaic fetch", failing, {}, 0, MosaicState::Pending, 0},
        {"text that is not Base64", answering(mosaic.left(20) + QStringLiteral("!") + mosaic.mid(21)), {}, 0,
            MosaicState::Failed, 0},
        {"probe prints no size", answering(mosaic), QStringLiteral("N/A"), 0, MosaicState::Failed, 1},
        {"probe prints a size out of range", answering(mosaic), QStringLiteral("0,1080"), 0,
            MosaicState::Failed, 1},
        {"probe prints a huge size", answering(mosaic), QStringLiteral("99999999999,2"), 0,
            MosaicState::Failed, 1},
        {"ffmpeg fails", answering(mosaic), QStringLiteral("1280,720"), 1, MosaicState::Failed, 1},
    };
    for (const Case &c : cases) {
        Folder folder;
        FakeKit kit;
        kit.probeResult.output = c.probed;
        kit.encodeResult.returnCode = c.encodeCode;
        VideoMosaicProcessor processor(c.loader, kit);
        EXPECT_EQ(runTask(processor.process(1, QStringLiteral("DEV"), folder.video)), c.outcome) << c.what;
        EXPECT_EQ(kit.probes.size(), c.probes) << c.what;
        EXPECT_EQ(folder.contents(), QByteArray("downloaded bytes")) << c.what;
        // Also covers the mask: after the failed encode it must not remain beside the video.
        EXPECT_EQ(folder.entries(), QStringList {QStringLiteral("DEV_CH1_7_clip.mp4")}) << c.what;
    }
}

TEST(VideoMosaicProcessor, process_deviceWithoutMosaic_saysSoInItsDebugLine)
{
    Folder folder;
    FakeKit kit;
    VideoMosaicProcessor processor(answering(std::nullopt), kit);
    // Has to exist before process() runs in order to catch its line.
    DebugLines lines;
    runTask(processor.process(1, QStringLiteral("DEV42"), folder.video));
    EXPECT_TRUE(lines.take().contains(QStringLiteral("VideoMosaicProcessor: no mosaic config for DEV42.")));
}

TEST(VideoMosaicProcessor, outputPath_keepsTheExtensionOrUsesMp4)
{
    // The result stays in the video's folder, and the suffix goes between the stem and the
    // extension.
    EXPECT_EQ(VideoMosaicProcessor::outputPath(QStringLiteral("/d/a.mov"), QStringLiteral("1_2")),
        QStringLiteral("/d/a_mosaic_1_2.mov"));
    EXPECT_EQ(VideoMosaicProcessor::outputPath(QStringLiteral("/d/a"), QStringLiteral("1_2")),
        QStringLiteral("/d/a_mosaic_1_2.mp4"));
}

namespace {

/// The grey plane of the clip's frame at 0.5 s, from ffmpeg.
QByteArray greyFrame(const QString &video)
{
    QProcess ffmpeg;
    // Raw grey output has one byte per pixel and no header or row padding, so a frame is width *
    // height bytes and pixel (x, y) lies at y * width + x. If ffmpeg fails the result is empty,
    // and the caller's size check catches that.
    ffmpeg.start(QStandardPaths::findExecutable(QStringLiteral("ffmpeg")),
        {"-v", "error", "-ss", "0.5", "-i", video, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "gray",
            "-"});
    ffmpeg.waitForFinished(60'000);
    return ffmpeg.readAllStandardOutput();
}

/// Spread of the grey values in the cell's block of pixels, inset by two pixels from its edges
/// (the encoder blurs the borders between blocks).
int spreadOfCell(const QByteArray &grey, QSize size, int cellX, int cellY)
{
    // At 640x360 a cell is 10x10 pixels: cell column 3 spans 30 to 39 and is read from 32 to 37. A
    // cell of four pixels or fewer leaves nothing to read and gives 0 - 255 = -255, which would
    // pass for flat, so clips must be larger than that.
    const int x0 = cellX * size.width() / 64 + 2;
    const int x1 = (cellX + 1) * size.width() / 64 - 2;
    const int y0 = cellY * size.height() / 36 + 2;
    const int y1 = (cellY + 1) * size.height() / 36 - 2;
    int low = 255;
    int high = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const int value = quint8(grey[y * size.width() + x]);
            low = std::min(low, value);
            high = std::max(high, value);
        }
    }
    return high - low;
}

} // namespace

TEST(VideoMosaicProcessor, realBurnIn_flattensTheMaskedCells_only)
{
    for (const QSize size : {QSize(640, 360), QSize(641, 361)}) {
        QTemporaryDir dir;
        const QString video = dir.filePath(QStringLiteral("clip.mp4"));
        ASSERT_TRUE(tolvex::testing::makeClip(video, size.width(), size.height(), 1, true, true));
        downloader::ProcessTranscodingKit kit;
        VideoMosaicProcessor processor(answering(encodedMosaic({leftHalf()})), kit);
        ASSERT_EQ(runTask(processor.process(1, QStringLiteral("DEV"), video), 120'000), MosaicState::Done)
            << size.width();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {QStringLiteral("clip.mp4")});

        // Clearing the lowest bit gives the size after the crop, 641 to 640 and 361 to 360. The
        // frame size check below thus confirms the crop as well.
        const QSize even(size.width() & ~1, size.height() & ~1);
        const QByteArray grey = greyFrame(video);
        ASSERT_EQ(grey.size(), even.width() * even.height()) << size.width();
        int flatMasked = 0;
        int busyClear = 0;
        // Samples rows 0, 5 to 35 (8) and, on each side, 11 columns: 0, 3 to 30 in the masked half
        // and 33, 36 to 63 in the clear one. That makes 88 cells per half.
        for (int cellY = 0; cellY < 36; cellY += 5) {
            // Encoding leaves small differences even within a flat block, so a spread of up to 24
            // still counts as flat.
            for (int cellX = 0; cellX < 32; cellX += 3)
                flatMasked += spreadOfCell(grey, even, cellX, cellY) <= 24 ? 1 : 0;
            for (int cellX = 33; cellX < 64; cellX += 3)
                busyClear += spreadOfCell(grey, even, cellX, cellY) > 24 ? 1 : 0;
        }
        EXPECT_EQ(flatMasked, 8 * 11) << size.width();
        // Without this count, a burn-in that flattened the whole picture would pass too.
        EXPECT_EQ(busyClear, 8 * 11) << size.width();
    }
}
