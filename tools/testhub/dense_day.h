#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace testhub {

/// One recorded segment of the dense day; a start or a size may be absent, as the service
/// sometimes leaves them out.
struct DenseDaySegment
{
    std::optional<QDateTime> start;
    QDateTime end;
    std::optional<double> fileSize;
};

/// The device and channel that record the dense day (tools/testhub/README.md).
inline const QString kDenseDayDevice = QStringLiteral("862030000041024");
constexpr qint64 kDenseDayChannel = 4;

/// A channel's busy day, oldest first, as wall-clock (UTC) times: 1,440 one-minute segments from
/// 00:00:00, then two segments without a start, two without a size, two that repeat an earlier
/// one exactly, and one that starts at 23:59:30 and ends after midnight.
std::vector<DenseDaySegment> denseDay(QDate day);

} // namespace testhub
