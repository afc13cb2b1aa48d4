/*
 * Shifts a colour's hue part of the way toward another's by rebuilding it from a tonal palette
 * with the turned hue.
 */
#include "core/theme/harmonize.h"

#include "core/theme/tonal_palette.h"

#include <algorithm>
#include <cmath>

namespace tolvex {

namespace {

// Needed because std::fmod keeps the sign of its input: -30 becomes 330.
double normalizedDegrees(double degrees)
{
    const double turned = std::fmod(degrees, 360.0);
    return turned < 0 ? turned + 360.0 : turned;
}

} // namespace

QColor harmonized(const QColor &design, const QColor &source)
{
    const TonalPalette from = TonalPalette::fromColor(design);
    const TonalPalette to = TonalPalette::fromColor(source);
    // The shorter way round the hue circle, and which way that is.
    const double difference = 180.0 - std::abs(std::abs(from.hue() - to.hue()) - 180.0);
    // From hue 350 to 20 the difference is 30, so the rotation is 15, the direction +1, and 365
    // wraps to 5.
    const double rotation = std::min(difference * 0.5, 15.0);
    const double direction = normalizedDegrees(to.hue() - from.hue()) <= 180.0 ? 1.0 : -1.0;
    QColor result = TonalPalette(normalizedDegrees(from.hue() + direction * rotation), from.chroma())
                        .tone(TonalPalette::lightness(design));
    // tone() returns an opaque colour, so the alpha is put back here.
    result.setAlphaF(design.alphaF());
    return result;
}

} // namespace tolvex
