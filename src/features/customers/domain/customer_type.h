#pragma once

#include <QString>

#include <optional>

namespace tolvex::customers {

/// The kinds of customers in the tree, in this order.
enum class CustomerType { dealer, company, person, unknown };

/// The code the service sends in `customerType`; none for unknown.
std::optional<QString> customerTypeValue(CustomerType type);
/// The first type whose code equals value; unknown for none or an absent value.
CustomerType customerTypeFromValue(const std::optional<QString> &value);
/// The value's name: "dealer", "company", "person", "unknown".
QString customerTypeName(CustomerType type);
/// The localized label ("Dealer", "Company", "Person"; "Other" for unknown).
QString customerTypeLabel(CustomerType type);
/// The symbol font's code point of the type's icon in the customer browser.
char16_t customerTypeIcon(CustomerType type);

} // namespace tolvex::customers
