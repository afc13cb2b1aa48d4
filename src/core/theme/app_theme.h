/*
 * Exposes one fixed colour scheme, a set of text styles and a few constants to QML as a singleton
 * whose properties are all CONSTANT. The constructor derives m_scheme from the key colour, and as
 * no member changes it afterwards, bindings need no change signal. A macro generates the role
 * getters, which copy single fields out of m_scheme, while the type scale, icon families and
 * skeleton timings are static and need no instance. The text styles start from the application
 * font at the moment of the call, so that font has to be set up before QML first reads them.
 */
#pragma once

#include "core/theme/color_scheme.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tolvex {

/// The application's theme: the dark Material 3 colour roles derived from the gold key colour,
/// the type scale, the icon font families and the loading-skeleton settings. The application
/// always shows this dark theme.
class AppTheme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QColor keyColor READ keyColor CONSTANT)
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor onPrimary READ onPrimary CONSTANT)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer CONSTANT)
    Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer CONSTANT)
    Q_PROPERTY(QColor secondary READ secondary CONSTANT)
    Q_PROPERTY(QColor onSecondary READ onSecondary CONSTANT)
    Q_PROPERTY(QColor secondaryContainer READ secondaryContainer CONSTANT)
    Q_PROPERTY(QColor onSecondaryContainer READ onSecondaryContainer CONSTANT)
    Q_PROPERTY(QColor tertiary READ tertiary CONSTANT)
    Q_PROPERTY(QColor onTertiary READ onTertiary CONSTANT)
    Q_PROPERTY(QColor tertiaryContainer READ tertiaryContainer CONSTANT)
    Q_PROPERTY(QColor onTertiaryContainer READ onTertiaryContainer CONSTANT)
    Q_PROPERTY(QColor error READ error CONSTANT)
    Q_PROPERTY(QColor onError READ onError CONSTANT)
    Q_PROPERTY(QColor errorContainer READ errorContainer CONSTANT)
    Q_PROPERTY(QColor onErrorContainer READ onErrorContainer CONSTANT)
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor onSurface READ onSurface CONSTANT)
    Q_PROPERTY(QColor surfaceDim READ surfaceDim CONSTANT)
    Q_PROPERTY(QColor surfaceBright READ surfaceBright CONSTANT)
    Q_PROPERTY(QColor surfaceContainerLowest READ surfaceContainerLowest CONSTANT)
    Q_PROPERTY(QColor surfaceContainerLow READ surfaceContainerLow CONSTANT)
    Q_PROPERTY(QColor surfaceContainer READ surfaceContainer CONSTANT)
    Q_PROPERTY(QColor surfaceContainerHigh READ surfaceContainerHigh CONSTANT)
    Q_PROPERTY(QColor surfaceContainerHighest READ surfaceContainerHighest CONSTANT)
    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant CONSTANT)
    Q_PROPERTY(QColor outline READ outline CONSTANT)
    Q_PROPERTY(QColor outlineVariant READ outlineVariant CONSTANT)

    /// Type scale (pixel sizes and weights of Material 3) in the application font.
    Q_PROPERTY(QFont displaySmall READ displaySmall CONSTANT)
    Q_PROPERTY(QFont headlineSmall READ headlineSmall CONSTANT)
    Q_PROPERTY(QFont titleLarge READ titleLarge CONSTANT)
    Q_PROPERTY(QFont titleMedium READ titleMedium CONSTANT)
    Q_PROPERTY(QFont titleSmall READ titleSmall CONSTANT)
    Q_PROPERTY(QFont bodyLarge READ bodyLarge CONSTANT)
    Q_PROPERTY(QFont bodyMedium READ bodyMedium CONSTANT)
    Q_PROPERTY(QFont bodySmall READ bodySmall CONSTANT)
    Q_PROPERTY(QFont labelLarge READ labelLarge CONSTANT)
    Q_PROPERTY(QFont labelSmall READ labelSmall CONSTANT)

    /// Font families of the icon glyphs, unfilled and filled.
    Q_PROPERTY(QString symbolsFamily READ symbolsFamily CONSTANT)
    Q_PROPERTY(QString symbolsFilledFamily READ symbolsFilledFamily CONSTANT)

    /// Loading placeholders: a pulse from the base colour to the highlight colour and back.
    Q_PROPERTY(QColor skeletonBaseColor READ skeletonBaseColor CONSTANT)
    Q_PROPERTY(QColor skeletonHighlightColor READ skeletonHighlightColor CONSTANT)
    Q_PROPERTY(int skeletonPulseDuration READ skeletonPulseDuration CONSTANT)
    /// Corner radius of a text placeholder as a share of its height.
    Q_PROPERTY(double skeletonTextRadiusRatio READ skeletonTextRadiusRatio CONSTANT)
    Q_PROPERTY(int skeletonSwitchDuration READ skeletonSwitchDuration CONSTANT)

