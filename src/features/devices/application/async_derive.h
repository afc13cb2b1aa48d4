#pragma once

#include "core/state/async_value.h"
#include "core/state/container.h"

#include <functional>
#include <optional>
#include <type_traits>

namespace tolvex::devices {

/// source with f applied to its value (current or previous), its status, load reason and error
/// kept: what a synchronous holder derived from an asynchronous one yields, so that its views
/// see the same loading, refresh and error states as the source's.
template<class T, class F>
auto mapAsync(const state::AsyncValue<T> &source, F f)
{
    using U = std::decay_t<std::invoke_result_t<F &, const T &>>;
    state::AsyncValue<U> result = source.hasValue() ? state::AsyncValue<U>::data(std::invoke(f, source.value()))
                                                    : state::AsyncValue<U>::loading();
    if (source.error())
        result = result.toFailure(source.error());
    if (source.isLoading()) {
        const state::LoadReason reason = source.isRefreshing()  ? state::LoadReason::Refresh
                                         : source.isReloading() ? state::LoadReason::InputChanged
                                                                : state::LoadReason::First;
        return result.toLoading(reason);
    }
    return result;
}

/// The list that a derivation tests against: the data, or while an explicit refresh runs the
/// previous data; none while it first loads or reloads for a changed input. A failed list counts
/// as empty.
template<class T>
std::optional<T> settledOrRefreshing(const state::AsyncValue<T> &source)
{
    if (source.isData() || (source.isRefreshing() && source.hasValue()))
        return source.value();
    if (source.isError())
        return T{};
    return std::nullopt;
}

/// Watches the asynchronous value of provider, except that an explicit refresh of a settled
/// value reads as that value: holders derived from it keep their results until the new data
/// comes, instead of deriving them once more from the same previous value.
template<class P>
typename P::Value watchSettled(state::Ref &ref, const P &provider)
{
    return ref.watch(provider, [](const typename P::Value &value) {
        if (value.isRefreshing() && value.hasValue() && !value.error())
            return P::Value::data(value.value());
        return value;
    });
}

} // namespace tolvex::devices
