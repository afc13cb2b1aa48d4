#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace tolvex::mosaic {

/// One channel's privacy mosaic: 64 by 36 cells, row by row from the top-left cell, as 288 bytes
/// of bits, most significant bit first (1 = the cell is hidden). A value: every way in or out
/// copies the bytes (QByteArray shares them until one side writes).
class MosaicGrid
{
public:
    static constexpr int kColumns = 64;
    static constexpr int kRows = 36;
    static constexpr int kByteCount = kColumns * kRows / 8;

    /// The first 288 of bytes, padded with zero bytes when there are fewer.
    static MosaicGrid fromBytes(int channelId, QByteArrayView bytes);
    /// Every cell marked.
    static MosaicGrid full(int channelId);
    /// The cleared grid of a channel; it never equals a grid made from bytes.
    static MosaicGrid empty(int channelId);

    int channelId() const { return m_channelId; }
    bool isEmptyForm() const { return m_emptyForm; }
    /// The 288 bytes.
    QByteArray toBytes() const { return m_data; }
    /// A grid made from bytes with this grid's channel and cells (also of the empty form).
    MosaicGrid copy() const { return fromBytes(m_channelId, m_data); }
    /// Some cell is marked.
    bool hasMoasic() const;
    /// False outside the grid.
    bool isCellSet(int x, int y) const;
    /// Marks or clears a cell of this private working copy; nothing outside the grid.
    void setCell(int x, int y, bool marked);
    QString toString() const;

    friend bool operator==(const MosaicGrid &a, const MosaicGrid &b);

private:
    MosaicGrid(int channelId, QByteArray data, bool emptyForm);
    static bool inside(int x, int y) { return x >= 0 && x < kColumns && y >= 0 && y < kRows; }

    int m_channelId = 0;
    QByteArray m_data;
    bool m_emptyForm = false;
};

std::size_t qHash(const MosaicGrid &grid, std::size_t seed = 0);

} // namespace tolvex::mosaic
