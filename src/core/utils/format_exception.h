#pragma once

#include <stdexcept>

/// A text that does not have the form it was read with.
class FormatException : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
