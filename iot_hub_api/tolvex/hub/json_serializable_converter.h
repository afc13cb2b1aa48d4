#pragma once

#include "tolvex/hub/custom_json_decoder.h"
#include "tolvex/hub/record_codec.h"
#include "tolvex/hub/response_conversion_error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <optional>
#include <string>

namespace tolvex::hub {

/// Turns request records into JSON bodies and answer bodies (status 200 to 299) into response
/// records. Bodies are UTF-8 whatever the content type says.
class JsonSerializableConverter
{
public:
    static constexpr const char *jsonContentType = "application/json";

    explicit JsonSerializableConverter(const CustomJsonDecoder &decoder = jsonDecoder())
        : m_decoder(decoder)
    {
    }

    /// The body of a request: the compact JSON text of the record's `toJson`.
    template <Record R>
    static QByteArray requestBody(const R &request)
    {
        return compactJsonText(request.toJson());
    }

    /// The answer's record, or empty for an empty body. Raises RecordConversionException when the
    /// JSON object does not fit `T`, ResponseConversionError when the body is no such object.
    template <class T>
    std::optional<T> convertResponse(QByteArrayView body) const
    {
        if (body.isEmpty())
            return std::nullopt;
        if constexpr (std::is_same_v<T, QString>) {
            return QString::fromUtf8(body);
        } else if constexpr (std::is_same_v<T, QDateTime>) {
            return parseDateTime(body);
        } else {
            std::any decoded = m_decoder.decode<T>(parseBody(body));
            if (T *result = std::any_cast<T>(&decoded))
                return std::move(*result);
            throw ResponseConversionError(typeMismatchText(decoded, T::typeName));
        }
    }

private:
    /// The parsed JSON, or the text itself as a JSON string when it is not JSON (logged).
    static Json parseBody(QByteArrayView body);
    static QDateTime parseDateTime(QByteArrayView body);
    static std::string typeMismatchText(const std::any &decoded, std::string_view expected);

    const CustomJsonDecoder &m_decoder;
};

} // namespace tolvex::hub
