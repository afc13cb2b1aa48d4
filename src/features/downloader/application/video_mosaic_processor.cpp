/*
 * Masks a downloaded video in place. process loads the device's mosaic, picks the channel's grid
 * and passes it to burnIn, which writes the grid as a small grey image, probes the video's size,
 * has FFmpeg encode a masked copy beside the download and renames the copy over it. The copy is
 * flushed and beforeReplace awaited before the rename, so finishReplacing can complete a run that
 * ended in between. removeLeftovers finds stray files by the names that outputPath and
 * writeMaskFile give them, so these must change together.
 */
#include "features/downloader/application/video_mosaic_processor.h"

#include "features/mosaic/domain/device_mosaic_config.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace tolvex::downloader {

namespace {

// The smallest side that is still above zero after filterGraph rounds it down to an even number.
constexpr int kMinSide = 2;
constexpr int kMaxSide = 16384;
// Not anchored, so the first pair counts and text around it is ignored: "1920,1080," still gives
// 1920 and 1080.
const QRegularExpression kResolution(QStringLiteral("(\\d+),(\\d+)"));

// A missing file is fine and a failed delete is just logged, so clean-up does not change the
// outcome of a burn-in.
void safeDelete(const QString &path)
{
    if (QFileInfo::exists(path) && !QFile::remove(path))
        qDebug().noquote() << "VideoMosaicProcessor: delete failed: " + path;
}

/// Writes the mask to a new file (never through a file someone placed there) and flushes it.
QString writeMaskFile(const QByteArray &image, const QString &folder)
{
    // The name must keep matching the "mask_*.pgm" pattern of removeLeftovers, or a mask left by a
    // killed run would stay in the folder.
    const QString path
        = QDir(folder).filePath(QStringLiteral("mask_%1.pgm").arg(VideoMosaicProcessor::uniqueSuffix()));
    QFile file(path);
    // The order counts: flush hands Qt's buffer to the system, and fsync then brings it to the
    // disk. A short write is treated as a failure too.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(image) != image.size()
        || !file.flush() || ::fsync(file.handle()) != 0) {
        // Read before the file is closed, since closing can reset the error.
        const QString error = file.errorString();
        file.close();
        safeDelete(path);
        throw std::runtime_error("cannot write the mask " + path.toStdString() + ": " + error.toStdString());
    }
    return path;
}

// The kit wrote the file, not a QFile here, so it is opened again to get a descriptor to flush.
bool syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

/// The output, already on disk, over the download in one rename.
bool replaceOriginal(const QString &download, const QString &output)
{
    if (!QFileInfo::exists(output)) {
        qDebug().noquote() << "VideoMosaicProcessor: output not found: " + output;
        return false;
    }
    std::error_code error;
    // Output and download lie in the same folder, so the rename stays within one file system and
    // swaps the file in one step. If it fails, the download is still there as it was.
    std::filesystem::rename(
        QFile::encodeName(output).toStdString(), QFile::encodeName(download).toStdString(), error);
    if (error) {
        qDebug().noquote() << "VideoMosaicProcessor: replace failed: "
                + QString::fromStdString(error.message());
        return false;
    }
    return true;
}

} // namespace

// Keeps a reference to the kit, which therefore has to outlive the processor.
VideoMosaicProcessor::VideoMosaicProcessor(ChannelMosaicLoader loader, TranscodingKit &kit)
    : m_loader(std::move(loader)), m_kit(kit)
{ }

// Pending means that the mosaic could not be loaded and the call is worth repeating; NotNeeded
// means that there is nothing to mask; Failed covers a missing input, unusable mosaic data and
// each step that goes wrong in burnIn.
state::Task<MosaicState> VideoMosaicProcessor::process(
    qint64 channelId, QString deviceId, QString path, BeforeReplace beforeReplace)
{
    if (!QFileInfo::exists(path)) {
        qDebug().noquote() << "VideoMosaicProcessor: input not found: " + path;
        co_return MosaicState::Failed;
    }
    std::optional<QString> text;
    try {
        text = co_await m_loader(deviceId);
    } catch (const std::exception &error) {
        // Treated as "no mosaic" the file would stay unmasked as if the channel had none.
        qDebug().noquote() << "VideoMosaicProcessor: cannot load the mosaic of " + deviceId + ": "
                + error.what();
        co_return MosaicState::Pending;
    }
    if (!text || text->isEmpty()) {
        qDebug().noquote() << "VideoMosaicProcessor: no mosaic config for " + deviceId + ".";
        co_return MosaicState::NotNeeded;
    }
    const auto bytes = mosaic::DeviceMosaicConfig::decodeBase64(*text);
    // Failed and not NotNeeded: a mosaic exists but cannot be read, so the file must not pass as
    // one that needs no mask.
    if (!bytes) {
        qDebug().noquote() << "VideoMosaicProcessor: invalid base64 mosaic data: not RFC 4648 Base64";
        co_return MosaicState::Failed;
    }
    const auto grid = mosaic::DeviceMosaicConfig::fromEncoded(deviceId, *bytes).grid(int(channelId));
    // A grid without a set cell would change nothing in the picture, so the encoding is spared.
    if (!grid || !grid->hasMoasic()) {
        qDebug().noquote()
            << QStringLiteral("VideoMosaicProcessor: channel %1 has no mosaic bits.").arg(channelId);
        co_return MosaicState::NotNeeded;
    }
    co_return co_await burnIn(*grid, path, std::move(beforeReplace));
}

