/*
 * Checks the worded texts of Format: relative times, durations and compass directions. Relative
 * times and durations take the language as an argument, so their tables need no loaded
 * localization. Directions use the current localization, so that test loads each language before
 * its call. The tables fix the rounding, the fallback to English and the words particular to a
 * language.
 */
#include "core/utils/format.h"
#include "locale_cases.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace std::chrono_literals;

// A fixed current time, passed to each call, keeps the results independent of the clock.
const QDateTime kNow(QDate(2024, 3, 5), QTime(12, 0));

// The offset is added to kNow, so a negative one lies in the past.
struct RelativeCase
{
    const char *language;
    std::chrono::milliseconds offset;
    const char *expected;
};

class RelativeTimeTest : public ::testing::TestWithParam<RelativeCase>
{
};

TEST_P(RelativeTimeTest, relativeTime_offsetFromNow_sentenceCaseWording)
{
    const RelativeCase &c = GetParam();
    EXPECT_EQ(Format::relativeTime(QString::fromLatin1(c.language), kNow.addMSecs(c.offset.count()), kNow),
              QString::fromUtf8(c.expected));
}

// Units are counted in full and the rest is cut: 999 ms is no second yet, and 15 days are 2 weeks.
// Days are spans of 24 hours, not calendar days: 36 hours after noon on March 5 is midnight on
// March 7, still "Tomorrow". German has no wording here and falls back to English.
INSTANTIATE_TEST_SUITE_P(
    English, RelativeTimeTest,
    ::testing::Values(RelativeCase{"en_US", -30s, "30 seconds ago"}, RelativeCase{"en_US", -1s, "1 second ago"},
                      RelativeCase{"en_US", 0s, "Now"}, RelativeCase{"en_US", -999ms, "Now"},
                      RelativeCase{"en_US", 500ms, "Now"}, RelativeCase{"en_US", -5min, "5 minutes ago"},
                      RelativeCase{"en_US", 1min, "In 1 minute"}, RelativeCase{"en_US", 3h, "In 3 hours"},
                      RelativeCase{"en_US", -1h, "1 hour ago"}, RelativeCase{"en_US", -25h, "Yesterday"},
                      RelativeCase{"en_US", 36h, "Tomorrow"}, RelativeCase{"en_US", -49h, "2 days ago"},
                      RelativeCase{"en_US", 49h, "In 2 days"}, RelativeCase{"en_US", -8 * 24h, "Last week"},
                      RelativeCase{"en_US", 15 * 24h, "In 2 weeks"}, RelativeCase{"en_US", -31 * 24h, "Last month"},
                      RelativeCase{"en_US", 95 * 24h, "In 3 months"}, RelativeCase{"en_US", -366 * 24h, "Last year"},
                      RelativeCase{"en_US", 800 * 24h, "In 2 years"}, RelativeCase{"de_DE", -25h, "Yesterday"}));

// Two days have their own words in Turkish, where English counts "2 days ago"; from three days on
// the number is used.
INSTANTIATE_TEST_SUITE_P(
    Turkish, RelativeTimeTest,
    ::testing::Values(RelativeCase{"tr", 0s, "Şimdi"}, RelativeCase{"tr", -30s, "30 saniye önce"},
                      RelativeCase{"tr", 5min, "5 dakika sonra"}, RelativeCase{"tr", -3h, "3 saat önce"},
                      RelativeCase{"tr", -25h, "Dün"}, RelativeCase{"tr", 25h, "Yarın"},
                      RelativeCase{"tr", -49h, "Evvelsi gün"}, RelativeCase{"tr", 49h, "Öbür gün"},
                      RelativeCase{"tr", -3 * 24h, "3 gün önce"}, RelativeCase{"tr", -8 * 24h, "Geçen hafta"},
                      RelativeCase{"tr", 8 * 24h, "Gelecek hafta"}, RelativeCase{"tr", -31 * 24h, "Geçen ay"},
                      RelativeCase{"tr", -366 * 24h, "Geçen yıl"}, RelativeCase{"tr", 800 * 24h, "2 yıl sonra"}));

// As in Turkish, two days either way have their own words.
INSTANTIATE_TEST_SUITE_P(
    Chinese, RelativeTimeTest,
    ::testing::Values(RelativeCase{"zh_CN", 0s, "现在"}, RelativeCase{"zh_CN", -30s, "30秒钟前"},
                      RelativeCase{"zh_CN", 5min, "5分钟后"}, RelativeCase{"zh_CN", -3h, "3小时前"},
                      RelativeCase{"zh_CN", -25h, "昨天"}, RelativeCase{"zh_CN", 25h, "明天"},
                      RelativeCase{"zh_CN", -49h, "前天"}, RelativeCase{"zh_CN", 49h, "后天"},
                      RelativeCase{"zh_CN", -3 * 24h, "3天前"}, RelativeCase{"zh_CN", -8 * 24h, "上周"},
                      RelativeCase{"zh_CN", 31 * 24h, "下个月"}, RelativeCase{"zh_CN", -366 * 24h, "去年"},
                      RelativeCase{"zh_CN", -800 * 24h, "2年前"}));

// The same duration in both styles: full spells the units out, shortWords abbreviates them and
// also knows weeks.
struct DurationCase
{
    const char *language;
    std::chrono::milliseconds duration;
    const char *full;
    const char *shortWords;
};

