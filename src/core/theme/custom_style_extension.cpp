/*
 * Returns copies of a text style with the family list replaced by the brand or code font, followed
 * by the CJK fallback.
 */
#include "core/theme/custom_style_extension.h"

#include "core/theme/bundled_fonts.h"

namespace tolvex {
namespace {

// Takes the style by value, so the caller's font stays unchanged.
QFont withFamily(QFont style, const QString &family)
{
    style.setFamilies({family, FontFamilies::kCjkFallback});
    return style;
}

} // namespace

QFont CustomStyleExtension::brand(const QFont &style)
{
    return withFamily(style, FontFamilies::kBrand);
}

QFont CustomStyleExtension::code(const QFont &style)
{
    return withFamily(style, FontFamilies::kCode);
}

} // namespace tolvex
