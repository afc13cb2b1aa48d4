#pragma once

#include "tolvex/hub/record_kinds.h"

#include <QByteArrayView>

#include <optional>

namespace tolvex::hub {

/// The JSON value of a UTF-8 text: the value Json::parse gives, and its exceptions for a text
/// that is not JSON. Faster than Json::parse on the large lists the service answers: it
/// reserves room for an object's members up front instead of growing the member list key by
/// key.
Json readJson(QByteArrayView text);

/// The number under the key "code" of the JSON object that the text holds, or none when the text
/// is no object or has no numeric code there. Reads no further than that member: the envelope of
/// every answer puts its code first.
std::optional<double> readEnvelopeCode(QByteArrayView text);

} // namespace tolvex::hub
