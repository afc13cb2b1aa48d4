/*
 * Checks the date side of Format: localized display texts, the fixed service format and shifts by
 * a time zone text. The display tests run once per language and load that language first, because
 * Format takes its words and field order from the current localization. The service format is
 * written and read back with the same digits in each of these languages, and malformed text ends
 * in an exception. The time zone tests compare the shifted time with the same time moved by an
 * expected number of minutes, where 0 means that the text held no usable offset.
 */
#include "core/utils/format.h"
#include "core/utils/format_exception.h"
#include "locale_cases.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <stdexcept>

namespace {

// Without a time zone argument QDateTime means local time, so the expected texts do not depend on
// the zone of the machine.
const QDateTime kLocalTime(QDate(2024, 3, 5), QTime(9, 4, 5));
const QDateTime kAfternoon(QDate(2024, 3, 5), QTime(14, 3, 9));
// Passed as the current time, so the year rule does not depend on the day the tests run: 2024
// hides the year of kAfternoon, 2025 shows it.
const QDateTime kNowSameYear(QDate(2024, 11, 20), QTime(8, 0));
const QDateTime kNowNextYear(QDate(2025, 1, 2), QTime(8, 0));

struct LocalizedDateCase
{
    LocaleId locale;
    const char *abbrSameYear;
    const char *abbrOtherYear;
    const char *dateOnly;
    const char *timeOnly;
    const char *unknown;
};

class LocalizedDateTest : public ::testing::TestWithParam<LocalizedDateCase>
{
protected:
    // Runs before each test, so a language left loaded by an earlier one has no effect.
    void SetUp() override { loadLocale(GetParam().locale); }
};

TEST_P(LocalizedDateTest, abbrDatetime_year_shownOnlyOutsideCurrentYear)
{
    EXPECT_EQ(Format::abbrDatetime(kAfternoon, kNowSameYear), QString::fromUtf8(GetParam().abbrSameYear));
    EXPECT_EQ(Format::abbrDatetime(kAfternoon, kNowNextYear), QString::fromUtf8(GetParam().abbrOtherYear));
}

TEST_P(LocalizedDateTest, dateOnly_time_weekdayMonthDayYear)
{
    EXPECT_EQ(Format::dateOnly(kAfternoon), QString::fromUtf8(GetParam().dateOnly));
}

TEST_P(LocalizedDateTest, timeOnly_timeOrNone_clockTimeOrUnknownWord)
{
    EXPECT_EQ(Format::timeOnly(kAfternoon), QString::fromUtf8(GetParam().timeOnly));
    EXPECT_EQ(Format::timeOnly(std::nullopt), QString::fromUtf8(GetParam().unknown));
}

TEST_P(LocalizedDateTest, apiStandard_anyUiLanguage_serviceTextBothWays)
{
    // Repeated under each language to show that the service text is not localized.
    EXPECT_EQ(Format::apiStandard(kLocalTime), QStringLiteral("2024-03-05 09:04:05"));
    const QDateTime parsed = Format::parseApiStandard(QStringLiteral("2024-03-05 09:04:05"));
    EXPECT_EQ(parsed, kLocalTime);
    EXPECT_EQ(parsed.timeSpec(), Qt::LocalTime);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, LocalizedDateTest,
    ::testing::Values(LocalizedDateCase{kEnglish, "Tue, Mar 5 14:03:09", "Tue, Mar 5, 2024 14:03:09",
                                        "Tue, Mar 5, 2024", "14:03:09", "Unknown"},
                      LocalizedDateCase{kTurkish, "5 Mar Sal 14:03:09", "5 Mar 2024 Sal 14:03:09", "5 Mar 2024 Sal",
                                        "14:03:09", "Bilinmiyor"},
                      LocalizedDateCase{kChinese, "3月5日周二 14:03:09", "2024年3月5日周二 14:03:09", "2024年3月5日周二",
                                        "14:03:09", "未知"}));

TEST(ApiStandardTest, apiStandard_utcTime_writesUtcFieldsUnconverted)
{
    const QDateTime utc(QDate(2024, 12, 31), QTime(23, 59, 58), QTimeZone::utc());
    // The fields are written as they stand. A conversion to local time in a zone one hour ahead
    // would give 2025-01-01 00:59:58 instead.
    EXPECT_EQ(Format::apiStandard(utc), QStringLiteral("2024-12-31 23:59:58"));
}

TEST(ParseApiStandardTest, parseApiStandard_utcFlag_answersUtcTime)
{
    const QDateTime parsed = Format::parseApiStandard(QStringLiteral("2024-03-05 09:04:05"), true);
    // Comparing two QDateTime values compares the moments only, so the zone needs its own check.
    EXPECT_EQ(parsed.timeZone(), QTimeZone::utc());
    EXPECT_EQ(parsed, QDateTime(QDate(2024, 3, 5), QTime(9, 4, 5), QTimeZone::utc()));
}

TEST(ParseApiStandardTest, parseApiStandard_deviatingWidthsAndLiterals_readLeniently)
{
    // Single digits, other separators, a T and a doubled space all read as the same time.
    for (const char *text : {"2024-3-5 9:4:5", "2024/03/05 09.04.05", "2024-03-05T09:04:05", "2024-03-05  09:04:05"}) {
        EXPECT_EQ(Format::parseApiStandard(QString::fromLatin1(text)), kLocalTime) << text;
    }
}

TEST(ParseApiStandardTest, parseApiStandard_noText_argumentError)
{
    try {
        Format::parseApiStandard(std::nullopt);
        FAIL() << "no error";
    } catch (const std::invalid_argument &error) {
        EXPECT_STREQ(error.what(), "dateString is null");
    }
}

TEST(ParseApiStandardTest, parseApiStandard_charactersAfterSeconds_formatError)
{
    for (const char *text : {"2024-03-05 09:04:05x", "2024-3-5 9:4:5 Z"}) {
        try {
            Format::parseApiStandard(QString::fromLatin1(text));
            // FAIL() returns from the test function, so the first text that raises no error also
            // ends the loop.
            FAIL() << "no error for " << text;
        } catch (const FormatException &error) {
            // The message quotes the whole input, not just the characters left over.
            EXPECT_EQ(std::string(error.what()), std::string("Characters remaining after date parsing in ") + text);
        }
    }
}

TEST(ParseApiStandardTest, parseApiStandard_otherForms_formatError)
{
    // Fields out of range are refused, not carried over: February 30 does not become March 1, and
    // 24:00:00 does not become the next midnight.
    for (const char *text : {"", "yesterday", "2024-03-05", "2024-13-05 09:04:05", "2024-02-30 09:04:05",
                             "2024-03-05 24:00:00", "12345678901-03-05 09:04:05"}) {
        EXPECT_THROW(Format::parseApiStandard(QString::fromLatin1(text)), FormatException) << text;
    }
}

// An unset timeZone stands for no text at all; minutes is the expected signed shift.
struct TimezoneCase
{
    std::optional<QString> timeZone;
    int minutes;
};

class ApplyTimezoneTest : public ::testing::TestWithParam<TimezoneCase>
{
};

TEST_P(ApplyTimezoneTest, applyTimezone_text_movesByFirstOffsetWithItsMinutes)
{
    EXPECT_EQ(Format::applyTimezone(kLocalTime, GetParam().timeZone),
              kLocalTime.addSecs(GetParam().minutes * 60));
}

// Four digits split into hours and minutes, so -0500 is -300 minutes, but three digits are all
// hours, so +123 is 7380 minutes. The twenty nines do not fit 64 bits. 9223372036854775807 fits a
// signed 64-bit number but not once it is turned into seconds, so both leave the time alone.
INSTANTIATE_TEST_SUITE_P(WholeHours, ApplyTimezoneTest,
                         ::testing::Values(TimezoneCase{std::nullopt, 0},
                                           TimezoneCase{QString(), 0},
                                           TimezoneCase{QStringLiteral("UTC"), 0},
                                           TimezoneCase{QStringLiteral("Asia/Shanghai"), 0},
                                           TimezoneCase{QStringLiteral("+8"), 8 * 60},
                                           TimezoneCase{QStringLiteral("UTC+8"), 8 * 60},
                                           TimezoneCase{QStringLiteral("GMT-3"), -3 * 60},
                                           TimezoneCase{QStringLiteral("+08:00"), 8 * 60},
                                           TimezoneCase{QStringLiteral("-0500"), -5 * 60},
                                           TimezoneCase{QStringLiteral("+123"), 123 * 60},
                                           TimezoneCase{QStringLiteral("99999999999999999999"), 0},
                                           TimezoneCase{QStringLiteral("9223372036854775807"), 0}));

// The sign covers the minutes too: -03:30 is -210, and -0:30 is -30 although its hour is zero.
// Seconds in the offset are ignored. Minutes above 59 void the whole offset, so +05:75 gives 0 and
// not 300.
INSTANTIATE_TEST_SUITE_P(WithMinutes, ApplyTimezoneTest,
                         ::testing::Values(TimezoneCase{QStringLiteral("+05:30"), 5 * 60 + 30},
                                           TimezoneCase{QStringLiteral("-03:30"), -(3 * 60 + 30)},
                                           TimezoneCase{QStringLiteral("+05:45"), 5 * 60 + 45},
                                           TimezoneCase{QStringLiteral("GMT+05:45"), 5 * 60 + 45},
                                           TimezoneCase{QStringLiteral("+0530"), 5 * 60 + 30},
                                           TimezoneCase{QStringLiteral("UTC+09:30"), 9 * 60 + 30},
                                           TimezoneCase{QStringLiteral("-0:30"), -30},
                                           TimezoneCase{QStringLiteral("+05:30:00"), 5 * 60 + 30},
                                           // Minutes past 59 are no offset anyone writes.
                                           TimezoneCase{QStringLiteral("+05:75"), 0},
                                           TimezoneCase{QStringLiteral("+0575"), 0}));

TEST(ApplyTimezoneTest, applyTimezone_nineOhFourPlusFiveThirty_isTwoThirtyFour)
{
    // A literal result, independent of the addSecs() arithmetic used above: 9:04:05 plus 5:30 is
    // 14:34:05.
    EXPECT_EQ(Format::applyTimezone(kLocalTime, QStringLiteral("+05:30")).time(), QTime(14, 34, 5));
}

TEST(ApplyTimezoneTest, applyTimezone_utcTime_staysUtc)
{
    const QDateTime utc(QDate(2024, 3, 5), QTime(22, 0), QTimeZone::utc());
    // The shift moves the clock fields and keeps the UTC label: 22:00 plus 8 hours is 06:00 on the
    // next day, still marked UTC.
    const QDateTime moved = Format::applyTimezone(utc, QStringLiteral("UTC+8"));
    EXPECT_EQ(moved.timeZone(), QTimeZone::utc());
    EXPECT_EQ(moved, QDateTime(QDate(2024, 3, 6), QTime(6, 0), QTimeZone::utc()));
}

} // namespace
