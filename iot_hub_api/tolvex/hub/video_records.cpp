/*
 * Provides the definitions for the answer records declared in video_records.h; a record added
 * there needs its line here too.
 */
#include "tolvex/hub/video_records.h"

namespace tolvex::hub {

TOLVEX_DEFINE_ANSWER_RECORD(ApiVideoHistoryVo)
TOLVEX_DEFINE_ANSWER_RECORD(ApiVideoHistoryFileVo)
TOLVEX_DEFINE_ANSWER_RECORD(ApiVideoHistoryM3u8Vo)
TOLVEX_DEFINE_ANSWER_RECORD(ApiNodesVo)
TOLVEX_DEFINE_ANSWER_RECORD(ApiVideoNodesVo)
TOLVEX_DEFINE_ANSWER_RECORD(ApiUserSetVo)

} // namespace tolvex::hub
