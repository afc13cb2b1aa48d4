#pragma once

#include <QString>

namespace tolvex::live {

/// A channel's high-definition main stream or its lighter sub stream; the position is the live
/// request's `bitstreamType`.
enum class LiveStreamSource { mainstream, substream };

inline qint64 bitstreamType(LiveStreamSource source)
{
    return qint64(source);
}

} // namespace tolvex::live
