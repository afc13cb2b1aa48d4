#pragma once

#include "core/exceptions/text_exception.h"

#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace tolvex::state {

/// Thrown into a computation that waited on another holder which failed; wraps that failure and
/// carries its text. Never retried: the failed holder retries by itself.
class DependencyError : public TextException
{
public:
    explicit DependencyError(std::exception_ptr cause);
    std::exception_ptr cause() const { return m_cause; }
    /// The cause's text.
    QString toString() const override;

private:
    std::exception_ptr m_cause;
};

/// A fault of the program itself (a failed null check, a missing element). Never retried; every
/// std::logic_error (std::out_of_range from at(), ...) counts as one.
class ProgrammingError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

/// Returns pointer, or throws ProgrammingError naming what when it is null.
template<class T>
T *requireNonNull(T *pointer, const char *what)
{
    if (!pointer)
        throw ProgrammingError(std::string(what) + " is null");
    return pointer;
}

/// The text of a failure for error views, in the current language: read it where it is shown.
/// A dependency error gives its cause's.
QString errorText(std::exception_ptr error);

/// The text of a failure for the log, in US English.
QString logText(std::exception_ptr error);

/// "Error: " and the failure's text, in the current language; empty text for no failure.
QString errorLabel(std::exception_ptr error);

/// False for dependency and programming errors, which no retry can mend.
bool isRetryable(std::exception_ptr error);

/// Decides whether the retry-th retry (1, 2, ...) of a failed computation happens, and after how long.
using RetryPolicy = std::function<std::optional<std::chrono::milliseconds>(int retry, std::exception_ptr error)>;

/// 200 ms x 2^(retry-1), each wait at most 6.4 s, up to 10 retries.
std::optional<std::chrono::milliseconds> defaultRetryPolicy(int retry, std::exception_ptr error);
/// Never retries: the failure stays until the holder is invalidated.
std::optional<std::chrono::milliseconds> noRetry(int retry, std::exception_ptr error);

} // namespace tolvex::state
