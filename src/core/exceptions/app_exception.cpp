/*
 * Builds failures whose message and details are stored as catalogue texts and worded on demand.
 * One formatter, `textForm`, serves two purposes by taking the wording method as a parameter: the
 * constructor passes `english` for the base class text, and `toString` passes the current
 * language. The derived exceptions differ in how they fill the three optional parts.
 */
#include "core/exceptions/app_exception.h"

namespace tolvex {

namespace {

std::optional<QString> worded(
    const std::optional<CatalogueText> &text, QString (CatalogueText::*wording)() const)
{
    return text ? std::optional<QString>(((*text).*wording)()) : std::nullopt;
}

// Code "10000", message "M" and details "D" give "10000 M", a line break and "D". The line break
// is written even when both texts are absent.
QString textForm(const std::optional<QString> &code, const std::optional<CatalogueText> &message,
    const std::optional<CatalogueText> &details, QString (CatalogueText::*wording)() const)
{
    QString text;
    if (code)
        text = *code + u' ';
    return text + worded(message, wording).value_or(QString()) + u'\n'
        + worded(details, wording).value_or(QString());
}

/// An outside text, when there is one.
std::optional<CatalogueText> outside(std::optional<QString> text)
{
    return text ? std::optional(CatalogueText::verbatim(std::move(*text))) : std::nullopt;
}

} // namespace

// The base class is initialized before the members, so `textForm` reads the three parameters
// before they are moved away.
AppException::AppException(
    std::optional<QString> code, std::optional<CatalogueText> message, std::optional<CatalogueText> details)
    : TextException(textForm(code, message, details, &CatalogueText::english)),
      m_code(std::move(code)),
      m_message(std::move(message)),
      m_details(std::move(details))
{
}

QString AppException::toString() const
{
    return textForm(m_code, m_message, m_details, &CatalogueText::toString);
}

// Worded anew at each call, so the result can change after a language switch.
std::optional<QString> AppException::message() const
{
    return worded(m_message, &CatalogueText::toString);
}

std::optional<QString> AppException::details() const
{
    return worded(m_details, &CatalogueText::toString);
}

UnauthorizedException::UnauthorizedException(
    CatalogueText failedToLoginText, CatalogueText wrongCredentialsText)
    : AppException(
        QString::number(serviceCode), std::move(failedToLoginText), std::move(wrongCredentialsText))
{
}

// The description comes from outside the catalogues, so it is kept verbatim in every language;
// without one the message is absent.
PermissionDeniedException::PermissionDeniedException(QString code, std::optional<QString> description)
    : AppException(std::move(code), outside(std::move(description)), std::nullopt)
{
}

ServerException ServerException::liveUnreachable(
    int httpStatus, CatalogueText unableToFetchText, CatalogueText checkNetworkText)
{
    return ServerException(QString::number(httpStatus), std::move(unableToFetchText), std::move(checkNetworkText));
}

ServerException ServerException::storeFailed(
    QStringView detailsKey, const std::optional<QString> &error, const std::optional<QString> &serviceMessage)
{
    // The fallback depends on presence, not content: an `error` that is present but empty is used,
    // and `serviceMessage` is not consulted.
    const QString cause = error.value_or(serviceMessage.value_or(QString()));
    // Code and message are absent, so the text form begins with the line break and the details
    // follow it.
    return ServerException(
        std::nullopt, std::nullopt, CatalogueText(detailsKey, {{QStringLiteral("error"), cause}}));
}

} // namespace tolvex
