/*
 * Checks the points that EmptyViewBadge derives from a title's length, and the fixed 10 for a
 * value that is not text.
 */
#include "core/widgets/empty_view_badge.h"

#include <gtest/gtest.h>

namespace tolvex {
namespace {

TEST(EmptyViewBadge, points_titleLength_givesFiveToTwelve)
{
    // The results fit length modulo 8 plus 5: 7 gives 12, 8 gives 5 and 13 gives 10.
    EXPECT_EQ(EmptyViewBadge::points(QStringLiteral("1234567")), 12);
    EXPECT_EQ(EmptyViewBadge::points(QStringLiteral("12345678")), 5);
    EXPECT_EQ(EmptyViewBadge::points(QStringLiteral("1234567890123")), 10);
    EXPECT_EQ(EmptyViewBadge::points(QString()), 5);
    // Length counts UTF-16 code units: one emoji outside the BMP is two.
    EXPECT_EQ(EmptyViewBadge::points(QString::fromUtf8("\xF0\x9F\x9A\x97")), 7);
}

TEST(EmptyViewBadge, points_noTitleText_givesTenPoints)
{
    EXPECT_EQ(EmptyViewBadge::points(QVariant()), 10);
    EXPECT_EQ(EmptyViewBadge::points(QVariant::fromValue(nullptr)), 10);
    EXPECT_EQ(EmptyViewBadge::points(QVariant(42)), 10);
}

} // namespace
} // namespace tolvex
