#pragma once

#include <QColor>

namespace tolvex {

/// The colour roles of one Material 3 scheme.
struct ColorScheme
{
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor surface, onSurface, surfaceDim, surfaceBright;
    QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh,
        surfaceContainerHighest;
    QColor onSurfaceVariant, outline, outlineVariant;

    /// The dark scheme derived from one key colour: primary keeps the key's hue and chroma,
    /// secondary the hue at a third of the chroma, tertiary the hue turned by 60 degrees at half
    /// the chroma, and the neutrals the hue at a chroma of at most 4 (8 for the variant).
    static ColorScheme dark(const QColor &key);
};

} // namespace tolvex
