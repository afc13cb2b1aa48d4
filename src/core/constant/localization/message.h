#pragma once

#include <QList>
#include <QString>
#include <QStringList>

/// A value passed to a message, under the name of the placeholder it fills.
struct MessageArgument
{
    QString name;
    QString value;
};
using MessageArguments = QList<MessageArgument>;

/// One message of a catalogue: a fixed text, a text with placeholders "{name}", or a choice among
/// named cases that always has an "other" case.
class Message
{
public:
    enum class Kind { Text, Argument, Select };

    /// A text message, or an argument message when `text` holds a placeholder.
    static Message fromTemplate(const QString &text);
    /// A select message; the cases keep their order.
    static Message fromCases(QList<std::pair<QString, QString>> cases);

    Kind kind() const { return m_kind; }
    /// Placeholder names in the order the text holds them.
    QStringList argumentNames() const;

    /// The text with every placeholder replaced, in one pass, by the argument of its name; for a
    /// select message the case picked by the first argument, the choice.
    QString evaluate(const MessageArguments &arguments) const;

private:
    struct Token
    {
        QString text; // the placeholder's name when isArgument
        bool isArgument = false;
    };

    QString pickCase(const QString &choice) const;

    Kind m_kind = Kind::Text;
    QList<Token> m_tokens;
    QList<std::pair<QString, QString>> m_cases;
};
