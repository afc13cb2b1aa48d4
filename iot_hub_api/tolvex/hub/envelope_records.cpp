/*
 * Turns a replay address answer into compact JSON text, decoded as UTF-8.
 */
#include "tolvex/hub/envelope_records.h"

namespace tolvex::hub {

QString toString(const CommonResultApiVideoHistoryM3u8Vo &result)
{
    return QString::fromUtf8(compactJsonText(result.toJson()));
}

} // namespace tolvex::hub
