#pragma once

#include "core/state/async_value.h"
#include "core/state/errors.h"
#include "core/state/task.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

namespace tolvex::state {

class Container;
class ElementBase;
class Ref;
template<class T>
class Sink;
template<class T>
class ComputedElement;
template<class T>
class AsyncElement;
template<class N>
class NotifierElement;

/// Lifetime and retry settings of a provider.
struct ProviderOptions
{
    /// Names the holder in log lines; optional.
    QString name{};
    /// Kept for the whole run once created, watched or not.
    bool keepForRun = false;
    /// Retry of failed asynchronous computations; dependency and programming errors never retry.
    RetryPolicy retry = defaultRetryPolicy;
};

namespace detail {

struct KeyBase
{
    virtual ~KeyBase() = default;
    virtual std::size_t hash() const = 0;
    virtual bool equals(const KeyBase &other) const = 0;
};

template<class K>
struct KeyHolder final : KeyBase
{
    explicit KeyHolder(K k)
        : key(std::move(k))
    {
    }
    std::size_t hash() const override { return qHash(key); }
    bool equals(const KeyBase &other) const override { return key == static_cast<const KeyHolder &>(other).key; }
    K key;
};

/// Tag of the constructor that gives a provider an explicit identity (family members).
struct WithIdentity
{
};

template<class Signature, class K>
struct AppendKey;
template<class R, class... Args, class K>
struct AppendKey<R(Args...), K>
{
    using type = R(Args..., K);
};

} // namespace detail

/// What every provider kind shares: its identity (the declared provider, or family and key) and
/// its options. A provider is a cheap value; copies have the same identity.
class ProviderBase
{
public:
    virtual ~ProviderBase() = default;
    virtual std::unique_ptr<ProviderBase> clone() const = 0;
    virtual std::unique_ptr<ElementBase> createElement(Container &container) const = 0;

    const ProviderOptions &options() const { return *m_options; }
    const void *origin() const { return m_origin; }
    template<class K>
    const K &key() const
    {
        return static_cast<const detail::KeyHolder<K> &>(*m_key).key;
    }
    std::size_t identityHash() const;
    bool sameIdentity(const ProviderBase &other) const;

protected:
    ProviderBase(std::shared_ptr<const ProviderOptions> options, const void *origin,
                 std::shared_ptr<const detail::KeyBase> key);
    void adoptIdentity(const ProviderBase &other);

private:
    std::shared_ptr<const ProviderOptions> m_options;
    const void *m_origin;
    std::shared_ptr<const detail::KeyBase> m_key;
};

/// A provider kind with its computation function of type Sig.
template<class Self, class Sig, class Base = ProviderBase>
class BasicProvider : public Base
{
public:
    using Signature = Sig;
    using Create = std::function<Sig>;

    explicit BasicProvider(Create create, ProviderOptions options = {})
        : BasicProvider(detail::WithIdentity{}, std::make_shared<const Create>(std::move(create)),
                        std::make_shared<const ProviderOptions>(std::move(options)), nullptr, nullptr)
    {
    }
    BasicProvider(detail::WithIdentity, std::shared_ptr<const Create> create,
                  std::shared_ptr<const ProviderOptions> options, const void *origin,
                  std::shared_ptr<const detail::KeyBase> key)
        : Base(std::move(options), origin ? origin : create.get(), std::move(key))
        , m_create(std::move(create))
    {
    }

