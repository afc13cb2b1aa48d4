#pragma once

#include "core/state/errors.h"

#include <exception>
#include <optional>

namespace tolvex::state {

/// Why an asynchronous value is loading: its first computation, an explicit refresh (views keep
/// showing the previous value or error) or a changed watched input (views show their loading view).
enum class LoadReason { First, Refresh, InputChanged };

/// The state of an asynchronous holder: loading, data or error. While loading it keeps the
/// previous value and error; an error keeps the previous value; data drops the previous error.
template<class T>
class AsyncValue
{
public:
    static AsyncValue loading() { return AsyncValue(); }
    static AsyncValue data(T value)
    {
        AsyncValue result;
        result.m_status = Status::Data;
        result.m_value = std::move(value);
        return result;
    }
    static AsyncValue failure(std::exception_ptr error) { return AsyncValue().toFailure(std::move(error)); }

    /// This value as loading again for reason, keeping value and error as the previous ones.
    AsyncValue toLoading(LoadReason reason) const
    {
        AsyncValue result = *this;
        result.m_status = Status::Loading;
        result.m_reason = reason;
        return result;
    }
    /// This value as failed, keeping the previous value.
    AsyncValue toFailure(std::exception_ptr error) const
    {
        AsyncValue result = *this;
        result.m_status = Status::Error;
        result.m_reason = LoadReason::First;
        result.m_error = std::move(error);
        return result;
    }

    bool isLoading() const { return m_status == Status::Loading; }
    /// Loading because of an explicit refresh: show the previous value (or error) meanwhile.
    bool isRefreshing() const { return isLoading() && m_reason == LoadReason::Refresh; }
    /// Loading because a watched input changed: show the loading view.
    bool isReloading() const { return isLoading() && m_reason == LoadReason::InputChanged; }
    bool isData() const { return m_status == Status::Data; }
    bool isError() const { return m_status == Status::Error; }
    /// Current or previous value.
    bool hasValue() const { return m_value.has_value(); }
    const T &value() const
    {
        if (!m_value)
            throw ProgrammingError("asynchronous value read before it has one");
        return *m_value;
    }
    /// The current or previous value, for the holder that owns it to change in place.
    T &valueToChange()
    {
        if (!m_value)
            throw ProgrammingError("asynchronous value changed before it has one");
        return *m_value;
    }
    /// Current or previous error (null when none).
    std::exception_ptr error() const { return m_error; }
    QString errorText() const { return state::errorText(m_error); }

    bool operator==(const AsyncValue &other) const
    {
        return m_status == other.m_status && m_reason == other.m_reason && m_value == other.m_value
            && m_error == other.m_error;
    }

private:
    enum class Status { Loading, Data, Error };
    Status m_status = Status::Loading;
    LoadReason m_reason = LoadReason::First;
    std::optional<T> m_value;
    std::exception_ptr m_error;
};

} // namespace tolvex::state
