#pragma once

#include "core/exceptions/text_exception.h"

namespace tolvex::hub {

/// A request that got no usable answer: no connection in time, no answer in time, a refused
/// connection, a name or TLS failure, a broken connection or a refused redirect. Its text is the
/// network library's own where the failure is one of the library's.
class HubTransportError : public LocalizedException
{
public:
    using LocalizedException::LocalizedException;
};

} // namespace tolvex::hub
