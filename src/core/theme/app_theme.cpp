/*
 * Builds the theme's values: the colour scheme from a fixed key colour at construction, and the
 * text styles from the application font on each call. Both skeleton colours come from the same
 * scheme role and differ only in alpha.
 */
#include "core/theme/app_theme.h"

#include "core/theme/bundled_fonts.h"

#include <QGuiApplication>

#include <algorithm>

namespace tolvex {
namespace {

// Alpha of the skeleton pulse's far end.
constexpr int kSkeletonHighlightAlpha = 96;

QFont typeStyle(int pixelSize, QFont::Weight weight)
{
    // Read afresh on each call, so a style carries whatever families the application font has at
    // that moment, including the CJK fallback once it is set.
    QFont font = QGuiApplication::font();
    // Replaces the size inherited from the application font, which may have been given in points.
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

} // namespace

AppTheme::AppTheme(QObject *parent)
    : QObject(parent)
    , m_scheme(ColorScheme::dark(keyColor()))
{
}

QColor AppTheme::keyColor()
{
    return QColor(0xC2, 0x8A, 0x1E);
}

QFont AppTheme::displaySmall() { return typeStyle(36, QFont::Normal); }
QFont AppTheme::headlineSmall() { return typeStyle(24, QFont::Normal); }
QFont AppTheme::titleLarge() { return typeStyle(22, QFont::Normal); }
QFont AppTheme::titleMedium() { return typeStyle(16, QFont::Medium); }
QFont AppTheme::titleSmall() { return typeStyle(14, QFont::Medium); }
QFont AppTheme::bodyLarge() { return typeStyle(16, QFont::Normal); }
QFont AppTheme::bodyMedium() { return typeStyle(14, QFont::Normal); }
QFont AppTheme::bodySmall() { return typeStyle(12, QFont::Normal); }
QFont AppTheme::labelLarge() { return typeStyle(14, QFont::Medium); }
QFont AppTheme::labelSmall() { return typeStyle(11, QFont::Medium); }

QString AppTheme::symbolsFamily()
{
    return FontFamilies::kSymbols;
}

QString AppTheme::symbolsFilledFamily()
{
    return FontFamilies::kSymbolsFilled;
}

QColor AppTheme::skeletonBaseColor() const
{
    return m_scheme.secondaryContainer;
}

QColor AppTheme::skeletonHighlightColor() const
{
    return withAlpha(m_scheme.secondaryContainer, kSkeletonHighlightAlpha);
}

QColor AppTheme::withAlpha(const QColor &color, int alpha)
{
    QColor result = color;
    // Out-of-range input is pulled to the nearest bound: 300 gives 255 and -5 gives 0.
    result.setAlpha(std::clamp(alpha, 0, 255));
    return result;
}

} // namespace tolvex
