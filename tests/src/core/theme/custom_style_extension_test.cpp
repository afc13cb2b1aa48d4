#include "core/theme/bundled_fonts.h"
#include "core/theme/custom_style_extension.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QRawFont>

namespace tolvex {
namespace {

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
    for (const QString &family : {FontFamilies::kBrand, FontFamilies::kCode, FontFamilies::kSymbols,
                                  FontFamilies::kSymbolsFilled})
        EXPECT_TRUE(families.contains(family)) << family.toStdString();
}

TEST(BundledFonts, symbols_usedCodePoints_haveGlyphs)
{
    registerBundledFonts();
    const QRawFont outlined = QRawFont::fromFont(QFont(FontFamilies::kSymbols));
    const QRawFont filled = QRawFont::fromFont(QFont(FontFamilies::kSymbolsFilled));
    for (const char32_t codePoint : {0xEB44, 0xE5CD, 0xE5D5, 0xF0D3, 0xE8B8, 0xEA21, 0xF090}) {
        EXPECT_TRUE(outlined.supportsCharacter(codePoint)) << std::hex << unsigned(codePoint);
        EXPECT_TRUE(filled.supportsCharacter(codePoint)) << std::hex << unsigned(codePoint);
    }
}

} // namespace
} // namespace tolvex
