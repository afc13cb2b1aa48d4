/*
 * Maps each customer type to its service code, name, label and icon, and a code back to its type.
 * All of it rests on one table indexed by the enum's number, so its rows must stay in the order of
 * CustomerType.
 */
#include "features/customers/domain/customer_type.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/state/errors.h"

#include <array>

namespace tolvex::customers {

namespace {

struct TypeInfo
{
    // Null for a type without a code; both lookups test for that before they use it as text.
    const char *value;
    const char *name;
    char16_t icon;
};

// The service's codes, with icons among the bundled symbols: the customers section's own glyph,
// home, person and info.
constexpr std::array<TypeInfo, 4> kTypes{{
    {"1", "dealer", 0xEA21},
    {"2", "company", 0xE88A},
    {"3", "person", 0xE7FD},
    {nullptr, "unknown", 0xE88E},
}};

const TypeInfo &infoOf(CustomerType type)
{
    return kTypes.at(std::size_t(type));
}

} // namespace

std::optional<QString> customerTypeValue(CustomerType type)
{
    const char *value = infoOf(type).value;
    return value ? std::optional(QString::fromLatin1(value)) : std::nullopt;
}

CustomerType customerTypeFromValue(const std::optional<QString> &value)
{
    // The index found is the type itself: "2" matches row 1, which is company. An absent value
    // skips the loop.
    for (std::size_t i = 0; value && i < kTypes.size(); ++i) {
        if (kTypes[i].value && *value == QLatin1String(kTypes[i].value))
            return CustomerType(i);
    }
    return CustomerType::unknown;
}

QString customerTypeName(CustomerType type)
{
    return QString::fromLatin1(infoOf(type).name);
}

QString customerTypeLabel(CustomerType type)
{
    // The name from the table is handed to the catalogue to pick the wording, so it is more than a
    // display text.
    return state::requireNonNull(S::current(), "the localization object")->customerTypeLabel(customerTypeName(type));
}

char16_t customerTypeIcon(CustomerType type)
{
    return infoOf(type).icon;
}

} // namespace tolvex::customers
