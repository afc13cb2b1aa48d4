#pragma once

#include "core/exceptions/text_exception.h"

#include <optional>

namespace tolvex {

/// A failure the user must understand, with a code, a short message (fit for a title) and
/// details. Text form: code, a blank, message, a line break, details; absent parts are empty
/// text, and without a code the text starts with the message. Message and details are worded
/// when they are read.
class AppException : public TextException
{
public:
    AppException(std::optional<QString> code, std::optional<CatalogueText> message,
        std::optional<CatalogueText> details);

    QString toString() const override;
    const std::optional<QString> &code() const { return m_code; }
    std::optional<QString> message() const;
    std::optional<QString> details() const;

private:
    std::optional<QString> m_code;
    std::optional<CatalogueText> m_message;
    std::optional<CatalogueText> m_details;
};

/// Wrong sign-in credentials (service code 10000).
class UnauthorizedException : public AppException
{
public:
    static constexpr qint64 serviceCode = 10000;

    UnauthorizedException(CatalogueText failedToLoginText, CatalogueText wrongCredentialsText);
};

/// A live stream refused because of the device: `code` is the device permission status.
class PermissionDeniedException : public AppException
{
public:
    PermissionDeniedException(QString code, std::optional<QString> description);
};

/// A live stream address, mosaic save or mosaic duplicate refused by the service.
class ServerException : public AppException
{
public:
    using AppException::AppException;

    /// A live address request without answer body or with an HTTP status outside 200 to 299.
    static ServerException liveUnreachable(
        int httpStatus, CatalogueText unableToFetchText, CatalogueText checkNetworkText);
    /// A failed mosaic save or duplicate: the message of `detailsKey` (e.g. "Failed to save:
    /// {error}") with the answer's error, else its `msg`, else empty text, as its `error`.
    static ServerException storeFailed(QStringView detailsKey, const std::optional<QString> &error,
        const std::optional<QString> &serviceMessage);
};

} // namespace tolvex
