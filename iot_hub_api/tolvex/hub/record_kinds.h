#pragma once

#include <nlohmann/json.hpp>

#include <QList>
#include <QString>

#include <optional>

// The value kinds of service record fields. Every field of an answer may be empty (std::nullopt
// or JSON null); integer and real-number fields of requests never are.
namespace tolvex::hub {

using Json = nlohmann::ordered_json;

using Text = std::optional<QString>;
using Integer = std::optional<qint64>;
using Real = std::optional<double>;
using Flag = std::optional<bool>;
/// Whatever the JSON held, kept exactly as decoded; JSON null is the empty value.
using RawJson = Json;
template <class Record>
using Nested = std::optional<Record>;
/// Decoding never leaves it empty: an absent or null list becomes a list without entries.
template <class Record>
using RecordList = std::optional<QList<Record>>;
using IntegerList = std::optional<QList<qint64>>;

using RequiredInteger = qint64;
using RequiredReal = double;

} // namespace tolvex::hub