    const Create &create() const { return *m_create; }
    /// This computation under the identity of other (overrides).
    Self withIdentityOf(const ProviderBase &other) const
    {
        Self copy(static_cast<const Self &>(*this));
        copy.adoptIdentity(other);
        return copy;
    }
    std::unique_ptr<ProviderBase> clone() const override
    {
        return std::make_unique<Self>(static_cast<const Self &>(*this));
    }
    std::unique_ptr<ElementBase> createElement(Container &container) const override
    {
        return std::make_unique<typename Self::Element>(container, clone());
    }

private:
    std::shared_ptr<const Create> m_create;
};

/// A synchronous computed value: `T(Ref&)`. Watchers are notified only when the value changes (==).
/// A throwing computation is a programming error: its readers get the exception.
template<class T>
class Provider final : public BasicProvider<Provider<T>, T(Ref &)>
{
public:
    using Value = T;
    using Element = ComputedElement<T>;
    using BasicProvider<Provider<T>, T(Ref &)>::BasicProvider;
};

/// The provider kinds whose value is an AsyncValue<T> fed through a Sink.
template<class T>
class AsyncSource : public ProviderBase
{
public:
    using Value = AsyncValue<T>;
    using Element = AsyncElement<T>;
    virtual Task<void> run(Ref &ref, Sink<T> sink) const = 0;

protected:
    using ProviderBase::ProviderBase;
};

/// An asynchronous value: a coroutine `Task<T>(Ref&)` whose result becomes the data.
template<class T>
class AsyncProvider final : public BasicProvider<AsyncProvider<T>, Task<T>(Ref &), AsyncSource<T>>
{
public:
    using BasicProvider<AsyncProvider<T>, Task<T>(Ref &), AsyncSource<T>>::BasicProvider;
    Task<void> run(Ref &ref, Sink<T> sink) const override { return deliver(this->create()(ref), std::move(sink)); }

private:
    static Task<void> deliver(Task<T> task, Sink<T> sink)
    {
        T value = co_await std::move(task);
        sink.add(std::move(value));
    }
};

/// An asynchronous stream: a coroutine `Task<void>(Ref&, Sink<T>)` that adds several values over
/// time (a first page, then the whole list); each added value becomes the data.
template<class T>
class StreamProvider final
    : public BasicProvider<StreamProvider<T>, Task<void>(Ref &, Sink<T>), AsyncSource<T>>
{
public:
    using BasicProvider<StreamProvider<T>, Task<void>(Ref &, Sink<T>), AsyncSource<T>>::BasicProvider;
    Task<void> run(Ref &ref, Sink<T> sink) const override { return this->create()(ref, std::move(sink)); }
};

/// A controller: a Notifier<T> subclass N made by `std::unique_ptr<N>()` (default: N's default
/// constructor); its value is N's state.
template<class N>
class NotifierProvider final : public BasicProvider<NotifierProvider<N>, std::unique_ptr<N>()>
{
public:
    using Notifier = N;
    using Value = typename N::Value;
    using Element = NotifierElement<N>;
    using BasicProvider<NotifierProvider<N>, std::unique_ptr<N>()>::BasicProvider;
    explicit NotifierProvider(ProviderOptions options = {})
        : BasicProvider<NotifierProvider<N>, std::unique_ptr<N>()>([] { return std::make_unique<N>(); },
                                                                   std::move(options))
    {
    }
};

/// Providers of kind P keyed by K (== and qHash): family(key) is a provider, and equal keys name
/// the same element. The computation takes the key as its last parameter.
template<class P, class K>
class Family
{
public:
    using Create = std::function<typename detail::AppendKey<typename P::Signature, K>::type>;

    explicit Family(Create create, ProviderOptions options = {})
        : m_create(std::make_shared<const Create>(std::move(create)))
        , m_options(std::make_shared<const ProviderOptions>(std::move(options)))
    {
    }
    /// A family of controllers made by N(key).
    explicit Family(ProviderOptions options = {})
        requires requires { typename P::Notifier; }
        : Family([](K key) { return std::make_unique<typename P::Notifier>(std::move(key)); }, std::move(options))
    {
    }

    P operator()(K key) const
    {
        auto bound = [create = m_create, key](auto &&...args) {
            return (*create)(std::forward<decltype(args)>(args)..., key);
        };
        return P(detail::WithIdentity{}, std::make_shared<const typename P::Create>(std::move(bound)), m_options,
                 m_create.get(), std::make_shared<const detail::KeyHolder<K>>(std::move(key)));
    }
    const void *origin() const { return m_create.get(); }

private:
    std::shared_ptr<const Create> m_create;
    std::shared_ptr<const ProviderOptions> m_options;
};

} // namespace tolvex::state
