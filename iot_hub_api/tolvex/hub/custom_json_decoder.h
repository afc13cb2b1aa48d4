#pragma once

#include "tolvex/hub/generated_mapping.h"

#include <string_view>
#include <vector>

namespace tolvex::hub {

/// Decodes a JSON value for an item type with the builders of a GeneratedMapping, looked up at
/// the time of decoding so that types registered later are found. The result is the decoded `T`,
/// a std::vector<std::any> for an array, or the JSON value itself when nothing applies.
class CustomJsonDecoder
{
public:
    explicit CustomJsonDecoder(const GeneratedMapping &mapping)
        : m_mapping(mapping)
    {
    }

    template <class T>
    std::any decode(const Json &value) const
    {
        if (value.is_array())
            return decodeList<T>(value);
        // A JSON value asked for as JSON is already of the item type.
        if constexpr (std::is_same_v<T, Json>)
            return value;
        else if (value.is_object())
            return decodeMap(std::type_index(typeid(T)), T::typeName, value);
        else
            return value;
    }

private:
    std::any decodeMap(std::type_index type, std::string_view typeName, const Json &object) const;

    template <class T>
    std::any decodeList(const Json &array) const
    {
        std::vector<std::any> list;
        for (const Json &element : array) {
            if (!element.is_null())
                list.push_back(decode<T>(element));
        }
        return list;
    }

    const GeneratedMapping &m_mapping;
};

/// The one decoder of the application, over generatedMapping().
const CustomJsonDecoder &jsonDecoder();

} // namespace tolvex::hub
