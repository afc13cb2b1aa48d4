/*
 * Derives a star's point count from a title's length, always between 5 and 12.
 */
#include "core/widgets/empty_view_badge.h"

namespace tolvex {
namespace {

constexpr int kMinPoints = 5;
constexpr int kLengthWhenAbsent = 5;
constexpr int kPointRange = 8;

} // namespace

int EmptyViewBadge::points(const QVariant &title)
{
    const bool isText = title.isValid() && !title.isNull() && title.metaType().id() == QMetaType::QString;
    const qsizetype length = isText ? title.toString().size() : kLengthWhenAbsent;
    // A title of 10 units gives 5 + 2 = 7.
    return kMinPoints + int(length % kPointRange);
}

} // namespace tolvex
