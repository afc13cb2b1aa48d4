#pragma once

#include <QString>
#include <QStringList>

#include <compare>
#include <optional>

namespace tolvex::update {

/// A semantic version: major.minor.patch, an optional pre-release part after "-" and an optional
/// build part after "+", each part dot-separated identifiers of letters, digits and hyphens.
/// Ordered by precedence, then by the build part: a pre-release ranks below its release, and a
/// build above the version without one (1.2.0 < 1.2.0+5), two builds by their identifiers.
class SemanticVersion
{
public:
    /// The version that text is, nothing before or after it; none with error set otherwise.
    static std::optional<SemanticVersion> parse(const QString &text, QString *error = nullptr);
    /// The version of the three dot-separated numbers at the start of text (a build's version
    /// text may go on after them); none when text does not start so.
    static std::optional<SemanticVersion> parseLeading(const QString &text);

    friend std::strong_ordering operator<=>(const SemanticVersion &a, const SemanticVersion &b);
    friend bool operator==(const SemanticVersion &a, const SemanticVersion &b)
    {
        return (a <=> b) == std::strong_ordering::equal;
    }

private:
    quint64 m_major = 0;
    quint64 m_minor = 0;
    quint64 m_patch = 0;
    QStringList m_preRelease;
    QStringList m_build;
};

} // namespace tolvex::update
