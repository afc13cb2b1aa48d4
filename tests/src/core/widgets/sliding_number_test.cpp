/*
 * Checks the text a sliding number shows and the signals its animation relies on. A value is
 * padded to a number of digits or replaced by dashes when disabled; a change of value sets the
 * rolling direction and announces the text being left.
 */
#include "core/widgets/sliding_number.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace tolvex {
namespace {

struct FormatCase
{
    int value;
    // Least number of digits, not a limit: 123 with 2 stays whole. The sign is not counted, so -5
    // with 3 gives -005.
    int digits;
    bool enabled;
    const char *text;
};

class SlidingNumberFormat : public testing::TestWithParam<FormatCase>
{
};

TEST_P(SlidingNumberFormat, format_valueDigitsEnabled_givesPaddedTextOrDashes)
{
    const FormatCase c = GetParam();
    EXPECT_EQ(SlidingNumber::format(c.value, c.digits, c.enabled), QString::fromLatin1(c.text));
}

INSTANTIATE_TEST_SUITE_P(Cases, SlidingNumberFormat,
                         testing::Values(FormatCase{5, 2, true, "05"}, FormatCase{123, 2, true, "123"},
                                         FormatCase{5, 0, true, "5"}, FormatCase{0, 2, true, "00"},
                                         FormatCase{5, 2, false, "--"}, FormatCase{-5, 3, true, "-005"}));

TEST(SlidingNumber, setValue_upThenDown_followsTheDirection)
{
    SlidingNumber number;
    EXPECT_TRUE(number.increasing());
    number.setValue(4);
    EXPECT_TRUE(number.increasing());
    number.setValue(3);
    EXPECT_FALSE(number.increasing());
    // Setting 3 over 3 is neither up nor down, so the direction left by the step from 4 to 3 must
    // stand.
    number.setValue(3);
    EXPECT_FALSE(number.increasing()) << "an unchanged value keeps the direction";
    number.setValue(10);
    EXPECT_TRUE(number.increasing());
}

TEST(SlidingNumber, setValue_changed_rollsFromThePreviousText)
{
    SlidingNumber number;
    number.setDigits(2);
    number.setValue(3);
    // The spy starts after the value is 3, so the count covers the step from 3 to 4 alone. The
    // signal's first argument is the old text, already padded.
    QSignalSpy rolled(&number, &SlidingNumber::rolled);
    number.setValue(4);
    ASSERT_EQ(rolled.count(), 1);
    EXPECT_EQ(rolled.at(0).at(0).toString(), QStringLiteral("03"));
    EXPECT_EQ(number.text(), QStringLiteral("04"));
    number.setEnabled(false);
    EXPECT_EQ(rolled.count(), 1) << "disabling changes the text without rolling";
    EXPECT_EQ(number.text(), QStringLiteral("--"));
}

} // namespace
} // namespace tolvex
