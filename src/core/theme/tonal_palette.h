#pragma once

#include <QColor>

namespace tolvex {

/// Tones of one hue and chroma, from black (tone 0) to white (tone 100).
///
/// Tone is CIE L* (perceived lightness); hue and chroma are those of CIE LCh(ab). A tone whose
/// colour lies outside sRGB keeps its lightness and hue and loses chroma until it fits, so every
/// tone of a palette has the lightness its number promises.
class TonalPalette
{
public:
    TonalPalette(double hue, double chroma);

    /// The palette of a colour's own hue and chroma.
    static TonalPalette fromColor(const QColor &color);

    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }

    /// The colour of tone 0 to 100 (clamped).
    QColor tone(double tone) const;

    /// CIE L* of a colour.
    static double lightness(const QColor &color);

private:
    double m_hue;
    double m_chroma;
};

} // namespace tolvex
