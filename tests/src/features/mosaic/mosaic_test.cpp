/*
 * Checks the bitmap of one channel's mosaic and the byte form that packs all grids of a device
 * together. A grid has 64 by 36 cells at one bit each, row by row, which makes 288 bytes; the
 * packed form is a count byte followed by records of a channel byte and those 288 bytes. The tests
 * go from single cells to whole configurations, including cut-off input, the limits of a byte and
 * strict Base64. Two helpers build input by hand, so decoding is also checked against bytes that
 * the encoder did not produce.
 */
#include "features/mosaic/domain/device_mosaic_config.h"

#include <gtest/gtest.h>

using tolvex::mosaic::DeviceMosaicConfig;
using tolvex::mosaic::MosaicGrid;

namespace {

QByteArray record(int channel, char fill)
{
    return QByteArray(1, char(channel)) + QByteArray(MosaicGrid::kByteCount, fill);
}

// encode() gives numbers from 0 to 255 while fromEncoded() takes bytes; the cast keeps the bit
// pattern, so 255 becomes the byte 0xFF.
QByteArray bytesOf(const QList<int> &numbers)
{
    QByteArray bytes;
    for (const int number : numbers)
        bytes.append(char(number));
    return bytes;
}

} // namespace

TEST(MosaicGrid, setCell_marksTheBitOfItsByte_mostSignificantFirst)
{
    struct Case
    {
        int x;
        int y;
        int byte;
        quint8 value;
    };
    // The byte is y * 8 + x / 8 and the bit is 0x80 shifted right by x % 8. For (9, 1) that is
    // byte 8 + 1 = 9 and 0x80 >> 1 = 0x40; for (63, 35) it is byte 280 + 7 = 287, the last one,
    // and 0x01.
    for (const Case &c :
        {Case {0, 0, 0, 0x80}, Case {9, 1, 9, 0x40}, Case {63, 0, 7, 0x01}, Case {63, 35, 287, 0x01}}) {
        MosaicGrid grid = MosaicGrid::fromBytes(1, {});
        grid.setCell(c.x, c.y, true);
        const QByteArray bytes = grid.toBytes();
        // Where char is signed, 0x80 would compare as -128, hence the cast. The count below shows
        // that the other 287 bytes stayed zero.
        EXPECT_EQ(quint8(bytes[c.byte]), c.value) << c.x << "," << c.y;
        EXPECT_EQ(bytes.count('\0'), MosaicGrid::kByteCount - 1);
        EXPECT_TRUE(grid.isCellSet(c.x, c.y));
        grid.setCell(c.x, c.y, false);
        EXPECT_FALSE(grid.hasMoasic());
    }
}

TEST(MosaicGrid, cellsOutsideTheGrid_areNeverSetAndNeverWritten)
{
    MosaicGrid grid = MosaicGrid::full(1);
    EXPECT_FALSE(grid.isCellSet(64, 0));
    EXPECT_FALSE(grid.isCellSet(0, -1));
    EXPECT_FALSE(grid.isCellSet(0, 36));
    MosaicGrid cleared = MosaicGrid::fromBytes(1, {});
    // Without a range check, (64, 0) would come out as byte 8, bit 0x80, which is the valid cell
    // (0, 1) of the next row.
    cleared.setCell(64, 0, true);
    cleared.setCell(-1, 3, true);
    EXPECT_FALSE(cleared.hasMoasic());
}

TEST(MosaicGrid, fromBytes_padsOrCutsTo288Bytes)
{
    // Short input is filled up with zeros, 10 + 278 = 288, and of 300 bytes the last 12 are
    // dropped.
    EXPECT_EQ(MosaicGrid::fromBytes(1, QByteArray(10, char(0xAA))).toBytes(),
        QByteArray(10, char(0xAA)) + QByteArray(278, '\0'));
    EXPECT_EQ(MosaicGrid::fromBytes(1, QByteArray(300, char(0x11))).toBytes(), QByteArray(288, char(0x11)));
}

TEST(MosaicGrid, emptyForm_differsFromZeroBytes_butItsCopyDoesNot)
{
    const MosaicGrid empty = MosaicGrid::empty(3);
    const MosaicGrid zeros = MosaicGrid::fromBytes(3, QByteArray(288, '\0'));
    EXPECT_TRUE(MosaicGrid::full(3).hasMoasic());
    EXPECT_FALSE(empty.hasMoasic());
    // Equality tells the empty form from 288 stored zeros although neither has a mosaic. copy()
    // turns the empty form into zeros, and as the two then compare equal, their hashes must match
    // too.
    EXPECT_NE(empty, zeros);
    EXPECT_EQ(empty.copy(), zeros);
    EXPECT_EQ(qHash(empty.copy()), qHash(zeros));
    EXPECT_EQ(empty.toString(), QStringLiteral("MosaicGrid.empty(channelId: 3)"));
}

TEST(MosaicGrid, toBytes_isACopy)
{
    MosaicGrid grid = MosaicGrid::fromBytes(1, {});
    QByteArray handedOut = grid.toBytes();
    handedOut[0] = char(0xFF);
    EXPECT_FALSE(grid.hasMoasic());
}