// Each Failed return first deletes the files made so far and leaves the download as it was; the
// rename is the one step that changes it.
state::Task<MosaicState> VideoMosaicProcessor::burnIn(
    mosaic::MosaicGrid grid, QString path, BeforeReplace beforeReplace)
{
    const QString mask = writeMaskFile(maskImage(grid), QFileInfo(path).absolutePath());
    const auto size = co_await probeResolution(path);
    if (!size) {
        safeDelete(mask);
        co_return MosaicState::Failed;
    }
    const QString output = outputPath(path, uniqueSuffix());
    const TranscodingResult encoded = co_await m_kit.runFfmpeg(ffmpegArguments(*size, path, mask, output));
    // Deleted before the result is looked at, since neither outcome needs the mask any more.
    safeDelete(mask);
    if (!encoded.succeeded()) {
        qDebug().noquote() << "VideoMosaicProcessor: ffmpeg kit failed.";
        safeDelete(output);
        co_return MosaicState::Failed;
    }
    // Must come before beforeReplace: once Replacing is stored, the next start takes the output as
    // whole and moves it into place without checking it.
    if (!syncFile(output)) {
        qDebug().noquote() << "VideoMosaicProcessor: replace failed: cannot flush " + output;
        safeDelete(output);
        co_return MosaicState::Failed;
    }
    // False means that the state was not stored. Renaming anyway could leave a masked file that
    // the next start takes for an unmasked one and masks again. An empty callback skips this step.
    if (beforeReplace && !co_await beforeReplace()) {
        safeDelete(output);
        co_return MosaicState::Failed;
    }
    if (!replaceOriginal(path, output)) {
        qDebug().noquote() << "VideoMosaicProcessor: replace failed: " + path;
        safeDelete(output);
        co_return MosaicState::Failed;
    }
    co_return MosaicState::Done;
}

state::Task<std::optional<QSize>> VideoMosaicProcessor::probeResolution(QString path)
{
    const TranscodingResult probed = co_await m_kit.runFfprobe(probeArguments(path));
    if (!probed.succeeded()) {
        qDebug().noquote() << "VideoMosaicProcessor: ffprobe kit failed.";
        co_return std::nullopt;
    }
    const auto size = parseResolution(probed.output);
    if (!size)
        qDebug().noquote() << "VideoMosaicProcessor: invalid ffprobe output: " + probed.output.trimmed();
    co_return size;
}

QByteArray VideoMosaicProcessor::maskImage(const mosaic::MosaicGrid &grid)
{
    // Binary PGM header: 64 columns, 36 rows, highest value 255. The numbers must agree with
    // kColumns and kRows, or the 64 * 36 = 2304 bytes that follow would be cut into wrong rows.
    QByteArray image("P5\n64 36\n255\n");
    image.reserve(image.size() + mosaic::MosaicGrid::kColumns * mosaic::MosaicGrid::kRows);
    // PGM stores the picture row by row, so y is the outer loop. A set cell becomes 255, which the
    // filter graph uses as full opacity.
    for (int y = 0; y < mosaic::MosaicGrid::kRows; ++y) {
        for (int x = 0; x < mosaic::MosaicGrid::kColumns; ++x)
            image.append(grid.isCellSet(x, y) ? char(0xFF) : '\0');
    }
    return image;
}

