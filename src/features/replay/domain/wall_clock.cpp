/*
 * Converts between the service's time texts and UTC date-times in both directions; a text that is
 * missing or makes the parser throw gives no value.
 */
#include "features/replay/domain/wall_clock.h"

#include "core/utils/format.h"

#include <exception>

namespace tolvex::replay {

QString wallClockText(QDate day, QTime time)
{
    return Format::apiStandard(QDateTime(day, time, Qt::UTC));
}

std::optional<QDateTime> wallClockTime(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    try {
        return Format::parseApiStandard(text, true);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace tolvex::replay
