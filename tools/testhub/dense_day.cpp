/*
 * Builds a day of regular one-minute segments and appends seven irregular ones that a reader of
 * recordings has to cope with.
 */
#include "testhub/dense_day.h"

namespace testhub {

std::vector<DenseDaySegment> denseDay(QDate day)
{
    const QDateTime midnight(day, QTime(0, 0), Qt::UTC);
    std::vector<DenseDaySegment> segments;
    segments.reserve(1440 + 7);
    for (int minute = 0; minute < 1440; ++minute) {
        // Each segment ends at second 59, which leaves a gap of one second before the next.
        const QDateTime start = midnight.addSecs(minute * 60);
        // Sizes vary a little, as recordings do: 3.5 to 4.4 MB a minute.
        segments.push_back({start, start.addSecs(59), 3.5 + (minute % 10) / 10.0});
    }
    segments.push_back({std::nullopt, midnight.addSecs(8 * 3600 + 59), 4.0});
    segments.push_back({std::nullopt, midnight.addSecs(20 * 3600 + 59), 4.0});
    segments.push_back({midnight.addSecs(9 * 3600), midnight.addSecs(9 * 3600 + 59), std::nullopt});
    segments.push_back({midnight.addSecs(21 * 3600), midnight.addSecs(21 * 3600 + 59), std::nullopt});
    // Indexes 600 and 601 are the minutes 10:00 and 10:01, as the regular segments were added
    // first.
    segments.push_back(segments[600]);
    segments.push_back(segments[601]);
    // Runs from 23:59:30 to 00:01:30 of the next day.
    segments.push_back({midnight.addSecs(86400 - 30), midnight.addSecs(86400 + 90), 5.0});
    return segments;
}

} // namespace testhub
