/*
 * Passes the selected customer's id to a callback, by a lasting subscription and one immediate
 * read.
 */
#include "features/dashboard/application/selected_customer_id.h"

#include "features/customers/application/selected_customer.h"

#include <QDebug>

namespace tolvex::dashboard {

state::Subscription listenCustomerId(state::Container &container, std::function<void(const QString &)> onId)
{
    // Subscribed before the read, so the listener is in place even if that read throws.
    state::Subscription subscription = container.listen(customers::selectedCustomerProvider,
        std::function<void(const customers::SelectedCustomerState &)>(
            [onId](const customers::SelectedCustomerState &customer) { onId(customer.customerId); }));
    try {
        onId(container.read(customers::selectedCustomerProvider).customerId);
    } catch (const state::ProgrammingError &error) {
        // Only a ProgrammingError, as SelectedCustomer::build throws without a signed-in customer,
        // counts as no selection yet; other exceptions reach the caller.
        qDebug().noquote() << "Dashboard: no selected customer yet:" << error.what();
    }
    return subscription;
}

} // namespace tolvex::dashboard
