#pragma once

#include "tolvex/hub/video_records.h"

namespace tolvex::replay {

/// The display order of a segment list; the list is shown newest first unless chosen otherwise.
enum class ReplaySort { ascending, descending };

/// Whether segment a is shown before segment b in the order of sort: by their start time texts
/// (an absent one counts as the empty text), compared by character codes, which the service's
/// fixed-width time text makes chronological. Neither comes first when the texts are equal.
/// Inline, and reading the texts in place, since a sort calls it many times over.
inline bool shownBefore(const hub::ApiVideoHistoryVo &a, const hub::ApiVideoHistoryVo &b, ReplaySort sort)
{
    static const QString none;
    const int order = (a.startTime ? *a.startTime : none).compare(b.startTime ? *b.startTime : none);
    return sort == ReplaySort::ascending ? order < 0 : order > 0;
}

} // namespace tolvex::replay
