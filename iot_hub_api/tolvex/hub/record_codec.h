#pragma once

#include "tolvex/hub/record_conversion_exception.h"
#include "tolvex/hub/record_kinds.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

// Decoding, encoding, equality and hash of service records, written once for every record. A
// record type describes itself with `typeName` and `fields()`, a tuple of (JSON key, member)
// pairs in field order (see record.h).
namespace tolvex::hub {

template <class T>
concept Record = requires {
    { T::typeName } -> std::convertible_to<std::string_view>;
    T::fields();
};

/// Bytes that hold JSON text, as opposed to a decoded JSON value.
template <class T>
concept JsonText = std::convertible_to<const T &, QByteArrayView> && !std::same_as<std::remove_cvref_t<T>, Json>;

namespace detail {

template <class R, class T>
struct Field
{
    std::string_view key;
    T R::*member;
};

template <class R, class T>
constexpr Field<R, T> field(std::string_view key, T R::*member)
{
    return {key, member};
}

/// Leads the field list so that every field entry can start with a comma.
struct NoField
{
};

template <class... Fields>
constexpr std::tuple<Fields...> fieldList(NoField, Fields... fields)
{
    return {fields...};
}

/// A value of the wrong kind for its field; the record decoder turns it into a
/// RecordConversionException that names the record and the key.
struct FieldFault
{
    std::string message;
};

[[noreturn]] void throwKindMismatch(std::string_view expected, const Json &value);
std::string kindMismatchText(std::string_view expected, const Json &value);
const Json &nullJson();
/// Finds the value of `key`, trying the position after the previous hit first: answers usually
/// list their keys in field order.
const Json *findMember(const Json::object_t &object, std::string_view key, std::size_t &hint);
Json parseJsonText(QByteArrayView text, std::string_view typeName);

bool jsonDeepEqual(const Json &a, const Json &b);
std::size_t jsonDeepHash(const Json &value, std::size_t seed);

template <class T>
struct Codec;

// The field kinds' codecs, defined in record_codec.cpp.
template <>
struct Codec<Text>
{
    static Text decode(const Json &value);
    static Json encode(const Text &value);
};

template <>
struct Codec<Integer>
{
    static Integer decode(const Json &value);
    static Json encode(const Integer &value);
};

template <>
struct Codec<Real>
{
    static Real decode(const Json &value);
    static Json encode(const Real &value);
};

template <>
struct Codec<Flag>
{
    static Flag decode(const Json &value);
    static Json encode(const Flag &value);
};

template <>
struct Codec<Json>
{
    static Json decode(const Json &value) { return value; }
    static Json encode(const Json &value) { return value; }
};

// Request-only kinds: encoded, never decoded.
template <>
struct Codec<RequiredInteger>
{
    static Json encode(RequiredInteger value);
};

template <>
struct Codec<RequiredReal>
{
    static Json encode(RequiredReal value);
};

template <>
struct Codec<IntegerList>
{
    static Json encode(const IntegerList &value);
};

template <class T>
Json encodeValue(const T &value)
{
    return Codec<T>::encode(value);
}

} // namespace detail

/// The compact UTF-8 JSON text of a value (no blanks or line breaks).
QByteArray compactJsonText(const Json &json);

template <Record R>
R decodeRecord(const Json &json);

template <Record R>
Json encodeRecord(const R &record);

namespace detail {

template <Record R>
struct Codec<std::optional<R>>
{
    static std::optional<R> decode(const Json &value)
    {
        if (value.is_null())
            return std::nullopt;
        if (!value.is_object())
            throwKindMismatch("a JSON object", value);
        return R::fromJson(value);
    }
    static Json encode(const std::optional<R> &value) { return value ? value->toJson() : Json(); }
};

template <Record R>
struct Codec<std::optional<QList<R>>>
{
    static std::optional<QList<R>> decode(const Json &value)
    {
        QList<R> list;
        if (value.is_null())
            return list;
        if (!value.is_array())
            throwKindMismatch("a JSON array of objects", value);
        const auto &entries = value.get_ref<const Json::array_t &>();
        list.reserve(qsizetype(entries.size()));
        for (const Json &entry : entries) {
            if (!entry.is_object())
                throwKindMismatch("a JSON array of objects, with an entry", entry);
            list.append(R::fromJson(entry));
        }
        return list;
    }
    static Json encode(const std::optional<QList<R>> &value)
    {
        if (!value)
            return {};
        Json array = Json::array();
        auto &entries = array.get_ref<Json::array_t &>();
        entries.reserve(std::size_t(value->size()));
        for (const R &entry : *value)
            entries.push_back(entry.toJson());
        return array;
    }
};

template <class R, class T>
void decodeField(R &record, const Field<R, T> &field, const Json &json, const Json::object_t &object,
                 std::size_t &hint)
{
    const Json *value = findMember(object, field.key, hint);
    try {
        record.*field.member = Codec<T>::decode(value ? *value : nullJson());
    } catch (const FieldFault &fault) {
        throw RecordConversionException(json, std::string(field.key), std::string(R::typeName),
                                        fault.message);
    }
}

inline bool valuesEqual(const Json &a, const Json &b)
{
    return jsonDeepEqual(a, b);
}

template <class T>
bool valuesEqual(const T &a, const T &b)
{
    return a == b;
}

// Copies of a record share their texts: those are equal without reading them.
inline bool valuesEqual(const std::optional<QString> &a, const std::optional<QString> &b)
{
    if (a && b && a->constData() == b->constData() && a->size() == b->size())
        return true;
    return a == b;
}

// Deep hashes. Declared before their definitions so that every overload sees the others.
inline std::size_t deepHash(const QString &value, std::size_t seed) { return qHash(value, seed); }
inline std::size_t deepHash(qint64 value, std::size_t seed) { return qHash(value, seed); }
// 0.0 and -0.0 are equal, so they hash alike.
inline std::size_t deepHash(double value, std::size_t seed) { return qHash(value == 0 ? 0.0 : value, seed); }
inline std::size_t deepHash(bool value, std::size_t seed) { return qHash(value, seed); }
inline std::size_t deepHash(const Json &value, std::size_t seed)
{
    return jsonDeepHash(value, seed);
}
template <Record R>
std::size_t deepHash(const R &value, std::size_t seed);
template <class T>
std::size_t deepHash(const QList<T> &list, std::size_t seed);
template <class T>
std::size_t deepHash(const std::optional<T> &value, std::size_t seed);

template <Record R>
std::size_t deepHash(const R &value, std::size_t seed)
{
    return qHash(value, seed);
}

template <class T>
std::size_t deepHash(const QList<T> &list, std::size_t seed)
{
    std::size_t hash = seed;
    for (const T &element : list)
        hash = hash * 31 + deepHash(element, seed);
    return hash;
}

template <class T>
std::size_t deepHash(const std::optional<T> &value, std::size_t seed)
{
    constexpr std::size_t emptyHash = 0x9e3779b9u;
    return value ? deepHash(*value, seed) : emptyHash ^ seed;
}

} // namespace detail

/// Decodes a record from a JSON object by the leniency rules of its field kinds; raises
/// RecordConversionException naming the innermost record and key at fault.
template <Record R>
R decodeRecord(const Json &json)
{
    if (!json.is_object())
        throw RecordConversionException(json, std::nullopt, std::string(R::typeName),
                                        detail::kindMismatchText("a JSON object", json));
    const auto &object = json.get_ref<const Json::object_t &>();
    R record;
    std::size_t hint = 0;
    std::apply([&](const auto &...field) { (detail::decodeField(record, field, json, object, hint), ...); },
               R::fields());
    return record;
}

/// The record's JSON object: every key in field order, empty values as null.
template <Record R>
Json encodeRecord(const R &record)
{
    Json json = Json::object();
    auto &object = json.get_ref<Json::object_t &>();
    constexpr auto fields = R::fields();
    object.reserve(std::tuple_size_v<decltype(fields)>);
    // Keys are unique by construction, so they are appended without the map's look-up.
    std::apply([&](const auto &...field) {
        (object.emplace_back(std::string(field.key), detail::encodeValue(record.*field.member)), ...);
    }, fields);
    return json;
}

template <Record R>
bool recordsEqual(const R &a, const R &b)
{
    return std::apply([&](const auto &...field) {
        return (detail::valuesEqual(a.*field.member, b.*field.member) && ...);
    }, R::fields());
}

template <Record R>
std::size_t hashRecord(const R &record, std::size_t seed)
{
    std::size_t hash = qHash(QByteArrayView(R::typeName.data(), qsizetype(R::typeName.size())), seed);
    std::size_t index = 0;
    std::apply([&](const auto &...field) {
        ((hash ^= detail::deepHash(record.*field.member, seed + index++)), ...);
    }, R::fields());
    return hash;
}

} // namespace tolvex::hub
