#include "core/theme/bundled_fonts.h"
#include "core/theme/custom_style_extension.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QRawFont>
#include <QRegularExpression>

#include <map>
#include <thread>

namespace tolvex {
namespace {

QStringList bundledFamilies()
{
    return {FontFamilies::kBrand, FontFamilies::kCode, FontFamilies::kSymbols, FontFamilies::kSymbolsFilled};
}

// The start-up loads the font files on a worker while the UI thread waits for the render
// thread; the UI thread's texts must then find every family. First in the file, so that no
// earlier test has loaded them on the UI thread.
TEST(BundledFonts, addBundledFonts_onAWorker_everyFamilyResolvesOnTheUiThread)
{
    int failures = -1;
    std::thread worker([&failures] { failures = addBundledFonts(); });
    worker.join();
    useCjkFallback();
    EXPECT_EQ(failures, 0);
    for (const QString &family : bundledFamilies())
        EXPECT_EQ(QFontInfo(QFont(family)).family(), family) << family.toStdString();
    EXPECT_EQ(QGuiApplication::font().families().value(1), FontFamilies::kCjkFallback);
}

TEST(CustomStyleExtension, code_boldStyle_keepsEverythingButTheFamily)
{
    QFont bold;
    bold.setPixelSize(36);
    bold.setWeight(QFont::Bold);
    bold.setItalic(true);
    const QFont code = CustomStyleExtension::code(bold);
    EXPECT_EQ(code.families().value(0), FontFamilies::kCode);
    EXPECT_EQ(code.weight(), QFont::Bold);
    EXPECT_EQ(code.pixelSize(), 36);
    EXPECT_TRUE(code.italic());
}

TEST(CustomStyleExtension, brand_anyStyle_fallsBackToTheCjkFont)
{
    const QFont brand = CustomStyleExtension::brand(QFont());
    EXPECT_EQ(brand.families(), QStringList({FontFamilies::kBrand, FontFamilies::kCjkFallback}));
}

TEST(BundledFonts, registerBundledFonts_resources_loadEveryFamily)
{
    EXPECT_EQ(registerBundledFonts(), 0);
    const QStringList families = QFontDatabase::families();
    for (const QString &family : bundledFamilies())
        EXPECT_TRUE(families.contains(family)) << family.toStdString();
}

// Every symbol code point the application's QML and C++ name: four-digit hexadecimal literals
// in the private use area, and decimal ones on lines that speak of a code point or an icon
// (a bare decimal in that range may as well be a duration or a port).
std::map<char32_t, QString> symbolCodePointsInSources()
{
    static const QRegularExpression hex(QStringLiteral("\\b0x([0-9A-Fa-f]{4})\\b"));
    static const QRegularExpression decimal(QStringLiteral("\\b(\\d{5})\\b"));
    static const QRegularExpression symbolLine(
        QStringLiteral("codepoint|icon"), QRegularExpression::CaseInsensitiveOption);
    std::map<char32_t, QString> found;
    QDirIterator files(QStringLiteral(TOLVEX_SOURCE_DIR), {"*.qml", "*.cpp", "*.h"}, QDir::Files,
        QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        int lineNumber = 0;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine());
            const QString where = file.fileName() + u':' + QString::number(++lineNumber);
            const auto take = [&](const QRegularExpression &pattern, int base) {
                for (const QRegularExpressionMatch &match : pattern.globalMatch(line)) {
                    const uint value = match.captured(1).toUInt(nullptr, base);
                    if (value >= 0xE000 && value <= 0xF8FF)
                        found.try_emplace(value, where);
                }
            };
            take(hex, 16);
            if (line.contains(symbolLine))
                take(decimal, 10);
        }
    }
    return found;
}

TEST(BundledFonts, symbols_everyCodePointInTheSources_hasGlyphs)
{
    registerBundledFonts();
    const QRawFont outlined = QRawFont::fromFont(QFont(FontFamilies::kSymbols));
    const QRawFont filled = QRawFont::fromFont(QFont(FontFamilies::kSymbolsFilled));
    const std::map<char32_t, QString> codePoints = symbolCodePointsInSources();
    ASSERT_FALSE(codePoints.empty());
    for (const auto &[codePoint, where] : codePoints) {
        const std::string name = QString::number(codePoint, 16).toStdString() + " at " + where.toStdString();
        EXPECT_TRUE(outlined.supportsCharacter(codePoint)) << name;
        EXPECT_TRUE(filled.supportsCharacter(codePoint)) << name;
    }
}

} // namespace
} // namespace tolvex