public:
    // Computes the whole scheme right away, so the role getters are plain field reads afterwards.
    explicit AppTheme(QObject *parent = nullptr);

    /// The colour every other colour of the theme is derived from.
    static QColor keyColor();
    // Refers into this object, so it must not be used after the theme is gone; copy the
    // ColorScheme to keep it longer.
    const ColorScheme &scheme() const { return m_scheme; }

// The argument names both the getter and the ColorScheme field, so the two must be spelled alike,
// and the READ part of the Q_PROPERTY must match them. TOLVEX_THEME_ROLE(primary) becomes QColor
// primary() const { return m_scheme.primary; }.
#define TOLVEX_THEME_ROLE(role) \
    QColor role() const { return m_scheme.role; }
    // A new role needs a field that ColorScheme::dark() fills, a line here and a Q_PROPERTY above.
    // A field that dark() does not fill stays a default QColor, which is invalid.
    TOLVEX_THEME_ROLE(primary)
    TOLVEX_THEME_ROLE(onPrimary)
    TOLVEX_THEME_ROLE(primaryContainer)
    TOLVEX_THEME_ROLE(onPrimaryContainer)
    TOLVEX_THEME_ROLE(secondary)
    TOLVEX_THEME_ROLE(onSecondary)
    TOLVEX_THEME_ROLE(secondaryContainer)
    TOLVEX_THEME_ROLE(onSecondaryContainer)
    TOLVEX_THEME_ROLE(tertiary)
    TOLVEX_THEME_ROLE(onTertiary)
    TOLVEX_THEME_ROLE(tertiaryContainer)
    TOLVEX_THEME_ROLE(onTertiaryContainer)
    TOLVEX_THEME_ROLE(error)
    TOLVEX_THEME_ROLE(onError)
    TOLVEX_THEME_ROLE(errorContainer)
    TOLVEX_THEME_ROLE(onErrorContainer)
    TOLVEX_THEME_ROLE(surface)
    TOLVEX_THEME_ROLE(onSurface)
    TOLVEX_THEME_ROLE(surfaceDim)
    TOLVEX_THEME_ROLE(surfaceBright)
    TOLVEX_THEME_ROLE(surfaceContainerLowest)
    TOLVEX_THEME_ROLE(surfaceContainerLow)
    TOLVEX_THEME_ROLE(surfaceContainer)
    TOLVEX_THEME_ROLE(surfaceContainerHigh)
    TOLVEX_THEME_ROLE(surfaceContainerHighest)
    TOLVEX_THEME_ROLE(onSurfaceVariant)
    TOLVEX_THEME_ROLE(outline)
    TOLVEX_THEME_ROLE(outlineVariant)
#undef TOLVEX_THEME_ROLE

    static QFont displaySmall();
    static QFont headlineSmall();
    static QFont titleLarge();
    // Shares its 16 pixels with bodyLarge() and differs from it by the medium weight alone.
    static QFont titleMedium();
    // Equal to labelLarge(), 14 pixels in medium weight; bodyMedium() has the same size in normal
    // weight.
    static QFont titleSmall();
    static QFont bodyLarge();
    static QFont bodyMedium();
    static QFont bodySmall();
    static QFont labelLarge();
    // The smallest style of the scale, at 11 pixels against 12 for bodySmall().
    static QFont labelSmall();

    // Has to match the family name under which the font file registers itself; otherwise Qt picks
    // another font, which may lack the icon glyphs.
    static QString symbolsFamily();
    // A family of its own, so an icon turns from outline to filled by a change of font family,
    // with its text left as it is.
    static QString symbolsFilledFamily();

    QColor skeletonBaseColor() const;
    // The base colour at a lower alpha, so whatever lies behind a placeholder shows through at
    // this end of the pulse.
    QColor skeletonHighlightColor() const;
    static int skeletonPulseDuration() { return 1000; }
    // Half the height gives fully rounded ends: a placeholder 14 high gets a radius of 7.
    static double skeletonTextRadiusRatio() { return 0.5; }
    static int skeletonSwitchDuration() { return 300; }

    /// The colour with an alpha of 0 to 255.
    Q_INVOKABLE static QColor withAlpha(const QColor &color, int alpha);

private:
    // Filled in the constructor's initialiser list. Replacing it later would go unnoticed in QML,
    // since the properties have no notify signal.
    ColorScheme m_scheme;
};

} // namespace tolvex
