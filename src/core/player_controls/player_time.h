#pragma once

#include <QString>

namespace tolvex::controls {

/// A play time as the bar shows it: "mm:ss" under an hour, else "h:mm:ss" with as many hour
/// digits as needed (at least two). Negative times show as zero.
QString playerTimeText(qint64 milliseconds);

} // namespace tolvex::controls
