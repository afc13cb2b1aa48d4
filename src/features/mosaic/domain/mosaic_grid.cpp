/*
 * Stores the cells as packed bits and reaches them through byteOf() and maskOf(). The factories
 * make sure that the data has exactly kByteCount bytes, which lets isCellSet() and setCell() index
 * it after the inside() check alone. The empty form is a separate flag that equality, hashing and
 * toString() look at before the bytes.
 */
#include "features/mosaic/domain/mosaic_grid.h"

#include <QHashFunctions>
#include <QStringList>

#include <algorithm>

namespace tolvex::mosaic {

namespace {

int byteOf(int x, int y)
{
    // Cell (10, 2) is bit 2 * 64 + 10 = 138, so byte 17.
    return (y * MosaicGrid::kColumns + x) / 8;
}

char maskOf(int x)
{
    // The column alone is enough since 64 columns fill whole bytes: column 10 gives 0x80 >> 2 =
    // 0x20.
    return char(0x80 >> (x % 8));
}

} // namespace

MosaicGrid::MosaicGrid(int channelId, QByteArray data, bool emptyForm)
    : m_channelId(channelId), m_data(std::move(data)), m_emptyForm(emptyForm)
{ }

MosaicGrid MosaicGrid::fromBytes(int channelId, QByteArrayView bytes)
{
    QByteArray data(kByteCount, '\0');
    std::copy_n(bytes.begin(), std::min<qsizetype>(bytes.size(), kByteCount), data.begin());
    return MosaicGrid(channelId, std::move(data), false);
}

MosaicGrid MosaicGrid::full(int channelId)
{
    return MosaicGrid(channelId, QByteArray(kByteCount, char(0xFF)), false);
}

MosaicGrid MosaicGrid::empty(int channelId)
{
    return MosaicGrid(channelId, QByteArray(kByteCount, '\0'), true);
}

bool MosaicGrid::hasMoasic() const
{
    return std::any_of(m_data.begin(), m_data.end(), [](char byte) { return byte != 0; });
}

bool MosaicGrid::isCellSet(int x, int y) const
{
    return inside(x, y) && (m_data.at(byteOf(x, y)) & maskOf(x)) != 0;
}

void MosaicGrid::setCell(int x, int y, bool marked)
{
    if (!inside(x, y))
        return;
    // The non-const access detaches the bytes from copies that share them, so those keep their
    // cells.
    char &byte = m_data[byteOf(x, y)];
    byte = marked ? char(byte | maskOf(x)) : char(byte & ~maskOf(x));
}

QString MosaicGrid::toString() const
{
    if (m_emptyForm)
        return QStringLiteral("MosaicGrid.empty(channelId: %1)").arg(m_channelId);
    QStringList bytes;
    for (const char byte : m_data)
        bytes.append(QString::number(quint8(byte)));
    return QStringLiteral("MosaicGrid(channelId: %1, data: [%2])")
        .arg(m_channelId)
        .arg(bytes.join(QStringLiteral(", ")));
}

bool operator==(const MosaicGrid &a, const MosaicGrid &b)
{
    if (a.m_emptyForm != b.m_emptyForm || a.m_channelId != b.m_channelId)
        return false;
    return a.m_emptyForm || a.m_data == b.m_data;
}

std::size_t qHash(const MosaicGrid &grid, std::size_t seed)
{
    seed = qHashMulti(seed, grid.isEmptyForm(), grid.channelId());
    // Equality ignores the bytes of the empty form, so the hash leaves them out too.
    return grid.isEmptyForm() ? seed : qHash(grid.toBytes(), seed);
}

} // namespace tolvex::mosaic
