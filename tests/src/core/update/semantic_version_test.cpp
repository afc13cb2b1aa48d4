/*
 * Checks how version texts are parsed and ordered. parse() accepts only a complete semantic
 * version and otherwise gives an error text, while parseLeading() takes the three leading numbers
 * and drops the rest. The order follows Semantic Versioning except that the build part counts,
 * which the standard ignores.
 */
#include "core/update/semantic_version.h"

#include <gtest/gtest.h>

namespace {

using tolvex::update::SemanticVersion;

struct PrecedenceCase
{
    const char *running;
    const char *required;
    bool updateRequired;
};

TEST(SemanticVersion, precedence_runningAgainstRequired_ordersBySemanticVersion)
{
    // Numeric parts compare as numbers, so beta.2 is below beta.11 and +5 below +11. A pre-release
    // stays below its release even with a build part, so 1.2.0-beta+5 is not above 1.2.0. The
    // major number 18446744073709551615 is 2^64 - 1, the largest that fits 64 unsigned bits.
    const PrecedenceCase cases[] = {
        {"1.2.0", "1.2.0", false},
        {"1.9.9", "1.10.0", true},
        {"1.3.0", "1.3.0-beta", false},
        {"1.3.0-beta", "1.3.0", true},
        // A build of the release is required over the release itself.
        {"1.2.0", "1.2.0+5", true},
        {"1.2.0+7", "1.2.0+5", false},
        {"1.2.0+5", "1.2.0+11", true},
        {"1.2.0+5", "1.2.0+5", false},
        {"1.2.0", "1.2.1+5", true},
        {"2.0.0", "1.99.99", false},
        {"1.0.0-alpha", "1.0.0-alpha.1", true},
        {"1.0.0-alpha.1", "1.0.0-alpha.beta", true},
        {"1.0.0-beta.2", "1.0.0-beta.11", true},
        {"1.0.0-beta.11", "1.0.0-rc.1", true},
        {"1.0.0-rc.1", "1.0.0-rc.1+build", true},
        {"1.2.0", "1.2.0-beta+5", false},
        {"18446744073709551615.0.0", "18446744073709551614.9.9", false},
    };
    for (const PrecedenceCase &c : cases) {
        const auto running = SemanticVersion::parse(QString::fromLatin1(c.running));
        const auto required = SemanticVersion::parse(QString::fromLatin1(c.required));
        ASSERT_TRUE(running && required) << c.running << " / " << c.required;
        EXPECT_EQ(*running < *required, c.updateRequired) << c.running << " < " << c.required;
    }
}

TEST(SemanticVersion, parse_notAVersion_answersNoneWithError)
{
    // The major number of twenty nines exceeds 64 bits and is refused, not wrapped.
    for (const char *text : {"v1.2.0", "1.2", "1.2.0 ", "1.2.0-", "1.2.0+", "1.2.0-a..b", "1.2.0-ä", "",
             "1.2.x", "99999999999999999999.0.0"}) {
        QString error;
        EXPECT_FALSE(SemanticVersion::parse(QString::fromUtf8(text), &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
}

TEST(SemanticVersion, parseLeading_buildVersionTexts_takesLeadingThreeNumbers)
{
    EXPECT_EQ(SemanticVersion::parseLeading(QStringLiteral("1.2.0 (build 7)")),
        SemanticVersion::parse(QStringLiteral("1.2.0")));
    // The pre-release suffix is dropped too, so the result ranks as the release 1.2.0.
    EXPECT_EQ(SemanticVersion::parseLeading(QStringLiteral("1.2.0-beta")),
        SemanticVersion::parse(QStringLiteral("1.2.0")));
    EXPECT_FALSE(SemanticVersion::parseLeading(QStringLiteral(" 1.2.0")));
    EXPECT_FALSE(SemanticVersion::parseLeading(QStringLiteral("1.2")));
}

} // namespace
