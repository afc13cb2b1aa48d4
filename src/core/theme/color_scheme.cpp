/*
 * Turns one key colour into a full set of dark colour roles. The key gives a hue and a chroma,
 * from which five tonal palettes are made, with a sixth of fixed hue for errors; each role is then
 * one palette read at a fixed tone, where a higher tone is lighter.
 */
#include "core/theme/color_scheme.h"

#include "core/theme/tonal_palette.h"

#include <algorithm>

namespace tolvex {
namespace {

// Material 3's error hue and chroma.
constexpr double kErrorHue = 25.0;
constexpr double kErrorChroma = 84.0;
// Key colours weaker than this still give a visibly coloured primary.
constexpr double kMinPrimaryChroma = 48.0;

} // namespace

ColorScheme ColorScheme::dark(const QColor &key)
{
    const TonalPalette keyPalette = TonalPalette::fromColor(key);
    const double hue = keyPalette.hue();
    // A key with chroma 20 is raised to 48, while one with 60 keeps its 60.
    const double chroma = std::max(keyPalette.chroma(), kMinPrimaryChroma);
    const TonalPalette primary(hue, chroma);
    const TonalPalette secondary(hue, chroma / 3.0);
    // The sum may pass 360, which the TonalPalette constructor wraps: hue 330 gives 390, stored as
    // 30.
    const TonalPalette tertiary(hue + 60.0, chroma / 2.0);
    // As chroma is at least 48 here, 48 / 12 already reaches the cap of 4, and 48 / 6 below
    // reaches its cap of 8.
    const TonalPalette neutral(hue, std::min(chroma / 12.0, 4.0));
    const TonalPalette neutralVariant(hue, std::min(chroma / 6.0, 8.0));
    const TonalPalette error(kErrorHue, kErrorChroma);

    ColorScheme s;
    // Each pair of a colour and its "on" colour lies 60 tones apart (80 and 20, 30 and 90), which
    // keeps text readable on its background.
    s.primary = primary.tone(80);
    s.onPrimary = primary.tone(20);
    s.primaryContainer = primary.tone(30);
    s.onPrimaryContainer = primary.tone(90);
    s.secondary = secondary.tone(80);
    s.onSecondary = secondary.tone(20);
    s.secondaryContainer = secondary.tone(30);
    s.onSecondaryContainer = secondary.tone(90);
    s.tertiary = tertiary.tone(80);
    s.onTertiary = tertiary.tone(20);
    s.tertiaryContainer = tertiary.tone(30);
    s.onTertiaryContainer = tertiary.tone(90);
    s.error = error.tone(80);
    s.onError = error.tone(20);
    s.errorContainer = error.tone(30);
    s.onErrorContainer = error.tone(90);
    // The surfaces climb from tone 4 (lowest) over 6, 10, 12, 17 and 22 to 24 (bright).
    s.surface = neutral.tone(6);
    s.surfaceDim = neutral.tone(6);
    s.surfaceBright = neutral.tone(24);
    s.surfaceContainerLowest = neutral.tone(4);
    s.surfaceContainerLow = neutral.tone(10);
    s.surfaceContainer = neutral.tone(12);
    s.surfaceContainerHigh = neutral.tone(17);
    s.surfaceContainerHighest = neutral.tone(22);
    s.onSurface = neutral.tone(90);
    s.onSurfaceVariant = neutralVariant.tone(80);
    s.outline = neutralVariant.tone(60);
    s.outlineVariant = neutralVariant.tone(30);
    return s;
}

} // namespace tolvex
