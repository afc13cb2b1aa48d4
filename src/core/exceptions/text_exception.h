#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace tolvex {

/// A failure of the system with the text form that views show unchanged.
class TextException : public std::exception
{
public:
    QString toString() const { return m_text; }
    const char *what() const noexcept override { return m_utf8.constData(); }

protected:
    explicit TextException(QString text)
        : m_text(std::move(text))
        , m_utf8(m_text.toUtf8())
    {
    }

private:
    QString m_text;
    QByteArray m_utf8;
};

/// A plain failure with one message; its text form is "Exception: " followed by the message.
class PlainException : public TextException
{
public:
    explicit PlainException(QString message)
        : TextException(QStringLiteral("Exception: ") + message)
        , m_message(std::move(message))
    {
    }

    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace tolvex
