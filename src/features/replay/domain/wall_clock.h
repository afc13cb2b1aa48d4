#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

namespace tolvex::replay {

/// The service writes and reads its times as wall-clock texts of the device's day. They are held
/// as UTC date-times: those have no daylight-saving gaps (a local 00:00 or 02:30 that the clock
/// skips is invalid and would be written as ""), and Format::apiStandard writes their calendar
/// fields as they are, so a text goes back exactly as it came.

/// The service text of time on day.
QString wallClockText(QDate day, QTime time);

/// The wall-clock time of a service text; none for no text or one that does not read.
std::optional<QDateTime> wallClockTime(const std::optional<QString> &text);

} // namespace tolvex::replay
