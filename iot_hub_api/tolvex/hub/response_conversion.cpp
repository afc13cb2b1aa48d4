/*
 * Turns answer bodies into JSON values and JSON objects into typed records. A body is parsed
 * first; text that fails to parse becomes a JSON string instead of an error, so the failure shows
 * up later as a type mismatch. Objects are decoded through a factory looked up by C++ type in one
 * process-wide mapping, which the shared decoder is built on. A factory must therefore be in that
 * mapping before a record of its type is decoded.
 */
#include "tolvex/hub/json_serializable_converter.h"

#include "tolvex/hub/json_reader.h"

#include <QLoggingCategory>

namespace tolvex::hub {

namespace {

Q_LOGGING_CATEGORY(lcHub, "tolvex.hub")

} // namespace

// Hands out a mutable reference to the one mapping, so factories added through it are seen by
// every caller of this function.
GeneratedMapping &generatedMapping()
{
    static GeneratedMapping mapping;
    return mapping;
}

// Calling generatedMapping() while the decoder is being constructed completes the mapping first.
// Static objects are destroyed in reverse order, so the mapping also outlives the decoder.
const CustomJsonDecoder &jsonDecoder()
{
    static const CustomJsonDecoder decoder(generatedMapping());
    return decoder;
}

// The lookup goes by type alone; typeName serves just the error text. Exceptions thrown by the
// factory pass through to the caller unchanged.
std::any CustomJsonDecoder::decodeMap(std::type_index type, std::string_view typeName, const Json &object) const
{
    if (const GeneratedMapping::Factory *factory = m_mapping.find(type))
        return (*factory)(object);
    // A std::string copy is needed because a string_view cannot be joined to text with +.
    const std::string name(typeName);
    // For a type named ApiNodesVo the text starts "Could not find factory for type ApiNodesVo. Is
    // 'ApiNodesVo: ApiNodesVo.fromJsonFactory' included".
    throw ResponseConversionError("Could not find factory for type " + name + ". Is '" + name + ": " + name
                                  + ".fromJsonFactory' included in the CustomJsonDecoder instance creation in "
                                    "bootstrapper?");
}

// Does not let a JSON error escape: the caller gets either the parsed value or the whole body as
// one JSON string. A body such as Bad Gateway comes back as the string "Bad Gateway".
Json JsonSerializableConverter::parseBody(QByteArrayView body)
{
    try {
        return readJson(body);
    } catch (const Json::exception &error) { // a syntax error, or a number beyond the double range
        qCWarning(lcHub) << "The answer is not JSON:" << error.what();
        // The length is passed explicitly because a QByteArrayView need not end in a null byte.
        return Json(std::string(body.data(), std::size_t(body.size())));
    }
}

// Reads a bare date or one in JSON quotes, since every quote character is removed before parsing:
// "2024-05-01T08:30:00.250" gives 08:30 and 250 milliseconds either way. Text that is not an ISO
// date gives an invalid QDateTime, not an exception, so callers have to check isValid().
QDateTime JsonSerializableConverter::parseDateTime(QByteArrayView body)
{
    return QDateTime::fromString(QString::fromUtf8(body).remove(u'"'), Qt::ISODateWithMs);
}

// Names what was decoded in place of the expected type. The pointer form of any_cast yields null
// for another type instead of throwing, so numbers, objects and even an empty std::any keep the
// general wording. A vector with expected "record" gives "The answer is a list, not a record."
std::string JsonSerializableConverter::typeMismatchText(const std::any &decoded, std::string_view expected)
{
    std::string found = "a JSON value";
    if (decoded.type() == typeid(std::vector<std::any>))
        found = "a list";
    else if (const Json *json = std::any_cast<Json>(&decoded); json && json->is_string())
        found = "a text";
    return "The answer is " + found + ", not a " + std::string(expected) + ".";
}

} // namespace tolvex::hub
