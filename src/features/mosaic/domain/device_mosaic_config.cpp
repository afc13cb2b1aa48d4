/*
 * Converts between a device's grids and their byte form. decodeBase64() gives the bytes that
 * fromEncoded() reads, and encode() writes the same layout back as numbers. Reading is lenient
 * about a short record list, while writing throws rather than produce bytes that do not match the
 * grids.
 */
#include "features/mosaic/domain/device_mosaic_config.h"

#include <algorithm>

namespace tolvex::mosaic {

namespace {

constexpr qsizetype kRecordSize = 1 + MosaicGrid::kByteCount;
constexpr int kByteMax = 255;

} // namespace

DeviceMosaicConfig::DeviceMosaicConfig(QString imei, QList<MosaicGrid> grids)
    : m_imei(std::move(imei)), m_grids(std::move(grids))
{ }

DeviceMosaicConfig DeviceMosaicConfig::fromEncoded(QString imei, QByteArrayView bytes)
{
    QList<MosaicGrid> grids;
    if (bytes.isEmpty())
        return DeviceMosaicConfig(std::move(imei), grids);
    // Through quint8, because char may be signed: byte 200 would otherwise read as -56 and no
    // record would be taken.
    const int count = quint8(bytes[0]);
    qsizetype position = 1;
    // The count is only an upper limit; the length decides too. With a count of 3 and 600 bytes,
    // records start at 1 and 290, and a third would end at 868, so two are read.
    for (int record = 0; record < count && position + kRecordSize <= bytes.size(); ++record) {
        const int channel = quint8(bytes[position]);
        MosaicGrid grid = MosaicGrid::fromBytes(channel, bytes.sliced(position + 1, MosaicGrid::kByteCount));
        const auto same = std::find_if(grids.begin(), grids.end(),
            [channel](const MosaicGrid &held) { return held.channelId() == channel; });
        if (same != grids.end())
            *same = std::move(grid);
        else
            grids.append(std::move(grid));
        position += kRecordSize;
    }
    return DeviceMosaicConfig(std::move(imei), std::move(grids));
}

std::optional<QByteArray> DeviceMosaicConfig::decodeBase64(const QString &text)
{
    // Plain fromBase64 skips characters outside the alphabet, which would turn damaged text
    // into a different mosaic.
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The length test refuses text whose padding was left off, such as six characters, which the
    // decoder alone need not reject.
    if (!decoded || text.size() % 4 != 0)
        return std::nullopt;
    return *std::move(decoded);
}

std::optional<MosaicGrid> DeviceMosaicConfig::grid(int channelId) const
{
    for (const MosaicGrid &held : m_grids) {
        if (held.channelId() == channelId)
            return held;
    }
    return std::nullopt;
}

bool DeviceMosaicConfig::channelHasMosaic(int channelId) const
{
    const auto held = grid(channelId);
    return held && held->hasMoasic();
}

QList<int> DeviceMosaicConfig::encode() const
{
    if (m_grids.size() > kByteMax)
        throw MosaicOutOfByteRange("a device mosaic holds at most 255 channels, not " + std::to_string(m_grids.size()));
    QList<int> bytes;
    // Two grids need 1 + 2 * 289 = 579 numbers.
    bytes.reserve(1 + m_grids.size() * kRecordSize);
    bytes.append(int(m_grids.size()));
    for (const MosaicGrid &grid : m_grids) {
        if (grid.channelId() < 0 || grid.channelId() > kByteMax)
            throw MosaicOutOfByteRange("channel " + std::to_string(grid.channelId()) + " is outside 0..255");
        bytes.append(grid.channelId());
        for (const char byte : grid.toBytes())
            bytes.append(quint8(byte));
    }
    return bytes;
}

} // namespace tolvex::mosaic
