/*
 * Converts single JSON values to and from the field kinds of service records, and compares, hashes
 * and prints JSON. While a record is decoded, findMember supplies the value for a key and the
 * codec of the field's kind checks and converts it. A wrong kind or range leaves the codec as a
 * FieldFault, which decodeField turns into a RecordConversionException with the record and key.
 * Encoding writes empty values as null.
 */
#include "tolvex/hub/record_codec.h"

#include "tolvex/hub/json_reader.h"

#include <cmath>
#include <limits>

namespace tolvex::hub {

QByteArray compactJsonText(const Json &json)
{
    // The indent of -1 gives a single line, and false keeps non-ASCII characters as UTF-8. With
    // replace, invalid UTF-8 becomes U+FFFD, where the default handler would throw.
    const std::string text = json.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

} // namespace tolvex::hub

namespace tolvex::hub::detail {

namespace {

std::string_view kindName(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::object:
        return "a JSON object";
    case Json::value_t::array:
        return "a JSON array";
    case Json::value_t::string:
        return "a JSON string";
    case Json::value_t::boolean:
        return "a JSON flag";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return "a JSON number";
    case Json::value_t::binary:
    case Json::value_t::discarded:
        break;
    }
    return "an unsupported JSON value";
}

// A number or a flag that may be null or absent, of the JSON kind isKind.
template<typename Value>
std::optional<Value> decodeScalar(const Json &value, bool (Json::*isKind)() const noexcept, std::string_view expected)
{
    // Null must be tested first, since it also fails isKind and would be reported as a mismatch.
    if (value.is_null())
        return std::nullopt;
    if (!(value.*isKind)())
        throwKindMismatch(expected, value);
    return value.get<Value>();
}

template<typename Value>
Json encodeScalar(const std::optional<Value> &value)
{
    return value ? Json(*value) : Json();
}

} // namespace

// A number in a text field gives "Expected a JSON string but found a JSON number." The record
// decoder also uses this text directly, when the whole value is no object.
std::string kindMismatchText(std::string_view expected, const Json &value)
{
    std::string text = "Expected ";
    text += expected;
    text += " but found ";
    text += kindName(value);
    text += '.';
    return text;
}

void throwKindMismatch(std::string_view expected, const Json &value)
{
    throw FieldFault{kindMismatchText(expected, value)};
}

// Stands in for an absent member, so decodeField treats a missing key like an explicit null. Being
// static, it can be handed out by reference.
const Json &nullJson()
{
    static const Json null;
    return null;
}

// The hint is the position after the last hit, so keys in field order need one comparison each.
// With keys a, b, c and fields a, c, the hit on a sets it to 1; b does not match, so the scan
// finds c at 2 and sets 3. A miss returns null and leaves the hint unchanged for the next field.
const Json *findMember(const Json::object_t &object, std::string_view key, std::size_t &hint)
{
    const auto entries = object.begin();
    if (hint < object.size() && entries[std::ptrdiff_t(hint)].first == key)
        return &entries[std::ptrdiff_t(hint++)].second;
    for (auto entry = entries; entry != object.end(); ++entry) {
        if (entry->first == key) {
            hint = std::size_t(entry - entries) + 1;
            return &entry->second;
        }
    }
    return nullptr;
}

Json parseJsonText(QByteArrayView text, std::string_view typeName)
{
    try {
        return readJson(text);
    } catch (const Json::exception &error) { // a syntax error, or a number beyond the double range
        throw RecordConversionException(Json(), std::nullopt, std::string(typeName),
                                        std::string("The text is not JSON: ") + error.what());
    }
}

Text Codec<Text>::decode(const Json &value)
{
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        throwKindMismatch("a JSON string", value);
    const auto &text = value.get_ref<const Json::string_t &>();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

Json Codec<Text>::encode(const Text &value)
{
    return value ? Json(value->toStdString()) : Json();
}

Json Codec<Integer>::encode(const Integer &value)
{
    return encodeScalar(value);
}

Real Codec<Real>::decode(const Json &value)
{
    return decodeScalar<double>(value, &Json::is_number, "a JSON number");
}

Json Codec<Real>::encode(const Real &value)
{
    return encodeScalar(value);
}

Flag Codec<Flag>::decode(const Json &value)
{
    return decodeScalar<bool>(value, &Json::is_boolean, "true or false");
}

Json Codec<Flag>::encode(const Flag &value)
{
    return encodeScalar(value);
}

Json Codec<RequiredInteger>::encode(RequiredInteger value)
{
    return value;
}

Json Codec<RequiredReal>::encode(RequiredReal value)
{
    return value;
}

Json Codec<IntegerList>::encode(const IntegerList &value)
{
    // An empty optional becomes null, whereas a list without elements becomes [].
    if (!value)
        return {};
    Json array = Json::array();
    array.get_ref<Json::array_t &>().assign(value->begin(), value->end());
    return array;
}

Integer Codec<Integer>::decode(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::null:
        return std::nullopt;
    case Json::value_t::number_integer:
        return value.get<qint64>();
    case Json::value_t::number_unsigned:
        // Non-negative whole numbers are parsed as unsigned, so an ordinary 5 takes this branch
        // too. The check must precede the cast, which would turn 2^63 into a negative number.
        if (value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
            throw FieldFault{"The number lies outside the 64-bit integer range."};
        return qint64(value.get<std::uint64_t>());
    case Json::value_t::number_float: {
        // A fraction is dropped toward zero; 2^63 itself is already out of range.
        const double number = std::trunc(value.get<double>());
        // This is 2^63, which a double holds exactly, unlike the largest qint64. So 2.9 gives 2
        // and -2^63 still fits. The negated condition below also rejects NaN, for which both
        // comparisons are false.
        constexpr double limit = 9223372036854775808.0;
        if (!(number >= -limit && number < limit))
            throw FieldFault{"The number lies outside the 64-bit integer range."};
        return qint64(number);
    }
    default:
        throwKindMismatch("a JSON number", value);
    }
}

bool jsonDeepEqual(const Json &a, const Json &b)
{
    // Key order does not count here: {"a":1,"b":2} equals {"b":2,"a":1}. The size test is needed
    // because the loop looks up the left keys alone and would miss an extra key on the right.
    if (a.is_object() && b.is_object()) {
        const auto &left = a.get_ref<const Json::object_t &>();
        const auto &right = b.get_ref<const Json::object_t &>();
        if (left.size() != right.size())
            return false;
        for (const auto &[key, value] : left) {
            const auto other = right.find(key);
            if (other == right.end() || !jsonDeepEqual(value, other->second))
                return false;
        }
        return true;
    }
    if (a.is_array() && b.is_array()) {
        const auto &left = a.get_ref<const Json::array_t &>();
        const auto &right = b.get_ref<const Json::array_t &>();
        return std::equal(left.begin(), left.end(), right.begin(), right.end(), jsonDeepEqual);
    }
    // Numbers compare by value across integer and floating-point forms.
    return a == b;
}

// Values that jsonDeepEqual calls equal must hash alike, so a change to either function needs a
// matching change in the other.
std::size_t jsonDeepHash(const Json &value, std::size_t seed)
{
    switch (value.type()) {
    case Json::value_t::object: {
        // A sum does not depend on the order of the entries.
        std::size_t hash = seed ^ 0x51ed270bu;
        // Each key is mixed with its own value before the addition, so swapping the values of two
        // keys changes the terms.
        for (const auto &[key, entry] : value.get_ref<const Json::object_t &>())
            hash += qHash(QByteArrayView(key.data(), qsizetype(key.size())), seed) * 31
                    ^ jsonDeepHash(entry, seed);
        return hash;
    }
    case Json::value_t::array: {
        std::size_t hash = seed ^ 0x2545f491u;
        for (const Json &entry : value.get_ref<const Json::array_t &>())
            hash = hash * 31 + jsonDeepHash(entry, seed);
        return hash;
    }
    case Json::value_t::string: {
        const auto &text = value.get_ref<const Json::string_t &>();
        return qHash(QByteArrayView(text.data(), qsizetype(text.size())), seed);
    }
    case Json::value_t::boolean:
        return qHash(value.get<bool>(), seed);
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        // Hashed as a double, as equality compares the number forms with each other.
        return deepHash(value.get<double>(), seed);
    default:
        return seed ^ 0x9e3779b9u;
    }
}

} // namespace tolvex::hub::detail
