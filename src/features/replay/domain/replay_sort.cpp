/*
 * Sorts a copy of the segments by start time text in either direction.
 */
#include "features/replay/domain/replay_sort.h"

#include <algorithm>

namespace tolvex::replay {

QList<hub::ApiVideoHistoryVo> sortedForDisplay(QList<hub::ApiVideoHistoryVo> segments, ReplaySort sort)
{
    // Stable, so equal texts keep their incoming order both ways; a missing start time compares as
    // empty and comes first when ascending.
    std::stable_sort(segments.begin(), segments.end(),
                     [sort](const hub::ApiVideoHistoryVo &a, const hub::ApiVideoHistoryVo &b) {
                         const int order = a.startTime.value_or(QString()).compare(b.startTime.value_or(QString()));
                         return sort == ReplaySort::ascending ? order < 0 : order > 0;
                     });
    return segments;
}

} // namespace tolvex::replay
