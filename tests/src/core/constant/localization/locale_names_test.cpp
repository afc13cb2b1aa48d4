/*
 * Pins down how intl turns a locale name into the forms that are tried against the available
 * names. The first table fixes three conversions of a single name, the second the order in which
 * verifiedLocale offers such forms to the caller's predicate, whose first yes decides. The last
 * test covers the process-wide default locale and the signal sent when it is set.
 */
#include "core/constant/localization/intl.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// The three conversions each start from name, not from one another's result: EN-gb becomes EN_GB
// in canonical form, but its swapped form is still EN-gb.
struct FormCase
{
    const char *name;
    const char *canonical;
    const char *shortForm;
    const char *swapped;
};

class LocaleFormsTest : public ::testing::TestWithParam<FormCase>
{
};

TEST_P(LocaleFormsTest, forms_name_answersEachForm)
{
    const FormCase &c = GetParam();
    const QString name = QString::fromUtf8(c.name);
    EXPECT_EQ(intl::canonicalizedLocale(name), QString::fromUtf8(c.canonical));
    EXPECT_EQ(intl::shortLocale(name), QString::fromUtf8(c.shortForm));
    EXPECT_EQ(intl::swappedLocale(name), QString::fromUtf8(c.swapped));
}

// The canonical form joins with an underscore and raises a two-letter region, but keeps the case
// of the language and of a script such as Latn. The short form is the language in small letters;
// without a separator, invalid is cut to in while abcdef stays whole. Swapping exchanges a
// language code for its other code, iw and he in both directions, and returns other names as
// given.
INSTANTIATE_TEST_SUITE_P(Names, LocaleFormsTest,
                         ::testing::Values(FormCase{"C", "en_ISO", "C", "C"},
                                           FormCase{"en-us", "en_US", "en", "en-us"},
                                           FormCase{"en_US", "en_US", "en", "en_US"},
                                           FormCase{"zh_CN", "zh_CN", "zh", "zh_CN"},
                                           FormCase{"tr_TR", "tr_TR", "tr", "tr_TR"},
                                           FormCase{"TR", "TR", "tr", "TR"},
                                           FormCase{"tr", "tr", "tr", "tr"},
                                           FormCase{"x", "x", "x", "x"},
                                           FormCase{"invalid", "invalid", "in", "invalid"},
                                           FormCase{"fil_PH", "fil_PH", "fil", "fil_PH"},
                                           FormCase{"sr_Latn", "sr_Latn", "sr", "sr_Latn"},
                                           FormCase{"EN-gb", "EN_GB", "en", "EN-gb"},
                                           FormCase{"abcdef", "abcdef", "abcdef", "abcdef"},
                                           FormCase{"iw", "iw", "iw", "he"},
                                           FormCase{"he", "he", "he", "iw"},
                                           FormCase{"tl", "tl", "tl", "fil"},
                                           FormCase{"in", "in", "in", "id"},
                                           FormCase{"nb", "nb", "nb", "no"}));

struct MatchCase
{
    const char *name;
    QStringList available;
    const char *expected; // nullptr: no match
};

class LocaleMatchTest : public ::testing::TestWithParam<MatchCase>
{
};

TEST_P(LocaleMatchTest, verifiedLocale_available_answersFirstCandidateInOrder)
{
    const MatchCase &c = GetParam();
    // The comparison is case-sensitive and literal, so en-us can only reach en_US through a
    // converted form.
    const auto matched = intl::verifiedLocale(QString::fromUtf8(c.name), [&c](const QString &n) {
        return c.available.contains(n);
    });
    // A null expected must not reach fromUtf8: that gives a null QString, which is not equal to an
    // empty optional.
    if (c.expected)
        EXPECT_EQ(matched, QString::fromUtf8(c.expected));
    else
        EXPECT_FALSE(matched);
}

// Turkish is present as a bare language, English and Chinese only with a region. So tr_TR shortens
// to a match, and en_GB, shortened to en, does not.
const QStringList kCatalogues{"en_US", "tr", "zh_CN"};

// In the last rows iw_IL shortens to iw, which swaps to he. For nb-no the canonical nb_NO comes
// before no, the swap of its short form nb, whatever the order of the available list.
INSTANTIATE_TEST_SUITE_P(
    Names, LocaleMatchTest,
    ::testing::Values(MatchCase{"en_US", kCatalogues, "en_US"}, MatchCase{"en-us", kCatalogues, "en_US"},
                      MatchCase{"tr_TR", kCatalogues, "tr"}, MatchCase{"tr", kCatalogues, "tr"},
                      MatchCase{"zh-cn", kCatalogues, "zh_CN"},
                      // Forms only shorten a name, never lengthen it.
                      MatchCase{"en", kCatalogues, nullptr}, MatchCase{"en_GB", kCatalogues, nullptr},
                      MatchCase{"zh", kCatalogues, nullptr}, MatchCase{"zh_TW", kCatalogues, nullptr},
                      MatchCase{"de_DE", kCatalogues, nullptr},
                      // The name itself wins over its canonical form, the canonical over the short.
                      MatchCase{"en-us", {"en-us", "en_US", "en"}, "en-us"},
                      MatchCase{"en-us", {"en_US", "en"}, "en_US"},
                      // Swapped name before the swapped short form before the swapped canonical.
                      MatchCase{"iw", {"he"}, "he"}, MatchCase{"iw_IL", {"he"}, "he"},
                      MatchCase{"nb-no", {"no", "nb_NO"}, "nb_NO"}, MatchCase{"nb-no", {"no"}, "no"}));

TEST(DefaultLocaleTest, setDefaultLocale_anyName_notifiesEveryTime)
{
    int notified = 0;
    // Ends the connection with the test. Declared after notified, it is destroyed first, so the
    // lambda cannot touch a counter that is gone.
    QObject receiver;
    QObject::connect(&intl::DefaultLocaleNotifier::instance(), &intl::DefaultLocaleNotifier::defaultLocaleSet,
                     &receiver, [&notified] { ++notified; });
    intl::setDefaultLocale(QStringLiteral("tr"));
    intl::setDefaultLocale(QStringLiteral("tr"));
    EXPECT_EQ(intl::defaultLocale(), QStringLiteral("tr"));
    // The second call sets the same name and still counts, so a receiver cannot take the signal as
    // proof of a change. No event loop runs here: the signal has to arrive during
    // setDefaultLocale.
    EXPECT_EQ(notified, 2);
}

} // namespace
