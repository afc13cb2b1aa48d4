#pragma once

#include <stdexcept>

namespace tolvex::hub {

/// A request that got no usable answer: no connection in time, no answer in time, a refused
/// connection, a name or TLS failure, a broken connection or a refused redirect.
class HubTransportError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace tolvex::hub
