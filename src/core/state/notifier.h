#pragma once

#include "core/state/element.h"

namespace tolvex::state {

/// Whether a controller's holder still exists. A copy outlives the holder and the controller:
/// take one before an await and test it afterwards, before touching the controller again.
class Liveness
{
public:
    Liveness() = default;
    explicit Liveness(std::weak_ptr<const void> life)
        : m_life(std::move(life))
    {
    }
    bool alive() const { return !m_life.expired(); }
    explicit operator bool() const { return alive(); }

private:
    std::weak_ptr<const void> m_life;
};

/// Base of a controller that owns a value of type T and changes it through its methods.
/// build() gives the first value (and again whenever a holder it watched through ref changed);
/// a setState() or a build that changes the value notifies the watchers, an equal value nobody.
/// Asynchronous actions are coroutines handed to launch(): they belong to the holder and are
/// destroyed, never resumed, when it is discarded.
///
///     class CounterNotifier : public state::Notifier<int> {
///     public:
///         int build(state::Ref &) override { return 0; }
///         void increment() { setState(state() + 1); }
///     };
template<class T>
class Notifier
{
public:
    using Value = T;
    virtual ~Notifier() = default;
    virtual T build(Ref &ref) = 0;
    const T &state() const { return element().value(); }

protected:
    void setState(T value) { element().setValue(std::move(value)); }
    /// Changes the value where it lies, then notifies (no old value is kept to compare with). A
    /// value that shares its data implicitly (Qt containers) is then copied only while a watcher
    /// holds a copy, so a small change to a large value costs what the change costs.
    template<class F>
    void updateState(F &&change)
    {
        element().updateValue(std::forward<F>(change));
    }
    Ref &ref() const { return element().ref(); }
    /// False once the holder is discarded. The controller goes with its holder, so after an
    /// await in code not run by launch() test a liveness() taken before the await instead:
    ///
    ///     const state::Liveness alive = liveness();
    ///     const Answer answer = co_await api->fetch();
    ///     if (!alive)
    ///         co_return;
    bool mounted() const { return m_liveness.alive(); }
    /// A flag that says whether this controller's holder still exists, safe to test after any
    /// await; never alive before the holder made this controller.
    Liveness liveness() const { return m_liveness; }
    void launch(Task<void> action) { element().launch(std::move(action)); }

private:
    template<class>
    friend class NotifierElement;
    ComputedElement<T> &element() const
    {
        if (!m_element)
            throw ProgrammingError("controller used without its state holder");
        return *m_element;
    }
    ComputedElement<T> *m_element = nullptr;
    Liveness m_liveness;
};

/// Element of a controller: owns the controller and keeps it across rebuilds.
template<class N>
class NotifierElement final : public ComputedElement<typename N::Value>
{
public:
    using ComputedElement<typename N::Value>::ComputedElement;
    ~NotifierElement() override
    {
        if (m_notifier)
            m_notifier->m_element = nullptr;
    }
    N &notifier()
    {
        this->ensureFresh();
        return *m_notifier;
    }

protected:
    void compute(LoadReason) override
    {
        this->beginComputation();
        try {
            if (!m_notifier) {
                m_notifier = static_cast<const NotifierProvider<N> &>(this->provider()).create()();
                m_notifier->m_element = this;
                m_notifier->m_liveness = Liveness(this->lifeToken());
            }
            this->setValue(m_notifier->build(this->ref()));
            this->succeeded();
        } catch (...) {
            this->fail(std::current_exception());
        }
    }

private:
    std::unique_ptr<N> m_notifier;
};

} // namespace tolvex::state
