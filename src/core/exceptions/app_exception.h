#pragma once

#include "core/exceptions/text_exception.h"

#include <optional>

namespace tolvex {

/// A failure the user must understand, with a code, a short message (fit for a title) and
/// details. Text form: code, a blank, message, a line break, details; absent parts are empty
/// text, and without a code the text starts with the message.
class AppException : public TextException
{
public:
    AppException(std::optional<QString> code, std::optional<QString> message, std::optional<QString> details);

    const std::optional<QString> &code() const { return m_code; }
    const std::optional<QString> &message() const { return m_message; }
    const std::optional<QString> &details() const { return m_details; }

private:
    std::optional<QString> m_code;
    std::optional<QString> m_message;
    std::optional<QString> m_details;
};

/// Wrong sign-in credentials (service code 10000). The texts come localized from the caller.
class UnauthorizedException : public AppException
{
public:
    static constexpr qint64 serviceCode = 10000;

    UnauthorizedException(QString failedToLoginText, QString wrongCredentialsText);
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
    static ServerException liveUnreachable(int httpStatus, QString unableToFetchText, QString checkNetworkText);
    /// A failed mosaic save or duplicate: `detailsPattern` (e.g. "Failed to save: %1") with the
    /// answer's error, else its `msg`, else empty text, inserted in one pass.
    static ServerException storeFailed(const QString &detailsPattern, const std::optional<QString> &error,
                                       const std::optional<QString> &serviceMessage);
};

} // namespace tolvex
