/*
 * Checks the rules that turn a clip record's device id, channel, id and URL into a name that can
 * be created inside the downloads folder. fileVo builds the input record, downloadFileName makes
 * the name, staysInside judges a name against a folder, and freeFileName resolves clashes through
 * a predicate the caller supplies. The length test also passes the name to
 * VideoMosaicProcessor::outputPath, because the longer temporary name used during the burn-in has
 * to fit the file system too.
 */
#include "features/downloader/application/video_mosaic_processor.h"
#include "features/downloader/domain/download_file_name.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tolvex;
using downloader::downloadFileName;

namespace {

hub::ApiVideoHistoryFileVo fileVo(std::optional<QString> deviceId, std::optional<QString> id, QString url)
{
    hub::ApiVideoHistoryFileVo vo;
    vo.deviceId = std::move(deviceId);
    vo.id = std::move(id);
    vo.fileUrl = std::move(url);
    return vo;
}

} // namespace

// Names join device, channel, id and the last URL segment with underscores, and an absent part
// becomes "null". The query has to go before the segment is taken, or "clip.mp4?token=a/b&x=1"
// would yield "b&x=1". "%2F" must not split the path, so it ends up as an underscore within the
// name. For the device "../../etc" the leading dots turn into "__" and each slash into "_", while
// the inner dots stay: "___.._etc".
TEST(DownloadFileName, namesFromTheService_areCleanedAndStayInsideDownloads)
{
    struct Case
    {
        const char *what;
        hub::ApiVideoHistoryFileVo vo;
        std::optional<QString> channel;
        QString expected;
    };
    const QString base = QStringLiteral("http://files.example/video/");
    const Case cases[] = {
        {"normal", fileVo(QStringLiteral("DEV9"), QStringLiteral("77"), base + QStringLiteral("clip.mp4")),
            QStringLiteral("CH2"), QStringLiteral("DEV9_CH2_77_clip.mp4")},
        {"absent parts", fileVo(std::nullopt, std::nullopt, base + QStringLiteral("clip.mp4")), std::nullopt,
            QStringLiteral("null_null_null_clip.mp4")},
        {"trailing slashes",
            fileVo(QStringLiteral("D"), QStringLiteral("1"), base + QStringLiteral("clip.mp4//")),
            QStringLiteral("CH3"), QStringLiteral("D_CH3_1_clip.mp4")},
        {"query",
            fileVo(QStringLiteral("D"), QStringLiteral("1"), base + QStringLiteral("clip.mp4?token=a/b&x=1")),
            QStringLiteral("CH1"), QStringLiteral("D_CH1_1_clip.mp4")},
        {"escaped slash",
            fileVo(QStringLiteral("D"), QStringLiteral("1"), base + QStringLiteral("..%2F..%2Fclip.mp4")),
            QStringLiteral("CH1"), QStringLiteral("D_CH1_1_.._.._clip.mp4")},
        {"dot-dot segment",
            fileVo(QStringLiteral("D"), QStringLiteral("1"), base + QStringLiteral("clip.mp4/..")),
            QStringLiteral("CH1"), QStringLiteral("D_CH1_1_..")},
        {"separators in ids",
            fileVo(QStringLiteral("../../etc"), QStringLiteral("a\\b c"), base + QStringLiteral("x.mp4")),
            QStringLiteral("CH1"), QStringLiteral("___.._etc_CH1_a_b_c_x.mp4")},
        {"leading dots",
            fileVo(QStringLiteral("..hidden"), QStringLiteral("1"), base + QStringLiteral("x.mp4")),
            QStringLiteral("CH1"), QStringLiteral("__hidden_CH1_1_x.mp4")},
    };
    QTemporaryDir downloads;
    for (const Case &c : cases) {
        const QString name = downloadFileName(c.vo, c.channel);
        EXPECT_EQ(name, c.expected) << c.what;
        EXPECT_TRUE(downloader::staysInside(downloads.path(), name)) << c.what;
    }
}

