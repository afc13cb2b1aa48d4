#pragma once

#include "tolvex/hub/record_codec.h"

#include <algorithm>

// Declaring a service record: each record lists its fields once, as
//     #define TOLVEX_FIELDS_API_NODES_VO(F) F(Flag, default_, "default") F(Text, nodeName, "nodeName")
// (kind, member, JSON key, in field order), and one of the macros below makes the struct with its
// members, `fromJson` (answers only), `toJson`, `==` and `qHash` from that list.

#define TOLVEX_RECORD_MEMBER(kind, name, key) kind name{};
#define TOLVEX_RECORD_FIELD(kind, name, key) , ::tolvex::hub::detail::field(key, &Self::name)

// Encoding, equality and hash of the record type `Name`, defined in place: for the record families
// that are templates (pages, envelopes), instantiated where they are used.
#define TOLVEX_RECORD_OPERATIONS(Name)                                                            \
    /** The JSON object: every key in field order, empty values as null. */                       \
    ::tolvex::hub::Json toJson() const { return ::tolvex::hub::encodeRecord(*this); }            \
    friend bool operator==(const Name &a, const Name &b) { return ::tolvex::hub::recordsEqual(a, b); } \
    friend std::size_t qHash(const Name &record, std::size_t seed = 0)                           \
    {                                                                                              \
        return ::tolvex::hub::hashRecord(record, seed);                                           \
    }

// The same operations only declared, for the plain record types: TOLVEX_DEFINE_RECORD in the
// family's source file defines them once, so the codec templates are instantiated there alone and
// not again in every file that includes a record.
#define TOLVEX_RECORD_OPERATION_DECLARATIONS(Name)                                                \
    /** The JSON object: every key in field order, empty values as null. */                       \
    ::tolvex::hub::Json toJson() const;                                                            \
    friend bool operator==(const Name &a, const Name &b);                                          \
    static std::size_t hashValue(const Name &record, std::size_t seed);                            \
    friend std::size_t qHash(const Name &record, std::size_t seed = 0) { return hashValue(record, seed); }

/// From the UTF-8 text of a JSON object (QByteArray, std::string, a literal, ...).
#define TOLVEX_RECORD_TEXT_DECODING(Name)                                                         \
    template <class Utf8Text>                                                                      \
        requires ::tolvex::hub::JsonText<Utf8Text>                                                 \
    static Name fromJson(const Utf8Text &utf8Text)                                                 \
    {                                                                                              \
        return fromJson(::tolvex::hub::detail::parseJsonText(QByteArrayView(utf8Text), typeName)); \
    }

// Decoding of answer records, pages and envelopes; raises RecordConversionException.
#define TOLVEX_RECORD_DECODING(Name)                                                              \
    static Name fromJson(const ::tolvex::hub::Json &json) { return ::tolvex::hub::decodeRecord<Name>(json); } \
    TOLVEX_RECORD_TEXT_DECODING(Name)

#define TOLVEX_RECORD_DECODING_DECLARATION(Name)                                                  \
    static Name fromJson(const ::tolvex::hub::Json &json);                                         \
    TOLVEX_RECORD_TEXT_DECODING(Name)

// Members, name and field list of the record type `Name`, whose type name text is `nameText`.
#define TOLVEX_RECORD_FIELDS_OF(Name, nameText, FIELDS)                                           \
    FIELDS(TOLVEX_RECORD_MEMBER)                                                                   \
    static constexpr std::string_view typeName = nameText;                                        \
    static constexpr auto fields()                                                                \
    {                                                                                              \
        using Self [[maybe_unused]] = Name;                                                        \
        return ::tolvex::hub::detail::fieldList(::tolvex::hub::detail::NoField{} FIELDS(TOLVEX_RECORD_FIELD)); \
    }

/// The body of a record family template: fields and operations in place.
#define TOLVEX_RECORD_BODY(Name, nameText, FIELDS)                                                \
    TOLVEX_RECORD_FIELDS_OF(Name, nameText, FIELDS)                                                \
    TOLVEX_RECORD_OPERATIONS(Name)

/// A request record: encoding only.
#define TOLVEX_REQUEST_RECORD(Name, FIELDS)                                                       \
    struct Name                                                                                    \
    {                                                                                              \
        TOLVEX_RECORD_FIELDS_OF(Name, #Name, FIELDS)                                               \
        TOLVEX_RECORD_OPERATION_DECLARATIONS(Name)                                                 \
    };

/// An answer record: decoding and encoding.
#define TOLVEX_ANSWER_RECORD(Name, FIELDS)                                                        \
    struct Name                                                                                    \
    {                                                                                              \
        TOLVEX_RECORD_FIELDS_OF(Name, #Name, FIELDS)                                               \
        TOLVEX_RECORD_OPERATION_DECLARATIONS(Name)                                                 \
        TOLVEX_RECORD_DECODING_DECLARATION(Name)                                                   \
    };

// The definitions of what the two macros above declare, one line per record in the source file
// of its family, inside namespace tolvex::hub.
#define TOLVEX_DEFINE_REQUEST_RECORD(Name)                                                        \
    ::tolvex::hub::Json Name::toJson() const { return ::tolvex::hub::encodeRecord(*this); }      \
    bool operator==(const Name &a, const Name &b) { return ::tolvex::hub::recordsEqual(a, b); }   \
    std::size_t Name::hashValue(const Name &record, std::size_t seed)                              \
    {                                                                                              \
        return ::tolvex::hub::hashRecord(record, seed);                                           \
    }

#define TOLVEX_DEFINE_ANSWER_RECORD(Name)                                                         \
    TOLVEX_DEFINE_REQUEST_RECORD(Name)                                                             \
    Name Name::fromJson(const ::tolvex::hub::Json &json) { return ::tolvex::hub::decodeRecord<Name>(json); }

namespace tolvex::hub {

/// A record type's name as a template argument, for the record families (pages, envelopes) that
/// differ only in the kind of one field.
template <std::size_t N>
struct RecordName
{
    constexpr RecordName(const char (&text)[N]) { std::copy_n(text, N, m_text); }
    constexpr std::string_view view() const { return {m_text, N - 1}; }
    char m_text[N];
};

} // namespace tolvex::hub