TEST(DeviceMosaicConfig, fromEncoded_keepsOnlyCompleteRecords)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QList<int> channels;
    };
    // A record counts only when all its 289 bytes are there. In "count beyond records" the count
    // says 2, but only 100 bytes follow channel 4, so that grid alone is kept; bytes beyond the
    // counted records are ignored.
    const Case cases[] = {
        {"no bytes", {}, {}},
        {"count zero", QByteArray(1, '\0'), {}},
        {"first record short", QByteArray(1, '\1') + record(1, '\1').left(100), {}},
        {"count beyond records", QByteArray(1, '\2') + record(4, '\1') + QByteArray(100, '\7'), {4}},
        {"bytes after the records", QByteArray(1, '\1') + record(5, '\1') + QByteArray(50, '\7'), {5}},
        {"repeated channel keeps its first place",
            QByteArray(1, '\3') + record(1, '\1') + record(2, '\2') + record(1, '\3'), {1, 2}},
    };
    for (const Case &c : cases) {
        const DeviceMosaicConfig config = DeviceMosaicConfig::fromEncoded(QStringLiteral("IMEI"), c.bytes);
        QList<int> channels;
        for (const MosaicGrid &grid : config.grids())
            channels.append(grid.channelId());
        EXPECT_EQ(channels, c.channels) << c.name;
    }
    const auto repeated = DeviceMosaicConfig::fromEncoded(
        QStringLiteral("IMEI"), QByteArray(1, '\3') + record(1, '\1') + record(2, '\2') + record(1, '\3'));
    // The repeated channel stays in first place but takes the cells of its last record, filled
    // with 3 and not with 1.
    EXPECT_EQ(repeated.grid(1)->toBytes(), QByteArray(288, '\3'));
}

TEST(DeviceMosaicConfig, encode_thenFromEncoded_givesTheSameGrids)
{
    MosaicGrid partial = MosaicGrid::fromBytes(7, {});
    partial.setCell(10, 20, true);
    const DeviceMosaicConfig config(
        QStringLiteral("IMEI"), {MosaicGrid::full(2), partial, MosaicGrid::empty(255)});
    const QList<int> encoded = config.encode();
    ASSERT_EQ(encoded.size(), 1 + 3 * 289);
    // The count 3, then channel 2, then the first cell byte of a full grid, 255.
    EXPECT_EQ(encoded.mid(0, 3), (QList<int> {3, 2, 255}));
    const auto decoded = DeviceMosaicConfig::fromEncoded(QStringLiteral("IMEI"), bytesOf(encoded));
    ASSERT_EQ(decoded.grids().size(), 3);
    EXPECT_EQ(decoded.grids()[0], MosaicGrid::full(2));
    EXPECT_EQ(decoded.grids()[1], partial);
    // An empty grid is still written as a record of zeros, so it returns in the zero form and
    // equals the copy, not the original. Its channel is listed but has no mosaic.
    EXPECT_EQ(decoded.grids()[2], MosaicGrid::empty(255).copy());
    EXPECT_TRUE(decoded.channelHasMosaic(7));
    EXPECT_FALSE(decoded.channelHasMosaic(255));
    EXPECT_FALSE(decoded.channelHasMosaic(9));
}

TEST(DeviceMosaicConfig, encode_refusesCountsAndChannelsThatDoNotFitAByte)
{
    const struct
    {
        const char *what;
        QList<MosaicGrid> grids;
    } refused[] = {
        {"channel 256", {MosaicGrid::full(1), MosaicGrid::full(256)}},
        {"channel -1", {MosaicGrid::empty(-1)}},
        {"256 grids", [] {
             QList<MosaicGrid> grids;
             // The remainder keeps the channel numbers between 0 and 199, so only the count of 256
             // can cause the refusal.
             for (int channel = 0; channel < 256; ++channel)
                 grids.append(MosaicGrid::empty(channel % 200));
             return grids;
         }()},
    };
    for (const auto &c : refused)
        EXPECT_THROW(DeviceMosaicConfig(QStringLiteral("IMEI"), c.grids).encode(), tolvex::mosaic::MosaicOutOfByteRange) << c.what;

    QList<MosaicGrid> most;
    for (int channel = 0; channel < 255; ++channel)
        most.append(MosaicGrid::empty(channel + 1));
    const QList<int> encoded = DeviceMosaicConfig(QStringLiteral("IMEI"), most).encode();
    EXPECT_EQ(encoded.first(), 255);
    // Records start at index 1 and are 289 long, so this is the channel byte of the 255th record.
    EXPECT_EQ(encoded.at(1 + 254 * 289), 255) << "the last channel number that fits";
}

TEST(DeviceMosaicConfig, decodeBase64_refusesTextOutsideTheAlphabet)
{
    const QByteArray bytes = QByteArray(1, '\1') + record(1, char(0x80));
    const QString good = QString::fromLatin1(bytes.toBase64());
    EXPECT_EQ(DeviceMosaicConfig::decodeBase64(good), bytes);
    // The 290 bytes encode to 388 characters ending in one "=". The bad forms have a foreign
    // character inside, that padding sign missing, a trailing space, and a letter beyond ASCII.
    for (const QString &bad : {good.left(10) + QStringLiteral("*") + good.mid(10), good.left(good.size() - 1),
             good + QStringLiteral(" "), QStringLiteral("Zm9v\u00e7")})
        EXPECT_FALSE(DeviceMosaicConfig::decodeBase64(bad)) << bad.toStdString();
}
