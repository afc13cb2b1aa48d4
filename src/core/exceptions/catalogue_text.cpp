/*
 * Stores what to say rather than the finished words, and resolves it at each reading. `toString`
 * and `english` share one path: an empty key selects the verbatim text, otherwise the message is
 * looked up and filled, and the detail is appended last. Nested texts are worded by the same
 * method as the outer one, so a sentence does not mix languages.
 */
#include "core/exceptions/catalogue_text.h"

#include "core/constant/localization/generated/messages_all.h"

#include <algorithm>

namespace tolvex {

namespace {

const Message *englishMessage(QStringView key)
{
    // Taken straight from the catalogue store, so English is available whichever locale is
    // registered.
    const MessageLookup *english = l10n::findExact(QStringLiteral("en_US"));
    return english ? english->find(key) : nullptr;
}

} // namespace

CatalogueText::CatalogueText(QStringView key, MessageArguments arguments)
    : m_key(key.toString()), m_arguments(std::move(arguments))
{ }

CatalogueText CatalogueText::verbatim(QString text)
{
    CatalogueText outside;
    outside.m_verbatim = std::move(text);
    return outside;
}

CatalogueText CatalogueText::followedBy(QString detail) const
{
    CatalogueText text = *this;
    // Replaces an earlier detail rather than adding to it. The copy leaves the original text
    // unchanged.
    text.m_detail = std::move(detail);
    return text;
}

CatalogueText CatalogueText::filledWith(QString name, CatalogueText text) const
{
    CatalogueText filled = *this;
    filled.m_textArguments.push_back({std::move(name), std::move(text)});
    return filled;
}

QString CatalogueText::toString() const
{
    if (m_key.isEmpty())
        return withDetail(m_verbatim);
    // The English message serves as fallback for the current language. When English lacks the key,
    // the key itself is shown.
    const Message *english = englishMessage(m_key);
    return withDetail(
        english ? l10n::localizedMessage(m_key, *english, arguments(&CatalogueText::toString)) : m_key);
}

QString CatalogueText::english() const
{
    if (m_key.isEmpty())
        return withDetail(m_verbatim);
    const Message *english = englishMessage(m_key);
    // Evaluates the English message directly, without consulting the current locale.
    return withDetail(english ? english->evaluate(arguments(&CatalogueText::english)) : m_key);
}

MessageArguments CatalogueText::arguments(QString (CatalogueText::*wording)() const) const
{
    MessageArguments all = m_arguments;
    // Text arguments come after the plain ones. Evaluation uses the first argument of a name, so a
    // plain one wins over a text one with the same name.
    for (const TextArgument &argument : m_textArguments)
        all.append({argument.name, (argument.text.*wording)()});
    return all;
}

QString CatalogueText::withDetail(const QString &text) const
{
    return m_detail.isEmpty() ? text : text + QStringLiteral(": ") + m_detail;
}

bool CatalogueText::operator==(const CatalogueText &other) const
{
    const auto sameArgument = [](const MessageArgument &a, const MessageArgument &b) {
        return a.name == b.name && a.value == b.value;
    };
    // Compares the parts, not the resulting words, and argument order counts. The four-iterator
    // `std::equal` also rejects lists of different length, and comparing the text arguments
    // recurses into this operator.
    return m_key == other.m_key && m_verbatim == other.m_verbatim && m_detail == other.m_detail
        && std::equal(m_arguments.begin(), m_arguments.end(), other.m_arguments.begin(),
            other.m_arguments.end(), sameArgument)
        && m_textArguments == other.m_textArguments;
}

} // namespace tolvex
