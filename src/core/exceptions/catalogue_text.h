#pragma once

#include "core/constant/localization/message.h"

#include <QString>

#include <vector>

namespace tolvex {

/// A text for the operator that is worded each time it is read: a catalogue message by its key
/// and arguments, in the language current at the reading, or an outside text (a service's
/// message, a library's) kept as it came. Failures carry one, so that a view showing a failure
/// follows a language switch like every other text.
class CatalogueText
{
public:
    CatalogueText() = default;
    /// The catalogue message of key (one of MessageKey, from the localization object's header), its
    /// placeholders filled by arguments.
    explicit CatalogueText(QStringView key, MessageArguments arguments = {});
    /// An outside text, shown as it is in every language.
    static CatalogueText verbatim(QString text);

    /// This text followed by ": " and detail (a service's or a library's own words, as they
    /// came); this text alone for an empty detail.
    CatalogueText followedBy(QString detail) const;
    /// This text with the placeholder name filled by text, worded in the language of each
    /// reading like this text itself.
    CatalogueText filledWith(QString name, CatalogueText text) const;

    bool isEmpty() const { return m_key.isEmpty() && m_verbatim.isEmpty(); }
    /// The text in the current language.
    QString toString() const;
    /// The text in US English, for the log.
    QString english() const;

    bool operator==(const CatalogueText &other) const;

private:
    struct TextArgument;

    QString withDetail(const QString &text) const;
    /// The arguments, the text ones worded by wording.
    MessageArguments arguments(QString (CatalogueText::*wording)() const) const;

    QString m_key;
    MessageArguments m_arguments;
    std::vector<TextArgument> m_textArguments;
    QString m_verbatim;
    QString m_detail;
};

struct CatalogueText::TextArgument
{
    QString name;
    CatalogueText text;

    bool operator==(const TextArgument &) const = default;
};

} // namespace tolvex
