/*
 * Holds which customer is selected and fetches the customers below a given one. The selection
 * starts at the signed-in session's customer and moves on through SelectedCustomer::select, which
 * CustomerScreenController only forwards to. The path, customer and is-selected providers watch
 * that one state and pick their part out of it. The children provider is independent of the
 * selection: it is keyed by the parent's id and asks the service.
 */
#include "features/customers/application/selected_customer.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/exceptions/text_exception.h"
#include "core/state/container.h"
#include "features/authentication/application/auth_controller.h"
#include "features/devices/application/device_selection.h"
#include "features/initialization/iot_hub_provider.h"

#include <QDebug>

#include <algorithm>

namespace tolvex::customers {

QString SelectedCustomerState::toString() const
{
    return QStringLiteral("SelectedCustomerState(customerId: %1, customer: %2, path: [%3])")
        .arg(customerId, QString::fromStdString(customer.toJson().dump()), path.join(QStringLiteral(", ")));
}

SelectedCustomerState SelectedCustomer::build(state::Ref &ref)
{
    const auth::AuthController::Session session = ref.read(auth::authControllerProvider);
    // Tested left to right: the value is dereferenced only once it is known to be there, and the
    // id can be unwrapped below.
    if (!session.isData() || !session.value() || !session.value()->id)
        throw state::ProgrammingError("the customer selection needs a signed-in customer with an id");
    const hub::ApiCustomerVo &root = *session.value();
    qDebug().noquote() << "SelectedCustomer default:" << *root.id;
    // The path starts with the root's own id: for a root C1 it is [C1], not empty.
    return SelectedCustomerState{.customerId = *root.id, .customer = root, .path = {*root.id}};
}

void SelectedCustomer::select(const hub::ApiCustomerVo &customer, const QStringList &path)
{
    const SelectedCustomerState &current = state();
    // Only id and path count: the same customer with a changed name is ignored, and the old record
    // stays. The held customer has an id, so one without an id passes this test and reaches the
    // error below.
    if (customer.id == current.customer.id && path == current.path)
        return;
    if (!customer.id)
        throw state::ProgrammingError("a selected customer needs an id");
    // The device selection is reset (and read, so that it catches up at once) before anyone
    // hears of the new customer: no watcher sees the new customer with the old device.
    state::Container &container = ref().container();
    container.invalidate(devices::globalDeviceSelectedControllerProvider);
    container.read(devices::globalDeviceSelectedControllerProvider);
    setState(SelectedCustomerState{.customerId = *customer.id, .customer = customer, .path = path});
}

void CustomerScreenController::select(const hub::ApiCustomerVo &customer, const QStringList &path)
{
    // The controller's own value stays untouched; what changes is the state of
    // selectedCustomerProvider.
    ref().container().notifier(selectedCustomerProvider).select(customer, path);
}

QList<hub::ApiCustomerVo> sortedByName(QList<hub::ApiCustomerVo> children)
{
    // Lowering both names puts "beta" before "Zeta"; the comparison knows no language rules, so
    // "émile" comes after "zeta".
    const auto nameOf = [](const hub::ApiCustomerVo &customer) { return customer.customerName.value_or(QString()).toLower(); };
    // Stable, so customers whose lowered names are equal keep the order in which they were given.
    std::stable_sort(children.begin(), children.end(), [&nameOf](const auto &a, const auto &b) {
        return QString::compare(nameOf(a), nameOf(b), Qt::CaseSensitive) < 0;
    });
    return children;
}

namespace {

// The key is taken by value because the coroutine still needs it after it is suspended; ref is
// used only before the await.
state::Task<QList<hub::ApiCustomerVo>> customerChildren(state::Ref &ref, CustomerChildrenKey key)
{
    const auto api = ref.read(initialization::iotHubProvider);
    // Named: a temporary that lives across an await is destroyed twice by GCC 12.
    const hub::ApiCustomerTreeQuery query{.customerId = key.customerId};
    const auto answer = co_await api->v2OpenapiCustomerTreePost(query);
    if (!answer.succeeded())
        throw PlainException(CatalogueText(MessageKey::customerFailedToFetchChildren));
    // A successful answer without a data list means no children, not a failure.
    co_return sortedByName(answer.body->data.value_or(QList<hub::ApiCustomerVo>()));
}

} // namespace

const state::Provider<QStringList> customerPathProvider(
    [](state::Ref &ref) { return ref.watch(selectedCustomerProvider).path; });

const state::Provider<hub::ApiCustomerVo> customerProvider(
    [](state::Ref &ref) { return ref.watch(selectedCustomerProvider).customer; });

const state::Family<state::Provider<bool>, QString> isSelectedCustomerProvider(
    [](state::Ref &ref, QString customerId) { return ref.watch(selectedCustomerProvider).customerId == customerId; });

const state::Family<state::AsyncProvider<QList<hub::ApiCustomerVo>>, CustomerChildrenKey> customerChildrenProvider(
    customerChildren);

} // namespace tolvex::customers
