#pragma once

#include "core/constant/localization/message.h"

#include <QString>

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

    bool isEmpty() const { return m_key.isEmpty() && m_verbatim.isEmpty(); }
    /// The text in the current language.
    QString toString() const;
    /// The text in US English, for the log.
    QString english() const;

    bool operator==(const CatalogueText &other) const;

private:
    QString withDetail(const QString &text) const;

    QString m_key;
    MessageArguments m_arguments;
    QString m_verbatim;
    QString m_detail;
};

} // namespace tolvex
