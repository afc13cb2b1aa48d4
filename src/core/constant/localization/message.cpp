/*
 * Parses message templates into tokens once and evaluates them against arguments afterwards.
 * `fromTemplate` splits a text into literal and placeholder tokens, which `evaluate` joins again
 * in order. A select message holds no tokens; `evaluate` hands its first argument to `pickCase`
 * instead. Since values are inserted while joining, braces inside an argument's value are not
 * expanded.
 */
#include "core/constant/localization/message.h"

namespace {

bool isNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

Message Message::fromTemplate(const QString &text)
{
    Message message;
    QString literal;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'{') {
            qsizetype end = i + 1;
            while (end < text.size() && isNameCharacter(text.at(end)))
                ++end;
            // Accepts a placeholder when at least one name character is followed directly by "}".
            // "{}", "{a b}" and an unclosed "{name" stay literal text.
            if (end > i + 1 && end < text.size() && text.at(end) == u'}') {
                if (!literal.isEmpty())
                    message.m_tokens.append({std::exchange(literal, {}), false});
                message.m_tokens.append({text.mid(i + 1, end - i - 1), true});
                // Moves to the closing brace, which the loop's increment then skips: in "Hi
                // {name}!" `i` goes from 3 to 8 and scanning resumes at "!".
                i = end;
                continue;
            }
        }
        // A rejected "{" is kept alone and scanning goes on with the next character, so "{{x}}"
        // yields "{", the placeholder x and "}".
        literal += text.at(i);
    }
    // An empty template still gets one empty literal token.
    if (!literal.isEmpty() || message.m_tokens.isEmpty())
        message.m_tokens.append({literal, false});
    message.m_kind = message.argumentNames().isEmpty() ? Kind::Text : Kind::Argument;
    return message;
}

Message Message::fromCases(QList<std::pair<QString, QString>> cases)
{
    Message message;
    message.m_kind = Kind::Select;
    message.m_cases = std::move(cases);
    return message;
}

QStringList Message::argumentNames() const
{
    QStringList names;
    for (const Token &token : m_tokens) {
        if (token.isArgument)
            names.append(token.text);
    }
    return names;
}

QString Message::evaluate(const MessageArguments &arguments) const
{
    // The choice is taken by position, not by name, so callers must pass it first.
    if (m_kind == Kind::Select)
        return pickCase(arguments.isEmpty() ? QString() : arguments.first().value);
    QString text;
    for (const Token &token : m_tokens) {
        if (!token.isArgument) {
            text += token.text;
            continue;
        }
        // When two arguments share a name, the earlier one is used.
        const auto argument = std::find_if(arguments.begin(), arguments.end(),
                                           [&token](const MessageArgument &a) { return a.name == token.text; });
        // A placeholder nobody fills stays visible rather than vanishing silently.
        text += argument != arguments.end() ? argument->value : u'{' + token.text + u'}';
    }
    return text;
}

QString Message::pickCase(const QString &choice) const
{
    const auto find = [this](QStringView name) -> const QString * {
        for (const auto &[caseName, text] : m_cases) {
            if (caseName == name)
                return &text;
        }
        return nullptr;
    };
    if (const QString *text = find(choice))
        return *text;
    // A qualified choice is retried by its last part: "Shape.round" looks for a case of that full
    // name, then for "round", then for "other".
    const qsizetype dot = choice.lastIndexOf(u'.');
    if (dot >= 0) {
        if (const QString *text = find(QStringView(choice).mid(dot + 1)))
            return *text;
    }
    const QString *other = find(u"other");
    return other ? *other : QString();
}
