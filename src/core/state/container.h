#pragma once

#include "core/state/notifier.h"

#include <unordered_map>

namespace tolvex::state {

/// An outside watch of one holder (a view model's); keeps the holder alive, can be paused, and
/// ends when destroyed. Harmless after the container is gone.
class Subscription
{
public:
    Subscription() = default;
    Subscription(ElementBase &element, quint64 watchId);
    Subscription(Subscription &&other) noexcept;
    Subscription &operator=(Subscription &&other) noexcept;
    ~Subscription();
    /// Paused, the watch keeps the holder but hears nothing and makes it compute nothing;
    /// resuming brings a holder that went stale up to date and tells the watch its value once.
    void setPaused(bool paused);
    void reset();

private:
    ElementBase *m_element = nullptr;
    std::weak_ptr<const void> m_alive;
    quint64 m_watchId = 0;
};

/// Owns every state holder of the application (one per provider, or per family key), creates
/// them on first read or watch, discards them when nothing holds them, and carries the clock and
/// the overrides. One per application (installed on the QML engine) and one per test.
///
///     auto clock = std::make_shared<state::VirtualClock>();
///     state::Container container(clock);
///     container.overrideWithValue(serviceProvider, fakeService);
class Container
{
public:
    explicit Container(std::shared_ptr<Clock> clock = std::make_shared<SystemClock>());
    ~Container();
    Container(const Container &) = delete;
    Container &operator=(const Container &) = delete;

    Clock &clock() const { return *m_clock; }

    template<class P>
    typename P::Value read(const P &provider)
    {
        return element(provider).value();
    }
    template<class N>
    N &notifier(const NotifierProvider<N> &provider)
    {
        return element(provider).notifier();
    }
    /// Watches provider: onChange gets each new value (and the current one at once when
    /// fireImmediately). What onChange throws on a notification is logged with the holder's
    /// name and goes no further.
    template<class P>
    Subscription listen(const P &provider, std::function<void(const typename P::Value &)> onChange,
                        bool fireImmediately = false)
    {
        auto &watched = element(provider);
        const quint64 id = watched.addWatch([&watched, onChange] { onChange(watched.value()); });
        Subscription subscription(watched, id);
        if (fireImmediately)
            onChange(watched.value());
        return subscription;
    }
    /// Watches provider from a paused start: nothing is computed or read for this watch until
    /// the subscription resumes, when onChange gets the current value once, and each change after.
    template<class P>
    Subscription listenPaused(const P &provider, std::function<void(const typename P::Value &)> onChange)
    {
        auto &watched = static_cast<typename P::Element &>(elementFor(provider, false));
        const quint64 id
            = watched.addWatch([&watched, onChange] { onChange(watched.value()); }, nullptr, true);
        return Subscription(watched, id);
    }
    /// Asks provider's holder, if it exists, to compute again as an explicit refresh.
    void invalidate(const ProviderBase &provider);
    /// Refreshes every existing holder of family.
    template<class P, class K>
    void invalidate(const Family<P, K> &family)
    {
        invalidateOrigin(family.origin());
    }
    /// Whether provider's holder exists now.
    bool contains(const ProviderBase &provider) const;

    /// Overrides replace a provider's computation (all of a family's with a family); set them
    /// before the holder is first used.
    template<class P>
    void overrideWith(const P &provider, P replacement)
    {
        m_overrides[provider.origin()] = [replacement](const ProviderBase &requested) {
            return replacement.withIdentityOf(requested).clone();
        };
    }
    template<class P, class K>
    void overrideWith(const Family<P, K> &family, Family<P, K> replacement)
    {
        m_overrides[family.origin()] = [replacement](const ProviderBase &requested) {
            return replacement(requested.key<K>()).withIdentityOf(requested).clone();
        };
    }
    template<class T>
    void overrideWithValue(const Provider<T> &provider, T value)
    {
        overrideWith(provider, Provider<T>([value](Ref &) { return value; }, provider.options()));
    }
    template<class T>
    void overrideWithValue(const AsyncProvider<T> &provider, T value)
    {
        overrideWith(provider, AsyncProvider<T>([value](Ref &) { return ready(value); }, provider.options()));
    }

