#pragma once

#include <stdexcept>

namespace tolvex::hub {

/// An answer body that the response conversion cannot turn into the expected record: no builder
/// registered for the type, or a decoded value of another type (an array, a text that is not
/// JSON). A body whose JSON object does not fit its record raises RecordConversionException.
class ResponseConversionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace tolvex::hub