// A name and every name made from it, while it downloads and burns in, fit the file system.
TEST(DownloadFileName, aLongName_isCutSoThatItsTemporaryNamesFit_keepingItsExtension)
{
    // outputPath adds "_mosaic_" (8 bytes) and this suffix (24 bytes), so a name with an extension
    // may take at most 255 - 32 = 223 bytes. Without an extension ".mp4" comes on top, which
    // leaves 219.
    const QString widestSuffix = QStringLiteral("9999999999999_4294967295");
    // The limit counts UTF-8 bytes, not characters: U+4E2D takes three, so 200 of them already
    // make 600 bytes.
    const struct
    {
        QString segment;
        QString extension;
    } cases[] = {
        {QString(300, QLatin1Char('a')) + QStringLiteral(".mp4"), QStringLiteral(".mp4")},
        {QString(200, QChar(0x4E2D)) + QStringLiteral(".mov"), QStringLiteral(".mov")},
        {QString(300, QLatin1Char('b')), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.segment.left(8).toStdString());
        const QString name = downloadFileName(
            fileVo(QStringLiteral("D"), QStringLiteral("1"), QStringLiteral("http://h/") + c.segment),
            QStringLiteral("CH1"));
        EXPECT_TRUE(name.startsWith(QStringLiteral("D_CH1_1_")));
        EXPECT_TRUE(name.endsWith(c.extension));
        EXPECT_GE(name.toUtf8().size(), 200) << "cut no more than it needs";
        const QString output = QFileInfo(
            downloader::VideoMosaicProcessor::outputPath(QStringLiteral("/d/") + name, widestSuffix))
                                   .fileName();
        for (const QString &made : {name, name + QStringLiteral(".part"), output})
            EXPECT_LE(made.toUtf8().size(), 255) << made.toStdString();
    }
}

TEST(DownloadFileName, staysInside_refusesNamesThatLeaveTheFolder)
{
    QTemporaryDir downloads;
    // "a/b" is refused although it lies below the folder: a name has to be a direct entry of it.
    // The empty name and "." would denote the folder itself.
    for (const QString &name : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a/b"),
             QStringLiteral("../x"), QStringLiteral("/etc/passwd")})
        EXPECT_FALSE(downloader::staysInside(downloads.path(), name)) << name.toStdString();
    // Two dots within a longer name do not lead to the parent folder, so a plain search for ".."
    // would refuse too much.
    EXPECT_TRUE(downloader::staysInside(downloads.path(), QStringLiteral("a..b.mp4")));
}

TEST(DownloadFileName, freeFileName_addsACounterBeforeTheExtensionWhileTaken)
{
    const QSet<QString> taken{"DEV_CH1_7_clip.mp4", "DEV_CH1_7_clip_1.mp4", "noext"};
    const auto isTaken = [&](const QString &name) { return taken.contains(name); };
    EXPECT_EQ(tolvex::downloader::freeFileName("other.mp4", isTaken), QStringLiteral("other.mp4"));
    // The plain name and "_1" are both taken, so counting goes on to "_2".
    EXPECT_EQ(tolvex::downloader::freeFileName("DEV_CH1_7_clip.mp4", isTaken), QStringLiteral("DEV_CH1_7_clip_2.mp4"));
    EXPECT_EQ(tolvex::downloader::freeFileName("noext", isTaken), QStringLiteral("noext_1"));
    // 251 + 4 bytes fill the limit of 255 exactly. Appending "_1" would make 257, so the stem has
    // to lose at least two bytes while the counter and extension stay whole.
    const QString longName = QString(251, QLatin1Char('a')) + QStringLiteral(".mp4");
    const QString free = tolvex::downloader::freeFileName(longName, [&](const QString &n) { return n == longName; });
    EXPECT_TRUE(free.endsWith(QStringLiteral("_1.mp4")));
    EXPECT_LE(free.toUtf8().size(), 255);
}
