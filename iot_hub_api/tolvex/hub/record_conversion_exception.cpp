/*
 * Builds the exception for a failed record conversion and composes its full text once, at
 * construction, so that what() can return a pointer into a stored string without allocating.
 */
#include "tolvex/hub/record_conversion_exception.h"

namespace tolvex::hub {

namespace {

// Without a type name or key, its line is left out; the message comes last.
std::string textForm(const std::optional<std::string> &key, const std::optional<std::string> &typeName,
                     const std::string &message)
{
    std::string text = "RecordConversionException";
    if (typeName)
        text += "\nCould not create `" + *typeName + "`.";
    if (key)
        text += "\nThere is a problem with \"" + *key + "\".";
    text += "\n" + message;
    return text;
}

} // namespace

// The text reads the members, because the parameters are already moved from; m_text must therefore
// stay declared after them.
RecordConversionException::RecordConversionException(nlohmann::ordered_json json,
                                                     std::optional<std::string> key,
                                                     std::optional<std::string> typeName,
                                                     std::string message)
    : m_json(std::move(json))
    , m_key(std::move(key))
    , m_typeName(std::move(typeName))
    , m_message(std::move(message))
    , m_text(textForm(m_key, m_typeName, m_message))
{
}

} // namespace tolvex::hub
