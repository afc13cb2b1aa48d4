#include "core/state/element.h"

#include "core/state/container.h"

#include <QLoggingCategory>
#include <QVarLengthArray>

#include <algorithm>

Q_LOGGING_CATEGORY(lcState, "tolvex.state")

namespace tolvex::state {

ElementBase::ElementBase(Container &container, std::unique_ptr<ProviderBase> provider)
    : m_container(container)
    , m_provider(std::move(provider))
    , m_ref(*this)
{
}

ElementBase::~ElementBase() = default;

Clock &ElementBase::clock()
{
    return m_container.clock();
}

QString ElementBase::name() const
{
    const QString &name = m_provider->options().name;
    return name.isEmpty() ? QStringLiteral("(unnamed)") : name;
}

void ElementBase::reportFailure(const char *what, std::exception_ptr error) const
{
    qCWarning(lcState).noquote() << QStringLiteral("state holder %1: %2 failed: %3")
                                        .arg(name(), QString::fromLatin1(what), logText(error));
}

quint64 ElementBase::addWatch(std::function<void()> onChange, ElementBase *dependent, bool paused)
{
    const quint64 id = ++m_lastWatchId;
    m_watches.emplace(
        id, Watch {std::make_shared<const std::function<void()>>(std::move(onChange)), dependent, paused});
    return id;
}

void ElementBase::removeWatch(quint64 id)
{
    if (m_watches.erase(id) && m_watches.empty())
        scheduleSettle();
}

void ElementBase::setWatchPaused(quint64 id, bool paused)
{
    auto it = m_watches.find(id);
    if (it == m_watches.end() || it->second.paused == paused)
        return;
    if (paused) {
        it->second.paused = true;
        return;
    }
    // Caught up while still paused, so that what the catching up notifies does not reach this
    // watch as well: it hears the current value once, after.
    ensureFresh();
    it = m_watches.find(id);
    if (it == m_watches.end())
        return;
    it->second.paused = false;
    runWatch(it->second);
}

bool ElementBase::isActive() const
{
    return std::any_of(m_watches.begin(), m_watches.end(), [](const auto &entry) {
        const Watch &watch = entry.second;
        return !watch.paused && (!watch.dependent || watch.dependent->isActive());
    });
}

void ElementBase::notify()
{
    QVarLengthArray<quint64, 8> ids;
    ids.reserve(qsizetype(m_watches.size()));
    for (const auto &entry : m_watches)
        ids.push_back(entry.first);
    ++m_notifying;
    for (quint64 id : ids) {
        auto it = m_watches.find(id);
        // A paused watch neither reads nor makes anything compute: it hears when it resumes.
        if (it == m_watches.end() || it->second.paused)
            continue;
        runWatch(it->second);
    }
    --m_notifying;
}

void ElementBase::runWatch(const Watch &watch)
{
    // A watcher may remove itself (or others) while it runs.
    const std::shared_ptr<const std::function<void()>> onChange = watch.onChange;
    // A watcher's fault is its own: the value stays as it is and the other watchers still
    // hear. Nothing may leave here: notify runs inside computations and their completions.
    try {
        (*onChange)();
    } catch (...) {
        reportFailure("a watcher", std::current_exception());
    }
}

void ElementBase::invalidate(LoadReason reason)
{
    if (m_disposed)
        return;
    m_kept = false;
    onInvalidated();
    m_dirty = true;
    m_reason = reason;
    scheduleSettle();
}

void ElementBase::ensureFresh()
{
    // A holder nothing active watches is not recomputed when its inputs change: catch up here.
    const std::vector<Dependency> dependencies = m_dependencies;
    for (const Dependency &dependency : dependencies)
        dependency.element->ensureFresh();
    if (m_dirty)
        recompute();
}

void ElementBase::scheduleSettle()
{
    if (m_settle || m_disposed || m_container.closing())
        return;
    m_settle = TimerHandle(clock(), Duration::zero(), [this] {
        m_settle = {};
        settle();
    });
}

void ElementBase::settle()
{
    if (m_watches.empty() && !m_provider->options().keepForRun && !m_kept) {
        m_container.discard(*this);
        return;
    }
    if (m_dirty && isActive())
        recompute();
}

void ElementBase::recompute()
{
    // A watcher that reads this element while it notifies is inside the computation that
    // delivers (a sink's add, a controller's setState): recomputing now would destroy that
    // computation's frame under its feet. The watcher gets the value being delivered; the
    // recomputation follows on the next turn, or at the next read once the delivery returned.
    if (m_notifying > 0) {
        scheduleSettle();
        return;
    }
    m_dirty = false;
    compute(m_reason);
}

void ElementBase::beginComputation()
{
    endComputation();
    m_keepRequested = false;
    m_computation = std::make_shared<const int>(0);
}

void ElementBase::endComputation()
{
    stopWork();
    for (auto &callback : std::exchange(m_disposers, {}))
        callback();
    m_timers.clear();
    for (const Dependency &dependency : std::exchange(m_dependencies, {}))
        dependency.element->removeWatch(dependency.watchId);
    m_computation.reset();
}

void ElementBase::succeeded()
{
    if (m_keepRequested)
        m_kept = true;
}

void ElementBase::dispose()
{
    if (m_disposed)
        return;
    m_actions.clear();
    endComputation();
    m_settle = {};
    m_disposed = true;
    m_life.reset();
}

void ElementBase::addDependency(ElementBase &dependency, quint64 watchId)
{
    m_dependencies.push_back(Dependency{&dependency, watchId});
}

void ElementBase::removeDependency(ElementBase &dependency, quint64 watchId)
{
    const auto it = std::find_if(m_dependencies.begin(), m_dependencies.end(), [&](const Dependency &entry) {
        return entry.element == &dependency && entry.watchId == watchId;
    });
    if (it == m_dependencies.end())
        return;
    m_dependencies.erase(it);
    dependency.removeWatch(watchId);
}

void ElementBase::addDisposer(std::function<void()> callback)
{
    m_disposers.push_back(std::move(callback));
}

void ElementBase::addTimer(TimerHandle timer)
{
    m_timers.push_back(std::move(timer));
}

void ElementBase::launch(Task<void> action)
{
    m_actions.push_back(std::move(action));
    const auto it = std::prev(m_actions.end());
    it->start([this, it](std::exception_ptr error) {
        if (error)
            reportFailure("a controller action", error);
        m_actions.erase(it);
    });
}

void Ref::onDispose(std::function<void()> callback)
{
    m_element.addDisposer(std::move(callback));
}

void Ref::schedule(Duration delay, std::function<void()> callback)
{
    m_element.addTimer(TimerHandle(m_element.clock(), delay, std::move(callback)));
}

Delay Ref::delay(Duration duration)
{
    return Delay(m_element.clock(), duration);
}

void Ref::keepAlive()
{
    m_element.requestKeepAlive();
}

void Ref::invalidate(const ProviderBase &provider)
{
    m_element.container().invalidate(provider);
}

void Ref::invalidateSelf()
{
    m_element.invalidate(LoadReason::Refresh);
}

LoadReason Ref::loadReason() const
{
    return m_element.loadReason();
}

Container &Ref::container()
{
    return m_element.container();
}

Clock &Ref::clock()
{
    return m_element.clock();
}

} // namespace tolvex::state
