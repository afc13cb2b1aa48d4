/*
 * Converts between sRGB and CIE Lab and produces the tones of a palette, which is a fixed hue and
 * chroma. fromColor() goes from gamma-coded to linear channels, then XYZ, then Lab, and takes hue
 * and chroma as the angle and length of (a, b). tone() runs the way back at a chosen lightness,
 * and where sRGB cannot show the result it lowers the chroma while keeping lightness and hue.
 */
#include "core/theme/tonal_palette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tolvex {
namespace {

// D65 white point of sRGB.
constexpr std::array<double, 3> kWhite{0.95047, 1.0, 1.08883};
// Where the cube root and the straight line of labF() meet: kKappa * kEpsilon is 8, and (8 + 16) /
// 116 equals the cube root of kEpsilon, 6/29.
constexpr double kEpsilon = 216.0 / 24389.0;
constexpr double kKappa = 24389.0 / 27.0;

struct Lab
{
    double l;
    double a;
    double b;
};

double toLinear(double channel)
{
    // The sRGB transfer curve: a straight piece near black, a power curve above it. fromLinear()
    // is its inverse.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double fromLinear(double channel)
{
    return channel <= 0.0031308 ? channel * 12.92 : 1.055 * std::pow(channel, 1.0 / 2.4) - 0.055;
}

double labF(double t)
{
    return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0;
}

double labFInverse(double f)
{
    // Cubing first lets the test use the same threshold as labF(), so both choose the same branch
    // for a value.
    const double cube = f * f * f;
    return cube > kEpsilon ? cube : (116.0 * f - 16.0) / kKappa;
}

Lab toLab(const QColor &color)
{
    const double r = toLinear(color.redF());
    const double g = toLinear(color.greenF());
    const double b = toLinear(color.blueF());
    const double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
    const double fx = labF(x / kWhite[0]);
    const double fy = labF(y / kWhite[1]);
    const double fz = labF(z / kWhite[2]);
    // White gives 1 for all three terms, hence l = 100 and a = b = 0; black gives 16 / 116 for
    // each, hence l = 0.
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

/// Linear sRGB channels of a Lab colour; outside [0, 1] when the colour is out of gamut.
std::array<double, 3> toLinearRgb(const Lab &lab)
{
    const double fy = (lab.l + 16.0) / 116.0;
    const double x = kWhite[0] * labFInverse(fy + lab.a / 500.0);
    const double y = kWhite[1] * labFInverse(fy);
    const double z = kWhite[2] * labFInverse(fy - lab.b / 200.0);
    return {3.2404542 * x - 1.5371385 * y - 0.4985314 * z,
            -0.9692660 * x + 1.8760108 * y + 0.0415560 * z,
            0.0556434 * x - 0.2040259 * y + 1.0572252 * z};
}

bool inGamut(const std::array<double, 3> &rgb)
{
    // Tolerates rounding in the matrices, so colours on the edge of the gamut, such as white, are
    // not rejected.
    constexpr double kSlack = 1e-4;
    return std::all_of(rgb.begin(), rgb.end(),
                       [](double c) { return c >= -kSlack && c <= 1.0 + kSlack; });
}

Lab fromLch(double l, double chroma, double hueDegrees)
{
    const double radians = hueDegrees * std::numbers::pi / 180.0;
    return {l, chroma * std::cos(radians), chroma * std::sin(radians)};
}

QColor toColor(const std::array<double, 3> &rgb)
{
    // The inner clamp removes the slack that inGamut() allows; the outer one catches rounding in
    // the curve.
    auto channel = [](double linear) { return std::clamp(fromLinear(std::clamp(linear, 0.0, 1.0)), 0.0, 1.0); };
    return QColor::fromRgbF(float(channel(rgb[0])), float(channel(rgb[1])), float(channel(rgb[2])));
}

} // namespace

// Wraps any finite hue into [0, 360): -30 becomes 330 and 390 becomes 30. The second fmod is for
// inputs that were not negative, which the added 360 pushes past the end.
TonalPalette::TonalPalette(double hue, double chroma)
    : m_hue(std::fmod(std::fmod(hue, 360.0) + 360.0, 360.0))
    , m_chroma(std::max(0.0, chroma))
{
}

TonalPalette TonalPalette::fromColor(const QColor &color)
{
    const Lab lab = toLab(color);
    // atan2 yields -180 to 180, which the constructor wraps. For a grey, a and b are close to 0,
    // so the hue carries no meaning.
    const double hue = std::atan2(lab.b, lab.a) * 180.0 / std::numbers::pi;
    return {hue, std::hypot(lab.a, lab.b)};
}

QColor TonalPalette::tone(double tone) const
{
    const double l = std::clamp(tone, 0.0, 100.0);
    const auto full = toLinearRgb(fromLch(l, m_chroma, m_hue));
    if (inGamut(full))
        return toColor(full);
    // Bisect the largest chroma that still fits in sRGB at this lightness and hue.
    double low = 0.0;
    double high = m_chroma;
    // Each step halves the interval, so 24 steps narrow a chroma of 84 to about 0.000005.
    for (int step = 0; step < 24; ++step) {
        const double mid = (low + high) / 2.0;
        if (inGamut(toLinearRgb(fromLch(l, mid, m_hue))))
            low = mid;
        else
            high = mid;
    }
    // Uses low, not high: it is either 0, a grey, or a chroma that passed inGamut().
    return toColor(toLinearRgb(fromLch(l, low, m_hue)));
}

double TonalPalette::lightness(const QColor &color)
{
    // On the same 0 to 100 scale that tone() takes, so the result can be passed straight to it.
    return toLab(color).l;
}

} // namespace tolvex
