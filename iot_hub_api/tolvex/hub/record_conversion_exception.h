#pragma once

#include <nlohmann/json.hpp>

#include <QString>

#include <exception>
#include <optional>
#include <string>

namespace tolvex::hub {

/// The error raised when an answer's JSON cannot be decoded into its record. It names the
/// innermost record type and JSON key at fault.
class RecordConversionException : public std::exception
{
public:
    RecordConversionException(nlohmann::ordered_json json, std::optional<std::string> key,
                              std::optional<std::string> typeName, std::string message);

    /// The JSON object that was being decoded.
    const nlohmann::ordered_json &json() const { return m_json; }
    const std::optional<std::string> &key() const { return m_key; }
    const std::optional<std::string> &typeName() const { return m_typeName; }
    const std::string &message() const { return m_message; }

    /// The text form: the class name, the record line, the key line and the message.
    QString toString() const { return QString::fromStdString(m_text); }
    const char *what() const noexcept override { return m_text.c_str(); }

private:
    nlohmann::ordered_json m_json;
    std::optional<std::string> m_key;
    std::optional<std::string> m_typeName;
    std::string m_message;
    std::string m_text;
};

} // namespace tolvex::hub