// "1920,1080" gives 1920 x 1080, while "1,1080" gives none because a side is below kMinSide.
std::optional<QSize> VideoMosaicProcessor::parseResolution(const QString &printed)
{
    const auto match = kResolution.match(printed.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    bool widthOk = false;
    bool heightOk = false;
    const int width = match.captured(1).toInt(&widthOk);
    const int height = match.captured(2).toInt(&heightOk);
    // toInt reports a number too large for int through ok, so such a side is refused as well.
    const auto fits = [](bool ok, int side) { return ok && side >= kMinSide && side <= kMaxSide; };
    if (!fits(widthOk, width) || !fits(heightOk, height))
        return std::nullopt;
    return QSize(width, height);
}

QStringList VideoMosaicProcessor::probeArguments(const QString &input)
{
    // Asks for the first video stream; "csv=p=0" leaves out the section name, so the output is the
    // bare "width,height" that kResolution expects.
    return {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
        QStringLiteral("v:0"), QStringLiteral("-show_entries"), QStringLiteral("stream=width,height"),
        QStringLiteral("-of"), QStringLiteral("csv=p=0"), input};
}

QString VideoMosaicProcessor::filterGraph(QSize size)
{
    // Clearing the lowest bit rounds down to an even side, which yuv420p needs: 1921 becomes 1920,
    // 1080 stays.
    const int width = size.width() & ~1;
    const int height = size.height() & ~1;
    // Cropping is needed just for an odd side: 1921 x 1080 gives "crop=1920:1080:0:0,". The comma
    // belongs to it, since the next filter follows directly.
    const QString crop
        = size == QSize(width, height) ? QString() : QStringLiteral("crop=%1:%2:0:0,").arg(width).arg(height);
    // One copy of the picture shrinks to 64 x 36 and grows back without smoothing, which turns
    // each cell into a flat block, 30 x 30 pixels at 1920 x 1080. The mask, scaled alike, becomes
    // that copy's alpha, so the blocks cover the set cells and the base shows elsewhere.
    return QStringLiteral("[0:v]%1setdar=dar=16/9,split=2[v_base][v_mosaic_src];"
                          "[v_mosaic_src]scale=64:36,scale=%2:%3:flags=neighbor,format=rgb24[v_mosaic];"
                          "[1:v]format=gray,scale=%2:%3:flags=neighbor[mask_scaled];"
                          "[v_mosaic][mask_scaled]alphamerge[v_mosaic_masked];"
                          "[v_base][v_mosaic_masked]overlay=0:0,format=yuv420p[v_out]")
        .arg(crop)
        .arg(width)
        .arg(height);
}

QStringList VideoMosaicProcessor::ffmpegArguments(
    QSize size, const QString &input, const QString &mask, const QString &output)
{
    // The order of the inputs matters: the graph calls the video [0:v] and the mask [1:v]. The "?"
    // in "0:a?" lets a recording without sound pass.
    return {QStringLiteral("-y"), QStringLiteral("-i"), input, QStringLiteral("-i"), mask,
        QStringLiteral("-filter_complex"), filterGraph(size), QStringLiteral("-map"),
        QStringLiteral("[v_out]"), QStringLiteral("-map"), QStringLiteral("0:a?"), QStringLiteral("-c:v"),
        QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("fast"), QStringLiteral("-crf"),
        QStringLiteral("23"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
        QStringLiteral("-color_range"), QStringLiteral("tv"), QStringLiteral("-colorspace"),
        QStringLiteral("bt709"), QStringLiteral("-color_primaries"), QStringLiteral("bt709"),
        QStringLiteral("-color_trc"), QStringLiteral("bt709"), QStringLiteral("-c:a"), QStringLiteral("aac"),
        output};
}

// "CH3.mp4" with suffix "17_42" becomes "CH3_mosaic_17_42.mp4" in the same folder, which the later
// rename relies on.
QString VideoMosaicProcessor::outputPath(const QString &path, const QString &suffix)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at the very start does not begin an extension: ".clip" keeps its whole name as the
    // stem and gets ".mp4".
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QStringLiteral(".mp4");
    return info.dir().filePath(stem + QStringLiteral("_mosaic_") + suffix + extension);
}

// Milliseconds and a random number, both plain digits; filesWithSuffix recognises the files by
// exactly this form.
QString VideoMosaicProcessor::uniqueSuffix()
{
    return QStringLiteral("%1_%2")
        .arg(QDateTime::currentMSecsSinceEpoch())
        .arg(QRandomGenerator::global()->generate());
}

namespace {

/// The files in folder named as pattern with a unique suffix in place of its "*", newest first.
QStringList filesWithSuffix(const QDir &folder, const QString &pattern)
{
    const QRegularExpression suffix(QRegularExpression::anchoredPattern(QStringLiteral("\\d+_\\d+")));
    const qsizetype star = pattern.indexOf(QLatin1Char('*'));
    QStringList paths;
    for (const QString &name : folder.entryList({pattern}, QDir::Files, QDir::Time)) {
        // Cuts out what the "*" stood for. With "CH3_mosaic_*.mp4" (16 characters) and
        // "CH3_mosaic_17_42.mp4" (20), it takes 20 - 15 = 5 characters from position 11: "17_42".
        // A name with other text there is left out.
        const QString middle = name.mid(star, name.size() - (pattern.size() - 1));
        if (suffix.match(middle).hasMatch())
            paths.append(folder.filePath(name));
    }
    return paths;
}

QString outputPattern(const QString &path)
{
    // Built with outputPath itself, so the pattern follows the naming of the outputs: "CH3.mp4"
    // gives "CH3_mosaic_*.mp4".
    return QFileInfo(VideoMosaicProcessor::outputPath(path, QStringLiteral("*"))).fileName();
}

} // namespace

void VideoMosaicProcessor::removeLeftovers(const QString &path)
{
    const QDir folder = QFileInfo(path).dir();
    // The mask pattern is not tied to this download, so the masks of other downloads in the folder
    // go too.
    for (const QString &pattern : {outputPattern(path), QStringLiteral("mask_*.pgm")}) {
        for (const QString &leftover : filesWithSuffix(folder, pattern))
            safeDelete(leftover);
    }
}

bool VideoMosaicProcessor::finishReplacing(const QString &path)
{
    const QStringList outputs = filesWithSuffix(QFileInfo(path).dir(), outputPattern(path));
    // No output left means that the rename had already happened before the run ended, so the file
    // counts as replaced. Otherwise the newest output is moved over the download, and false tells
    // that this failed.
    return outputs.isEmpty() || replaceOriginal(path, outputs.first());
}

} // namespace tolvex::downloader
