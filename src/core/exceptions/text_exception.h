#pragma once

#include "core/exceptions/catalogue_text.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

namespace tolvex {

/// A failure of the system with the text form that views show unchanged, worded in the language
/// current when it is read; `what` holds the US English form, for the log.
class TextException : public std::exception
{
public:
    virtual QString toString() const { return m_text.toString(); }
    const char *what() const noexcept override { return m_utf8.constData(); }

protected:
    explicit TextException(CatalogueText text)
        : m_text(std::move(text)), m_utf8(m_text.english().toUtf8()) { }
    /// For a text form made of several texts: english is that form in US English.
    explicit TextException(QString english)
        : m_text(CatalogueText::verbatim(std::move(english))), m_utf8(m_text.english().toUtf8())
    {
    }

private:
    CatalogueText m_text;
    QByteArray m_utf8;
};

/// A failure whose text form is one text for the operator, without prefix.
class LocalizedException : public TextException
{
public:
    explicit LocalizedException(CatalogueText text) : TextException(std::move(text)) { }
};

/// A plain failure with one message; its text form is "Exception: " followed by the message.
class PlainException : public TextException
{
public:
    /// An outside message (a service's error), shown as it came.
    explicit PlainException(QString message) : PlainException(CatalogueText::verbatim(std::move(message))) { }
    explicit PlainException(CatalogueText message)
        : TextException(prefix() + message.english()), m_message(std::move(message))
    {
    }

    /// The service's own error when it gave one, else the catalogue message of key.
    static PlainException orKey(const std::optional<QString> &serviceError, QStringView key)
    {
        return serviceError ? PlainException(*serviceError) : PlainException(CatalogueText(key));
    }

    QString toString() const override { return prefix() + message(); }
    QString message() const { return m_message.toString(); }

private:
    static QString prefix() { return QStringLiteral("Exception: "); }

    CatalogueText m_message;
};

} // namespace tolvex
