/*
 * Identifies a provider by its origin address plus an optional key, compared by value.
 */
#include "core/state/provider.h"

namespace tolvex::state {

ProviderBase::ProviderBase(std::shared_ptr<const ProviderOptions> options, const void *origin,
                           std::shared_ptr<const detail::KeyBase> key)
    : m_options(std::move(options))
    , m_origin(origin)
    , m_key(std::move(key))
{
}

// The options stay this provider's own.
void ProviderBase::adoptIdentity(const ProviderBase &other)
{
    m_origin = other.m_origin;
    m_key = other.m_key;
}

std::size_t ProviderBase::identityHash() const
{
    return std::hash<const void *>{}(m_origin) ^ (m_key ? m_key->hash() : 0);
}

bool ProviderBase::sameIdentity(const ProviderBase &other) const
{
    // Must come before equals(), which casts the other key unchecked: one family's keys share a
    // type.
    if (m_origin != other.m_origin)
        return false;
    // Two null keys match; null never matches a key.
    return m_key ? other.m_key && m_key->equals(*other.m_key) : !other.m_key;
}

} // namespace tolvex::state
