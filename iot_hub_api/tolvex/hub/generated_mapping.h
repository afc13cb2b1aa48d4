#pragma once

#include "tolvex/hub/record_kinds.h"

#include <any>
#include <functional>
#include <typeindex>
#include <unordered_map>

namespace tolvex::hub {

/// Builders of response records by record type. Each service operation registers its response
/// type before it sends; entries are never removed.
class GeneratedMapping
{
public:
    using Factory = std::function<std::any(const Json &)>;

    /// Adds the envelope type `R` with its `fromJsonFactory`; an existing entry stays.
    template <class R>
    void registerType()
    {
        m_factories.try_emplace(std::type_index(typeid(R)),
                                [](const Json &json) { return std::any(R::fromJsonFactory()(json)); });
    }

    /// The builder of `type`, or null when none is registered.
    const Factory *find(std::type_index type) const
    {
        const auto entry = m_factories.find(type);
        return entry == m_factories.end() ? nullptr : &entry->second;
    }

    std::size_t size() const { return m_factories.size(); }

private:
    std::unordered_map<std::type_index, Factory> m_factories;
};

/// The process-wide mapping that the service operations fill.
GeneratedMapping &generatedMapping();

} // namespace tolvex::hub
