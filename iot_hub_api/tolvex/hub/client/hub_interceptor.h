#pragma once

#include "core/state/task.h"
#include "tolvex/hub/client/hub_answer.h"

#include <QNetworkRequest>

#include <functional>

namespace tolvex::hub {

/// A stage that every request and its answer pass through. It sees the answer as received,
/// before its body is decoded, so a status is seen whatever the body holds.
class HubInterceptor
{
public:
    /// The rest of the chain: the later stages and the sending.
    using Next = std::function<state::Task<RawAnswer>(QNetworkRequest)>;

    virtual ~HubInterceptor() = default;
    /// Hands `request` (changed or not) to `next` and gives back the answer it passes on.
    virtual state::Task<RawAnswer> intercept(QNetworkRequest request, Next next) = 0;
};

} // namespace tolvex::hub