class DurationTest : public ::testing::TestWithParam<DurationCase>
{
};

TEST_P(DurationTest, durationTexts_duration_fullAndShortWords)
{
    const DurationCase &c = GetParam();
    const QString language = QString::fromLatin1(c.language);
    EXPECT_EQ(Format::durationLowerThanDay(language, c.duration), QString::fromUtf8(c.full));
    EXPECT_EQ(Format::duration(language, c.duration), QString::fromUtf8(c.shortWords));
}

// 86400 + 3600 + 60 + 1 seconds, so each unit from day to second appears exactly once.
constexpr auto kDayHourMinuteSecond = 90061s;

// Days are the largest unit of the full text, so 8 days stay "8 days" but shorten to "1 w 1 d".
// Units that are zero are left out, except that a zero duration still gives seconds. The minus
// sign is written once, in front: -90 s is "-1 min 30 s". In short Turkish, s stands for both
// hours and seconds, and h for weeks.
INSTANTIATE_TEST_SUITE_P(
    Languages, DurationTest,
    ::testing::Values(
        DurationCase{"en", kDayHourMinuteSecond, "1 day 1 hour 1 minute 1 second", "1 d 1 h 1 min 1 s"},
        DurationCase{"en", 8 * 24h, "8 days", "1 w 1 d"}, DurationCase{"en", 7 * 24h, "7 days", "1 w"},
        DurationCase{"en", 0s, "0 seconds", "0 s"}, DurationCase{"en", 3h + 5min, "3 hours 5 minutes", "3 h 5 min"},
        DurationCase{"en", -90s, "-1 minute 30 seconds", "-1 min 30 s"},
        DurationCase{"en", 59900ms, "59 seconds", "59 s"}, DurationCase{"en", 999ms, "0 seconds", "0 s"},
        DurationCase{"en", 2 * 24h + 2s, "2 days 2 seconds", "2 d 2 s"},
        DurationCase{"fr", 600s, "10 minutes", "10 min"},
        DurationCase{"tr", kDayHourMinuteSecond, "1 gün 1 saat 1 dakika 1 saniye", "1 g 1 s 1 d 1 s"},
        DurationCase{"tr", 8 * 24h, "8 gün", "1 h 1 g"}, DurationCase{"tr", 0s, "0 saniye", "0 s"},
        DurationCase{"tr", -2h, "-2 saat", "-2 s"},
        DurationCase{"zh_CN", kDayHourMinuteSecond, "1天 1小时 1分钟 1秒", "1 天 1 小时 1 分钟 1 秒"},
        DurationCase{"zh_CN", 15 * 24h, "15天", "2 周 1 天"}, DurationCase{"zh_CN", 0s, "0秒", "0 秒"},
        DurationCase{"zh_CN", -90s, "-1分钟 30秒", "-1 分钟 30 秒"}));

struct DirectionCase
{
    double course;
    const char *english;
    const char *turkish;
    const char *chinese;
};

class ToDirectionTest : public ::testing::TestWithParam<DirectionCase>
{
};

TEST_P(ToDirectionTest, toDirection_course_nearestCompassWord)
{
    // The course is the only argument, so the language has to be switched between the calls.
    const DirectionCase &c = GetParam();
    loadLocale(kEnglish);
    EXPECT_EQ(Format::toDirection(c.course), QString::fromUtf8(c.english));
    loadLocale(kTurkish);
    EXPECT_EQ(Format::toDirection(c.course), QString::fromUtf8(c.turkish));
    loadLocale(kChinese);
    EXPECT_EQ(Format::toDirection(c.course), QString::fromUtf8(c.chinese));
}

// Each word covers 45 degrees around its direction, and the lower edge belongs to it: 22.49 is
// still North, 22.5 is Northeast and 337.5 is North again. Courses outside 0 to 360 wrap around,
// so -45 counts as 315 and 720 as 0.
INSTANTIATE_TEST_SUITE_P(
    Courses, ToDirectionTest,
    ::testing::Values(DirectionCase{0, "North", "Kuzey", "北"}, DirectionCase{22.49, "North", "Kuzey", "北"},
                      DirectionCase{22.5, "Northeast", "Kuzeydoğu", "东北"},
                      DirectionCase{359.9, "North", "Kuzey", "北"},
                      DirectionCase{-45, "Northwest", "Kuzeybatı", "西北"}, DirectionCase{720, "North", "Kuzey", "北"},
                      DirectionCase{90, "East", "Doğu", "东"}, DirectionCase{157.5, "South", "Güney", "南"},
                      DirectionCase{135, "Southeast", "Güneydoğu", "东南"},
                      DirectionCase{225, "Southwest", "Güneybatı", "西南"}, DirectionCase{270, "West", "Batı", "西"},
                      DirectionCase{337.5, "North", "Kuzey", "北"}, DirectionCase{-10, "North", "Kuzey", "北"}));

TEST(ToDirectionTest, toDirection_notFinite_argumentError)
{
    loadLocale(kEnglish);
    // Neither value can be wrapped to an angle, so an exception is expected instead of a word.
    EXPECT_THROW(Format::toDirection(std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
    EXPECT_THROW(Format::toDirection(std::numeric_limits<double>::infinity()), std::invalid_argument);
}

} // namespace
