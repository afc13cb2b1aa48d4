/*
 * Measures palettes, schemes and theme colours by reading lightness and hue back from the
 * resulting QColor values. The palette tests establish that a requested tone comes back as
 * lightness; the scheme tests then use the same measure for tone levels, contrast gaps and surface
 * order. Hue is read back through TonalPalette as well, so an error in that conversion can show up
 * in several tests.
 */
#include "core/theme/app_theme.h"
#include "core/theme/color_scheme.h"
#include "core/theme/tonal_palette.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvex {
namespace {

double hueOf(const QColor &color)
{
    return TonalPalette::fromColor(color).hue();
}

// Takes the shorter way round the circle, so the result lies between 0 and 180: for 350 and 10 the
// difference is 340, and min(340, 20) gives 20.
double hueDistance(double a, double b)
{
    const double d = std::fmod(std::abs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

TEST(TonalPalette, tone_anyHueAndTone_hasTheToneAsLightness)
{
    for (const double hue : {0.0, 60.0, 85.0, 140.0, 265.0, 330.0}) {
        const TonalPalette palette(hue, 80.0);
        // Tones 0 and 100 are black and white, which leave no room for chroma, so lightness has to
        // win over the requested 80.
        for (const double tone : {0.0, 4.0, 10.0, 30.0, 50.0, 80.0, 90.0, 99.0, 100.0}) {
            SCOPED_TRACE(testing::Message() << "hue " << hue << " tone " << tone);
            EXPECT_NEAR(TonalPalette::lightness(palette.tone(tone)), tone, 0.6);
        }
    }
}

TEST(TonalPalette, tone_outOfGamutChroma_keepsHue)
{
    const TonalPalette palette(70.0, 150.0);
    EXPECT_LT(hueDistance(hueOf(palette.tone(50)), 70.0), 2.0);
    EXPECT_LT(hueDistance(hueOf(palette.tone(80)), 70.0), 2.0);
}

TEST(TonalPalette, fromColor_ownTone_givesTheColourBack)
{
    const QColor key(0xC2, 0x8A, 0x1E);
    const TonalPalette palette = TonalPalette::fromColor(key);
    // Asking for the key's own lightness must land on the key again, give or take one step per
    // channel for rounding.
    const QColor same = palette.tone(TonalPalette::lightness(key));
    EXPECT_NEAR(same.red(), key.red(), 1);
    EXPECT_NEAR(same.green(), key.green(), 1);
    EXPECT_NEAR(same.blue(), key.blue(), 1);
}

TEST(ColorScheme, dark_goldKey_givesGoldPrimariesAndDarkSurfaces)
{
    const ColorScheme scheme = ColorScheme::dark(AppTheme::keyColor());
    // Orange-gold: hue of the key in LCh(ab) lies between orange and yellow.
    EXPECT_GT(hueOf(scheme.primary), 55.0);
    EXPECT_LT(hueOf(scheme.primary), 95.0);
    EXPECT_NEAR(TonalPalette::lightness(scheme.primary), 80, 1);
    EXPECT_NEAR(TonalPalette::lightness(scheme.surface), 6, 1);
    EXPECT_NEAR(TonalPalette::lightness(scheme.onSurface), 90, 1);
}

TEST(ColorScheme, dark_anyKey_keepsContentReadableOnItsContainer)
{
    // Tone distance of at least 50 gives a contrast ratio above 4.5:1.
    const ColorScheme s = ColorScheme::dark(AppTheme::keyColor());
    const std::pair<QColor, QColor> pairs[] = {
        {s.primary, s.onPrimary},
        {s.primaryContainer, s.onPrimaryContainer},
        {s.secondaryContainer, s.onSecondaryContainer},
        {s.errorContainer, s.onErrorContainer},
        {s.surface, s.onSurface},
        {s.surfaceContainerHighest, s.onSurfaceVariant},
    };
    // The absolute difference lets either side be the lighter one: primary is light with dark
    // content, surface is dark with light content.
    for (const auto &[ground, content] : pairs)
        EXPECT_GE(std::abs(TonalPalette::lightness(content) - TonalPalette::lightness(ground)), 50.0)
            << ground.name().toStdString() << " / " << content.name().toStdString();
}

TEST(ColorScheme, dark_surfaceContainers_riseInLightness)
{
    const ColorScheme s = ColorScheme::dark(AppTheme::keyColor());
    const QColor ladder[] = {s.surfaceContainerLowest, s.surfaceContainerLow, s.surfaceContainer,
                             s.surfaceContainerHigh, s.surfaceContainerHighest};
    for (std::size_t i = 1; i < std::size(ladder); ++i)
        EXPECT_GT(TonalPalette::lightness(ladder[i]), TonalPalette::lightness(ladder[i - 1]));
}

TEST(AppTheme, skeleton_highlight_isTheBaseAtAlpha96)
{
    const AppTheme theme;
    EXPECT_EQ(theme.skeletonBaseColor(), theme.secondaryContainer());
    // rgb() reports an opaque value whatever the alpha, so this compares the channels alone.
    EXPECT_EQ(theme.skeletonHighlightColor().rgb(), theme.secondaryContainer().rgb());
    EXPECT_EQ(theme.skeletonHighlightColor().alpha(), 96);
}

} // namespace
} // namespace tolvex
