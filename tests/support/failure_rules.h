#pragma once

#include "testhub/failure_rule.h"

#include <functional>

namespace tolvex::testing {

/// A failure rule for `path`; `adjust` sets its other fields.
inline testhub::FailureRule failure(const QString &path, testhub::FailureMode mode,
                                    const std::function<void(testhub::FailureRule &)> &adjust = {})
{
    testhub::FailureRule rule;
    rule.path = path;
    rule.mode = mode;
    if (adjust)
        adjust(rule);
    return rule;
}

} // namespace tolvex::testing
