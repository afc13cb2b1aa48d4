#include "core/theme/harmonize.h"
#include "core/theme/tonal_palette.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvex {
namespace {

/// Signed hue turn from a to b, the shorter way, in degrees.
double turn(double a, double b)
{
    double d = std::fmod(b - a, 360.0);
    if (d > 180)
        d -= 360;
    if (d < -180)
        d += 360;
    return d;
}

TEST(HarmonizeTest, harmonized_hueDistances_halfWayAtMost15DegreesTowardSource)
{
    struct Case
    {
        double designHue;
        double sourceHue;
        double expectedTurn;
    };
    const Case cases[] = {
        {140, 140, 0}, // same hue: unchanged
        {140, 150, 5}, // half of a small difference
        {140, 240, 15}, // capped
        {140, 40, -15}, // capped, the other way
        {350, 20, 15}, // across 0 degrees, the shorter way
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.designHue);
        SCOPED_TRACE(c.sourceHue);
        const QColor design = TonalPalette(c.designHue, 30).tone(55);
        const QColor source = TonalPalette(c.sourceHue, 20).tone(20);
        const QColor result = harmonized(design, source);
        const double designHue = TonalPalette::fromColor(design).hue();
        EXPECT_NEAR(turn(designHue, TonalPalette::fromColor(result).hue()), c.expectedTurn, 1.5);
        EXPECT_NEAR(TonalPalette::lightness(result), TonalPalette::lightness(design), 0.5)
            << "the tone stays";
    }
    QColor translucent = TonalPalette(140, 30).tone(55);
    translucent.setAlpha(128);
    EXPECT_EQ(harmonized(translucent, QColor(Qt::blue)).alpha(), 128);
}

} // namespace
} // namespace tolvex
