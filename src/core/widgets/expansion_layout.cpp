/*
 * Decides from the expanded flags alone whether a gap or divider belongs beside a panel, treating
 * an index outside the list as collapsed.
 */
#include "core/widgets/expansion_layout.h"

namespace tolvex {
namespace {

bool isExpanded(int index, const QList<bool> &expanded)
{
    return index >= 0 && index < expanded.size() && expanded.at(index);
}

} // namespace

bool ExpansionLayout::gapBefore(int index, const QList<bool> &expanded)
{
    return index > 0 && isExpanded(index, expanded) && !isExpanded(index - 1, expanded);
}

bool ExpansionLayout::gapAfter(int index, const QList<bool> &expanded)
{
    return isExpanded(index, expanded) && index < expanded.size() - 1;
}

bool ExpansionLayout::dividerBefore(int index, const QList<bool> &expanded)
{
    // The upper bound is checked here because isExpanded() also answers false past the end.
    return index > 0 && index < expanded.size() && !isExpanded(index, expanded)
        && !isExpanded(index - 1, expanded);
}

} // namespace tolvex
