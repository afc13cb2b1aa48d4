#pragma once

#include <QFont>
#include <QList>
#include <QString>

namespace tolvex {

/// Family names of the fonts that ship with the application.
namespace FontFamilies {
inline const QString kBrand = QStringLiteral("Google Sans Flex");
inline const QString kCode = QStringLiteral("JetBrains Mono");
inline const QString kSymbols = QStringLiteral("Material Symbols Rounded");
inline const QString kSymbolsFilled = QStringLiteral("Material Symbols Rounded Filled");
/// Chinese glyphs missing from the fonts above come from this system font.
inline const QString kCjkFallback = QStringLiteral("WenQuanYi Micro Hei");
} // namespace FontFamilies

/// Loads every bundled font into QFontDatabase and gives the application font the CJK fallback.
/// Call once after the QGuiApplication exists and before the first view; returns the number of
/// font files that failed to load (0 when all is well).
int registerBundledFonts();

/// The first half of registerBundledFonts(): loads every bundled font file into QFontDatabase.
/// Any thread may call it (the font database's functions are thread-safe), once the
/// QGuiApplication exists; returns the number of font files that failed to load.
int addBundledFonts();

/// The second half of registerBundledFonts(): gives the application font the CJK fallback. On
/// the UI thread, after addBundledFonts() has returned.
void useCjkFallback();

/// A text in the font it will first be shown in.
struct FontSample
{
    QFont font;
    QString text;
};

/// Lays out each sample's text in its font on the calling thread, so that the font's engine is
/// loaded and its shaping set up there before a view needs them: Qt keeps both per thread, and
/// the first text in a font otherwise pays for them where it is made (a few milliseconds each,
/// the symbol font the most).
void prepareFonts(const QList<FontSample> &samples);

} // namespace tolvex
