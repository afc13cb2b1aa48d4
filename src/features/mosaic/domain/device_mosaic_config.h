#pragma once

#include "features/mosaic/domain/mosaic_grid.h"

#include <QList>

#include <optional>
#include <stdexcept>

namespace tolvex::mosaic {

/// A configuration the byte form cannot hold: more than 255 grids, or a channel outside 0..255.
class MosaicOutOfByteRange : public std::out_of_range
{
public:
    using std::out_of_range::out_of_range;
};

/// The mosaics of one device: a grid per channel in the order of the stored records. Its byte
/// form is the count, then per channel its number and its 288 grid bytes; counts and channel
/// numbers take one byte each. Never changed once built: an edit builds a new one.
class DeviceMosaicConfig
{
public:
    DeviceMosaicConfig(QString imei, QList<MosaicGrid> grids);

    /// The grids of bytes (already Base64-decoded); never fails: an incomplete record and all
    /// after it are dropped, and a channel that occurs again replaces its grid in its first place.
    static DeviceMosaicConfig fromEncoded(QString imei, QByteArrayView bytes);
    /// The stored text of the service: RFC 4648 Base64, refused (none) when any character is not
    /// of the alphabet or the padding is wrong.
    static std::optional<QByteArray> decodeBase64(const QString &text);

    const QString &imei() const { return m_imei; }
    const QList<MosaicGrid> &grids() const { return m_grids; }
    /// The grid of a channel, or none.
    std::optional<MosaicGrid> grid(int channelId) const;
    bool channelHasMosaic(int channelId) const;
    /// The byte form as numbers 0..255, the form the service takes when saving. Throws
    /// MosaicOutOfByteRange, rather than wrap, for a count or channel that does not fit a byte.
    QList<int> encode() const;

    /// Same IMEI and equal grids in the same order: state holders pass on only a changed value.
    bool operator==(const DeviceMosaicConfig &) const = default;

private:
    QString m_imei;
    QList<MosaicGrid> m_grids;
};

} // namespace tolvex::mosaic
