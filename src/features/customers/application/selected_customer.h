#pragma once

#include "core/state/notifier.h"
#include "tolvex/hub/records.h"

#include <QHash>
#include <QStringList>

#include <optional>
#include <variant>

namespace tolvex::customers {

/// The customer the fleet browser works on, with the ids from the account's own customer down
/// to it (first the top).
struct SelectedCustomerState
{
    QString customerId;
    hub::ApiCustomerVo customer;
    QStringList path;

    /// "SelectedCustomerState(customerId: C1, customer: {...}, path: [C1, C7])".
    QString toString() const;

    bool operator==(const SelectedCustomerState &) const = default;
};

/// Holds the selected customer; it starts at the signed-in account's own customer.
class SelectedCustomer : public state::Notifier<SelectedCustomerState>
{
public:
    /// The session's root customer, read once: a later session change does not rebuild it.
    /// Fails without a signed-in customer that has an id.
    SelectedCustomerState build(state::Ref &ref) override;
    /// Makes customer, reached through path (ids ending with its own), the selected one, and
    /// clears the device selection; nothing happens for the same customer through the same path.
    /// A customer without id fails with a ProgrammingError and changes nothing.
    void select(const hub::ApiCustomerVo &customer, const QStringList &path);
};

/// The customer browser's controller; its value is always data without content.
class CustomerScreenController : public state::Notifier<state::AsyncValue<std::monostate>>
{
public:
    state::AsyncValue<std::monostate> build(state::Ref &) override { return state::AsyncValue<std::monostate>::data({}); }
    /// SelectedCustomer::select.
    void select(const hub::ApiCustomerVo &customer, const QStringList &path);
};

/// The key of a customer's children: none for the top level (the account's own customer).
struct CustomerChildrenKey
{
    std::optional<QString> customerId;

    bool operator==(const CustomerChildrenKey &) const = default;
};

inline std::size_t qHash(const CustomerChildrenKey &key, std::size_t seed = 0)
{
    return qHashMulti(seed, key.customerId.has_value(), key.customerId.value_or(QString()));
}

inline const state::NotifierProvider<SelectedCustomer> selectedCustomerProvider;
inline const state::NotifierProvider<CustomerScreenController> customerScreenControllerProvider;

extern const state::Provider<QStringList> customerPathProvider;
extern const state::Provider<hub::ApiCustomerVo> customerProvider;
/// Whether the customer of the key (an id) is the selected one.
extern const state::Family<state::Provider<bool>, QString> isSelectedCustomerProvider;
/// A customer's children from the service, by lower-case name (UTF-16 code units, a missing name
/// first). A refused answer fails with "Failed to fetch customer children".
extern const state::Family<state::AsyncProvider<QList<hub::ApiCustomerVo>>, CustomerChildrenKey>
    customerChildrenProvider;

/// children ordered as customerChildrenProvider gives them.
QList<hub::ApiCustomerVo> sortedByName(QList<hub::ApiCustomerVo> children);

} // namespace tolvex::customers
