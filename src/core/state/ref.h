#pragma once

#include "core/state/async_value.h"
#include "core/state/awaitables.h"
#include "core/state/clock.h"

#include <functional>

namespace tolvex::state {

class Container;
class ElementBase;
class ProviderBase;
template<class N>
class NotifierProvider;
template<class P, class K>
class Family;

/// What a computation sees of the container. Valid for the computation's whole run, including
/// across its awaits; everything it registers (watches, clean-ups, timers) ends with the
/// computation, i.e. before the next recomputation and at discard.
class Ref
{
public:
    explicit Ref(ElementBase &element)
        : m_element(element)
    {
    }

    /// The value of provider; a change recomputes this holder.
    template<class P>
    typename P::Value watch(const P &provider);
    /// projection(value of provider); only a change of the projected value (==) recomputes.
    template<class P, class F>
    auto watch(const P &provider, F projection);
    /// The value of provider, once, without subscribing.
    template<class P>
    typename P::Value read(const P &provider);
    /// The controller of a notifier provider, without subscribing.
    template<class N>
    N &notifier(const NotifierProvider<N> &provider);
    /// co_await ref.future(p): the data of asynchronous provider p once it has some; its failure
    /// throws DependencyError. Watches p: a later change recomputes this holder.
    template<class P>
    auto future(const P &provider);
    /// co_await ref.settled(p): the data of asynchronous provider p once it settles (at once if
    /// it has); its failure throws DependencyError. Watches p only until then: a later change
    /// does not recompute this holder.
    template<class P>
    auto settled(const P &provider);

    /// Runs callback before the next recomputation or at discard, whichever comes first.
    void onDispose(std::function<void()> callback);
    /// A timer owned by this computation: cancelled on recomputation and discard.
    void schedule(Duration delay, std::function<void()> callback);
    /// co_await ref.delay(200ms) on the container's clock.
    Delay delay(Duration duration);
    /// Keep this holder after the computation succeeds, without watchers, until its next invalidation.
    void keepAlive();
    /// Asks provider (if it exists) to compute again as an explicit refresh.
    void invalidate(const ProviderBase &provider);
    /// Refreshes every existing holder of family.
    template<class P, class K>
    void invalidate(const Family<P, K> &family);
    void invalidateSelf();
    /// Why this computation runs: first, an explicit refresh, or a changed watched input. A
    /// stream can skip what only helps a first load (a quick first page) when it refreshes.
    LoadReason loadReason() const;

    Container &container();
    Clock &clock();

private:
    template<class P>
    auto awaitSettled(const P &provider, bool keepWatching);

    ElementBase &m_element;
};

} // namespace tolvex::state
