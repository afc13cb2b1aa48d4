#pragma once

#include "tolvex/hub/video_records.h"

#include <QList>

namespace tolvex::replay {

/// The display order of a segment list; the list is shown newest first unless chosen otherwise.
enum class ReplaySort { ascending, descending };

/// segments ordered by their start time text (an absent one counts as the empty text), compared
/// by character codes: the service's fixed-width time text makes that chronological. Segments
/// with equal start texts keep their order.
QList<hub::ApiVideoHistoryVo> sortedForDisplay(QList<hub::ApiVideoHistoryVo> segments, ReplaySort sort);

} // namespace tolvex::replay
