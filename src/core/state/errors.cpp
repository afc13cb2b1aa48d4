#include "core/state/errors.h"

#include <algorithm>

namespace tolvex::state {

DependencyError::DependencyError(std::exception_ptr cause)
    : std::runtime_error(errorText(cause).toStdString())
    , m_cause(std::move(cause))
{
}

QString errorText(std::exception_ptr error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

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
    return std::min<std::chrono::milliseconds>(200ms * (1 << (retry - 1)), 6400ms);
}

std::optional<std::chrono::milliseconds> noRetry(int, std::exception_ptr)
{
    return std::nullopt;
}

} // namespace tolvex::state