    /// The element of provider, created and brought up to date.
    template<class P>
    typename P::Element &element(const P &provider)
    {
        return static_cast<typename P::Element &>(elementFor(provider));
    }
    void discard(ElementBase &element);
    bool closing() const { return m_closing; }

private:
    template<class T>
    static Task<T> ready(T value)
    {
        co_return value;
    }
    /// The element of provider, created if need be, and brought up to date when upToDate.
    ElementBase &elementFor(const ProviderBase &provider, bool upToDate = true);
    void invalidateOrigin(const void *origin);

    struct IdentityHash
    {
        std::size_t operator()(const ProviderBase *provider) const { return provider->identityHash(); }
    };
    struct IdentityEqual
    {
        bool operator()(const ProviderBase *a, const ProviderBase *b) const { return a->sameIdentity(*b); }
    };
    using Override = std::function<std::unique_ptr<ProviderBase>(const ProviderBase &requested)>;

    std::shared_ptr<Clock> m_clock;
    std::unordered_map<const void *, Override> m_overrides;
    std::unordered_map<const ProviderBase *, std::unique_ptr<ElementBase>, IdentityHash, IdentityEqual> m_elements;
    bool m_closing = false;
};

template<class P>
typename P::Value Ref::watch(const P &provider)
{
    auto &watched = container().element(provider);
    if (&watched == &m_element)
        throw ProgrammingError("a state holder watches itself");
    ElementBase *self = &m_element;
    m_element.addDependency(watched, watched.addWatch([self] { self->invalidate(LoadReason::InputChanged); }, self));
    return watched.value();
}

template<class P, class F>
auto Ref::watch(const P &provider, F projection)
{
    auto &watched = container().element(provider);
    using Projected = std::decay_t<std::invoke_result_t<F &, const typename P::Value &>>;
    auto last = std::make_shared<Projected>(projection(watched.value()));
    ElementBase *self = &m_element;
    const quint64 id = watched.addWatch(
        [self, &watched, last, projection]() mutable {
            std::optional<Projected> next;
            try {
                next.emplace(projection(watched.value()));
            } catch (...) {
                // A failed holder has nothing to project: recomputing makes this holder read
                // the failure instead of keeping a value projected from an older one.
                self->invalidate(LoadReason::InputChanged);
                return;
            }
            if (*next == *last)
                return;
            *last = std::move(*next);
            self->invalidate(LoadReason::InputChanged);
        },
        self);
    m_element.addDependency(watched, id);
    return Projected(*last);
}

template<class P, class K>
void Ref::invalidate(const Family<P, K> &family)
{
    container().invalidate(family);
}

template<class P>
typename P::Value Ref::read(const P &provider)
{
    return container().read(provider);
}

template<class N>
N &Ref::notifier(const NotifierProvider<N> &provider)
{
    return container().notifier(provider);
}

template<class P>
auto Ref::future(const P &provider)
{
    return awaitSettled(provider, true);
}

template<class P>
auto Ref::settled(const P &provider)
{
    return awaitSettled(provider, false);
}

template<class P>
auto Ref::awaitSettled(const P &provider, bool keepWatching)
{
    auto &watched = container().element(provider);
    auto wait = std::make_shared<detail::FutureWait>();
    if (!keepWatching && !watched.current().isLoading())
        return FutureAwaiter(watched, std::move(wait));
    ElementBase *self = &m_element;
    wait->watchId = watched.addWatch(
        [self, &watched, wait, keepWatching] {
            // While this computation waits, the first settled value resumes it. Afterwards a
            // future's watch recomputes it on any change; a settled wait's watch is gone.
            if (keepWatching && !wait->waiting) {
                self->invalidate(LoadReason::InputChanged);
                return;
            }
            if (watched.current().isLoading())
                return;
            if (!keepWatching)
                self->removeDependency(watched, wait->watchId);
            if (wait->waiting)
                std::exchange(wait->waiting, {}).resume();
        },
        self);
    m_element.addDependency(watched, wait->watchId);
    return FutureAwaiter(watched, std::move(wait));
}

} // namespace tolvex::state
