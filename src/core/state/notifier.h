#pragma once

#include "core/state/element.h"

namespace tolvex::state {

/// Base of a controller that owns a value of type T and changes it through its methods.
/// build() gives the first value (and again whenever a holder it watched through ref changed);
/// every setState() notifies the watchers, equal value or not. Asynchronous actions are
/// coroutines handed to launch(): they belong to the holder and are destroyed, never resumed,
/// when it is discarded.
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
    void setState(T value) { element().setValue(std::move(value), true); }
    Ref &ref() const { return element().ref(); }
    /// False once the holder is discarded: check after an await in code not run by launch().
    bool mounted() const { return m_element && !m_element->disposed(); }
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
            }
            this->setValue(m_notifier->build(this->ref()), true);
            this->succeeded();
        } catch (...) {
            this->fail(std::current_exception());
        }
    }

private:
    std::unique_ptr<N> m_notifier;
};

} // namespace tolvex::state
