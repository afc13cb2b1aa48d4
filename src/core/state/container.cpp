/*
 * Creates, finds, refreshes and frees the state holders, and guards outside watches of them.
 * Access goes through elementFor(), which looks a holder up by its provider's identity, creates it
 * if missing and can bring it up to date. Subscriptions hold a plain pointer with a weak life
 * token, so they can outlive the holder they watch.
 */
#include "core/state/container.h"

namespace tolvex::state {

Subscription::Subscription(ElementBase &element, quint64 watchId)
    : m_element(&element)
    , m_alive(element.lifeToken())
    , m_watchId(watchId)
{
}

Subscription::Subscription(Subscription &&other) noexcept
    : m_element(std::exchange(other.m_element, nullptr))
    , m_alive(std::move(other.m_alive))
    , m_watchId(other.m_watchId)
{
}

Subscription &Subscription::operator=(Subscription &&other) noexcept
{
    if (this != &other) {
        reset();
        m_element = std::exchange(other.m_element, nullptr);
        m_alive = std::move(other.m_alive);
        m_watchId = other.m_watchId;
    }
    return *this;
}

Subscription::~Subscription()
{
    reset();
}

void Subscription::setPaused(bool paused)
{
    if (m_element && !m_alive.expired())
        m_element->setWatchPaused(m_watchId, paused);
}

void Subscription::reset()
{
    // An expired token means the element is gone and its pointer must not be used. Clearing both
    // members afterwards makes a second reset() do nothing.
    if (m_element && !m_alive.expired())
        m_element->removeWatch(m_watchId);
    m_element = nullptr;
    m_alive.reset();
}

Container::Container(std::shared_ptr<Clock> clock)
    : m_clock(std::move(clock))
{
}

Container::~Container()
{
    // First end every computation (their frames and watches reach other elements), then free.
    m_closing = true;
    for (auto &entry : m_elements)
        entry.second->dispose();
    m_elements.clear();
}

// A holder that does not exist is not created; its first use computes it anyway.
void Container::invalidate(const ProviderBase &provider)
{
    auto it = m_elements.find(&provider);
    if (it != m_elements.end())
        it->second->invalidate(LoadReason::Refresh);
}

void Container::invalidateOrigin(const void *origin)
{
    for (auto &entry : m_elements) {
        if (entry.first->origin() == origin)
            entry.second->invalidate(LoadReason::Refresh);
    }
}

bool Container::contains(const ProviderBase &provider) const
{
    return m_elements.find(&provider) != m_elements.end();
}

ElementBase &Container::elementFor(const ProviderBase &provider, bool upToDate)
{
    // Disposing a holder can run code that asks for another one; creating it now would change the
    // map during the destructor's loop.
    if (m_closing)
        throw ProgrammingError("state holder used while its container closes");
    auto it = m_elements.find(&provider);
    if (it == m_elements.end()) {
        // Overrides are found by origin, which the members of a family share; the requested
        // provider is passed along so that the replacement takes on its identity.
        const auto override = m_overrides.find(provider.origin());
        const auto source = override != m_overrides.end() ? override->second(provider) : provider.clone();
        auto created = source->createElement(*this);
        // The key points to the provider the element itself reports, because source ends with this
        // block and the caller's provider may end before the holder does.
        it = m_elements.emplace(&created->provider(), std::move(created)).first;
        // Read once and never watched: gone on the next turn.
        it->second->scheduleSettle();
    }
    // Computing can create further holders and rehash the map, which invalidates the iterator but
    // not a reference to the element.
    ElementBase &element = *it->second;
    // listenPaused() passes false, so a paused watch does not start a computation.
    if (upToDate)
        element.ensureFresh();
    return element;
}

// The element is disposed while still in the map, then freed by the erase; the caller's reference
// is invalid afterwards.
void Container::discard(ElementBase &element)
{
    element.dispose();
    m_elements.erase(&element.provider());
}

} // namespace tolvex::state
