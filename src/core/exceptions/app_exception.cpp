#include "core/exceptions/app_exception.h"

#include "core/exceptions/placeholder_text.h"

namespace tolvex {

namespace {

QString textForm(const std::optional<QString> &code, const std::optional<QString> &message,
                 const std::optional<QString> &details)
{
    QString text;
    if (code)
        text = *code + u' ';
    return text + message.value_or(QString()) + u'\n' + details.value_or(QString());
}

} // namespace

AppException::AppException(std::optional<QString> code, std::optional<QString> message,
                           std::optional<QString> details)
    : TextException(textForm(code, message, details))
    , m_code(std::move(code))
    , m_message(std::move(message))
    , m_details(std::move(details))
{
}

UnauthorizedException::UnauthorizedException(QString failedToLoginText, QString wrongCredentialsText)
    : AppException(QString::number(serviceCode), std::move(failedToLoginText), std::move(wrongCredentialsText))
{
}

PermissionDeniedException::PermissionDeniedException(QString code, std::optional<QString> description)
    : AppException(std::move(code), std::move(description), std::nullopt)
{
}

ServerException ServerException::liveUnreachable(int httpStatus, QString unableToFetchText, QString checkNetworkText)
{
    return ServerException(QString::number(httpStatus), std::move(unableToFetchText), std::move(checkNetworkText));
}

ServerException ServerException::storeFailed(const QString &detailsPattern, const std::optional<QString> &error,
                                             const std::optional<QString> &serviceMessage)
{
    const QString cause = error.value_or(serviceMessage.value_or(QString()));
    return ServerException(std::nullopt, std::nullopt, fillPlaceholders(detailsPattern, {cause}));
}

} // namespace tolvex
