/*
 * Turns exception pointers into text for the log or the user, and sorts failures by whether a
 * retry can help. Rethrowing the pointer recovers the exception's type. AsyncElement asks
 * isRetryable() first and consults the provider's retry policy only when that allows it.
 */
#include "core/state/errors.h"

#include "core/constant/localization/generated/l10n.h"

#include <algorithm>

namespace tolvex::state {

QString logText(std::exception_ptr error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return CatalogueText(MessageKey::commonUnknownError).english();
    }
}

// The log text is fixed at construction, while toString() reads the cause anew, down through
// nested dependency errors.
DependencyError::DependencyError(std::exception_ptr cause)
    : TextException(logText(cause)), m_cause(std::move(cause))
{
}

QString DependencyError::toString() const
{
    return errorText(m_cause);
}

QString errorText(std::exception_ptr error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const TextException &e) {
        return e.toString();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return CatalogueText(MessageKey::commonUnknownError).toString();
    }
}

QString errorLabel(std::exception_ptr error)
{
    if (!error)
        return {};
    return CatalogueText(MessageKey::commonErrorLabel, {{QStringLiteral("error"), errorText(error)}})
        .toString();
}

// error must not be null: rethrow_exception requires an exception to throw.
bool isRetryable(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const DependencyError &) {
        return false;
    } catch (const std::logic_error &) {
        return false;
    } catch (...) {
        return true;
    }
}

std::optional<std::chrono::milliseconds> defaultRetryPolicy(int retry, std::exception_ptr)
{
    using namespace std::chrono_literals;
    if (retry < 1 || retry > 10)
        return std::nullopt;
    // The range check keeps the shift within 0 to 9. Retry 3 waits 200 ms x 4 = 800 ms; retry 6
    // reaches 6400 ms, where 7 to 10 stay.
    return std::min<std::chrono::milliseconds>(200ms * (1 << (retry - 1)), 6400ms);
}

std::optional<std::chrono::milliseconds> noRetry(int, std::exception_ptr)
{
    return std::nullopt;
}

} // namespace tolvex::state
