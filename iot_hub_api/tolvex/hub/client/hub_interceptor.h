#pragma once

#include "core/state/task.h"
#include "tolvex/hub/client/hub_answer.h"

#include <QNetworkRequest>

#include <any>
#include <functional>

namespace tolvex::hub {

/// One exchange after the answer's conversion: the raw answer and the decoded envelope (an
/// empty std::any when the answer has no body).
struct Exchange
{
    RawAnswer raw;
    std::any body;
};

/// A stage that every request and its converted answer pass through.
class HubInterceptor
{
public:
    /// The rest of the exchange: sending, then the conversion of the answer.
    using Next = std::function<state::Task<Exchange>(QNetworkRequest)>;

    virtual ~HubInterceptor() = default;
    /// Hands `request` (changed or not) to `next` and gives back the exchange it passes on.
    virtual state::Task<Exchange> intercept(QNetworkRequest request, Next next) = 0;
};

} // namespace tolvex::hub
