/*
 * Parses version texts with regular expressions and orders the results. Strict parsing checks the
 * whole text and fills the numbers and identifier lists; lenient parsing cuts out the leading
 * three numbers and hands them to the strict one. Comparison goes from the numbers to the
 * pre-release part and then to the build part, and stops at the first difference.
 */
#include "core/update/semantic_version.h"

#include <QRegularExpression>

#include <algorithm>
#include <tuple>

namespace tolvex::update {

namespace {

// Its inner group does not capture, so the full pattern can insert it twice and still have the
// pre-release part as group 4 and the build part as group 5. It must stay defined before that
// pattern, which reads it during static initialisation.
const QString kIdentifiers = QStringLiteral(R"([0-9A-Za-z-]+(?:\.[0-9A-Za-z-]+)*)");
const QRegularExpression kFullPattern(
    QStringLiteral(R"(^(\d+)\.(\d+)\.(\d+)(?:-(%1))?(?:\+(%1))?$)").arg(kIdentifiers));
const QRegularExpression kLeadingPattern(QStringLiteral(R"(^\d+\.\d+\.\d+)"));

// An empty text is not numeric; without that test all_of would accept it.
bool isNumeric(const QString &identifier)
{
    return !identifier.isEmpty()
        && std::all_of(identifier.begin(), identifier.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Numeric identifiers compare as numbers (by length first, so no size limit applies) and rank
// below alphanumeric ones, which compare in ASCII order.
std::strong_ordering compareIdentifiers(const QString &a, const QString &b)
{
    const bool aNumeric = isNumeric(a);
    const bool bNumeric = isNumeric(b);
    if (aNumeric != bNumeric)
        return aNumeric ? std::strong_ordering::less : std::strong_ordering::greater;
    // With "9" and "10" the lengths 1 and 2 decide, where a text comparison would put "10" first.
    // Equal lengths fall through to the text comparison, which orders digits by value.
    if (aNumeric && a.size() != b.size())
        return a.size() <=> b.size();
    return QString::compare(a, b, Qt::CaseSensitive) <=> 0;
}

/// Identifier by identifier; of two parts that agree as far as the shorter goes, the longer
/// ranks above.
std::strong_ordering compareParts(const QStringList &a, const QStringList &b)
{
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (const auto order = compareIdentifiers(a[i], b[i]); order != 0)
            return order;
    }
    // Reached when all shared positions are equal: "alpha" has one identifier and "alpha.1" two,
    // so "alpha" ranks below. Two empty lists are equal.
    return a.size() <=> b.size();
}

} // namespace

std::optional<SemanticVersion> SemanticVersion::parse(const QString &text, QString *error)
{
    const QRegularExpressionMatch match = kFullPattern.match(text);
    if (!match.hasMatch()) {
        if (error)
            *error = QStringLiteral("\"%1\" is not a semantic version").arg(text);
        return std::nullopt;
    }
    SemanticVersion version;
    quint64 *numbers[] = {&version.m_major, &version.m_minor, &version.m_patch};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        *numbers[i] = match.captured(i + 1).toULongLong(&ok);
        // The pattern sets no limit on digits, so a number above 18446744073709551615 matches but
        // does not fit in 64 bits.
        if (!ok) {
            if (error)
                *error = QStringLiteral("\"%1\" has a number too large").arg(text);
            return std::nullopt;
        }
    }
    if (match.hasCaptured(4))
        version.m_preRelease = match.captured(4).split(u'.');
    if (match.hasCaptured(5))
        version.m_build = match.captured(5).split(u'.');
    return version;
}

// Ignores whatever follows the third number: "1.4.2-dev" gives 1.4.2. A number too large still
// gives none.
std::optional<SemanticVersion> SemanticVersion::parseLeading(const QString &text)
{
    const QRegularExpressionMatch match = kLeadingPattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return parse(match.captured(0));
}

std::strong_ordering operator<=>(const SemanticVersion &a, const SemanticVersion &b)
{
    if (const auto order
        = std::tie(a.m_major, a.m_minor, a.m_patch) <=> std::tie(b.m_major, b.m_minor, b.m_patch);
        order != 0)
        return order;
    // An empty list here means a release, which ranks higher: 1.2.0-rc is below 1.2.0. The list
    // comparison alone would give the opposite order, since the shorter list ranks lower there.
    if (a.m_preRelease.isEmpty() != b.m_preRelease.isEmpty())
        return a.m_preRelease.isEmpty() ? std::strong_ordering::greater : std::strong_ordering::less;
    if (const auto order = compareParts(a.m_preRelease, b.m_preRelease); order != 0)
        return order;
    // A build of a release ranks above the release, so that a manifest can require a rebuild.
    if (a.m_build.isEmpty() != b.m_build.isEmpty())
        return a.m_build.isEmpty() ? std::strong_ordering::less : std::strong_ordering::greater;
    return compareParts(a.m_build, b.m_build);
}

} // namespace tolvex::update
