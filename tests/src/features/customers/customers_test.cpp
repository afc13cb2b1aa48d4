/*
 * Checks which customer is selected, what a new selection does to the selected device, and how the
 * children of a customer are loaded, sorted and labelled. The fixture gives a container against a
 * local hub. Tests watch a provider, act through its notifier or add a failure to the hub, and
 * compare the last value seen. The order of notifications matters in the selection tests: a
 * listener of the customer must already find the device cleared.
 */
#include "features/customers/application/selected_customer.h"
#include "features/customers/domain/customer_type.h"
#include "features/devices/application/device_selection.h"
#include "src/features/devices/fleet_fixture.h"
#include "support/debug_lines.h"
#include "support/failure_rules.h"

#include <gtest/gtest.h>

using namespace tolvex;
using namespace tolvex::customers;
using testhub::FailureMode;
using tolvex::testing::failure;
using tolvex::testing::record;
namespace fleet = tolvex::testing::fleet;

namespace {

using CustomersTest = tolvex::testing::FleetFixture;

// Both fields are optional so that a test can build a customer without an id or without a name.
hub::ApiCustomerVo customerNamed(std::optional<QString> id, std::optional<QString> name)
{
    hub::ApiCustomerVo customer;
    customer.id = std::move(id);
    customer.customerName = std::move(name);
    return customer;
}

// A missing name becomes a placeholder, which keeps it apart from an empty one and visible in the
// comparison.
QStringList namesOf(const QList<hub::ApiCustomerVo> &customers)
{
    QStringList names;
    for (const auto &customer : customers)
        names.append(customer.customerName.value_or(QStringLiteral("<none>")));
    return names;
}

} // namespace

TEST_F(CustomersTest, selectedCustomer_firstWatch_theAccountsOwnCustomer)
{
    // Must exist before the provider is first read, because the default selection is logged at
    // that moment.
    DebugLines lines;
    const auto selected = record(container, selectedCustomerProvider);
    EXPECT_EQ(selected->last().customerId, QStringLiteral("C0001"));
    // The path starts at the account's own customer, so it holds just that one id.
    EXPECT_EQ(selected->last().path, QStringList{QStringLiteral("C0001")});
    EXPECT_EQ(container.read(customerProvider).customerName, QStringLiteral("Tolvex Demo Fleet"));
    EXPECT_TRUE(container.read(isSelectedCustomerProvider(QStringLiteral("C0001"))));
    EXPECT_TRUE(lines.take().contains(QStringLiteral("SelectedCustomer default: C0001")));
}

TEST_F(CustomersTest, select_anotherCustomerOrPath_clearsTheDeviceSelectionBeforeAnyoneHears)
{
    const auto selected = record(container, selectedCustomerProvider);
    // The callback is empty on purpose: the subscription only keeps the device selection listened
    // to for the whole test.
    const auto deviceWatch = container.listen(devices::globalDeviceSelectedControllerProvider, [](const auto &) {});
    auto &deviceSelection = container.notifier(devices::globalDeviceSelectedControllerProvider);
    std::optional<devices::DeviceSelectedState> deviceSeenWithCustomer;
    // Reads the device from inside the customer's notification, and so records what any listener
    // would find at that moment. A device cleared only afterwards would still show up here.
    const auto seen = container.listen(selectedCustomerProvider, [&](const SelectedCustomerState &) {
        deviceSeenWithCustomer = container.read(devices::globalDeviceSelectedControllerProvider);
    });
    const hub::ApiCustomerVo edge = customerNamed(fleet::kEdgeCustomer, QStringLiteral("Fixture Edge Cases"));

    // The device chosen belongs to the very customer selected next, so clearing it cannot depend
    // on whose device it is.
    deviceSelection.select(1, fleet::edgeImei(0));
    container.notifier(selectedCustomerProvider).select(edge, {QStringLiteral("C0001"), fleet::kEdgeCustomer});
    EXPECT_EQ(selected->last().customerId, fleet::kEdgeCustomer);
    EXPECT_EQ(container.read(customerPathProvider), (QStringList{QStringLiteral("C0001"), fleet::kEdgeCustomer}));
    // The value is present only if the listener has run, so this also proves that the change was
    // announced.
    ASSERT_TRUE(deviceSeenWithCustomer);
    EXPECT_EQ(*deviceSeenWithCustomer, devices::DeviceSelectedState{}) << "the device belongs to the new customer, yet is cleared";

    deviceSelection.select(1, fleet::edgeImei(0));
    // Emptied so that a further notification would be noticed.
    deviceSeenWithCustomer.reset();
    container.notifier(selectedCustomerProvider).select(edge, {QStringLiteral("C0001"), fleet::kEdgeCustomer});
    EXPECT_FALSE(deviceSeenWithCustomer) << "the same customer through the same path changes nothing";
    EXPECT_EQ(container.read(devices::globalDeviceSelectedControllerProvider).imei, fleet::edgeImei(0));

    // The id is the same, but the path is one step long instead of two, which counts as a change
    // and clears the device again.
    container.notifier(selectedCustomerProvider).select(edge, {fleet::kEdgeCustomer});
    EXPECT_EQ(container.read(devices::globalDeviceSelectedControllerProvider), devices::DeviceSelectedState{})
        << "another path is another choice";
}

TEST_F(CustomersTest, select_customerWithoutId_failsAndKeepsTheSelection)
{
    const auto selected = record(container, selectedCustomerProvider);
    // A device is selected first, so that the test would notice if it were cleared before the
    // exception is thrown.
    container.notifier(devices::globalDeviceSelectedControllerProvider).select(std::nullopt, fleet::edgeImei(0));
    // The customer has a name but no id, and without an id there is nothing to select it by.
    EXPECT_THROW(container.notifier(customerScreenControllerProvider).select(customerNamed(std::nullopt, QStringLiteral("X")), {}),
                 state::ProgrammingError);
    EXPECT_EQ(selected->last().customerId, QStringLiteral("C0001"));
    EXPECT_EQ(container.read(devices::globalDeviceSelectedControllerProvider).imei, fleet::edgeImei(0));
}

TEST_F(CustomersTest, customerChildren_answers_sortedChildrenEmptyOrFailure)
{
    // Without a customer id the provider answers with the top level, which holds the account's own
    // customer.
    const auto top = record(container, customerChildrenProvider({}));
    const auto children = record(container, customerChildrenProvider({QStringLiteral("C0001")}));
    ASSERT_TRUE(settle([&] { return top->last().isData() && children->last().isData(); }));
    EXPECT_EQ(namesOf(top->last().value()), QStringList{QStringLiteral("Tolvex Demo Fleet")});
    EXPECT_EQ(namesOf(children->last().value()),
              (QStringList{"Anatolia Fleet Partners", "Fixture Edge Cases", "Marmara Telematik", "Thrace Mobility"}));

    const QString tree = QStringLiteral("/gps/v2/openapi/customer/tree");
    // An answer with body code 0 carries no data and has to end as an empty list.
    hub.addFailure(failure(tree, FailureMode::BodyCode, [](auto &rule) { rule.code = 0; }));
    const auto none = record(container, customerChildrenProvider({fleet::kEdgeCustomer}));
    ASSERT_TRUE(settle([&] { return none->last().isData(); }));
    EXPECT_TRUE(none->last().value().isEmpty()) << "no data is an empty column, not an error";

    // Persistent, so that the repeated attempts fail as well; otherwise a retry could turn the
    // error into data.
    hub.addFailure(failure(tree, FailureMode::Status, [](auto &rule) {
        rule.persistent = true;
        rule.body = "down";
    }));
    // A customer not asked for before, so that its children have to be fetched and meet the
    // failure.
    const auto failed = record(container, customerChildrenProvider({QStringLiteral("C0002")}));
    ASSERT_TRUE(retriesSpent([&] { return failed->last().isError(); }));
    // The text is a fixed one; the hub's own body, "down", does not appear in it.
    EXPECT_EQ(failed->last().errorText(), QStringLiteral("Exception: Failed to fetch customer children"));
}

TEST(CustomerChildrenOrderTest, sortedByName_mixedCase_lowerCaseCodeUnitOrderMissingNameFirst)
{
    const QList<hub::ApiCustomerVo> children{customerNamed("1", QStringLiteral("beta")), customerNamed("2", QStringLiteral("Alpha")),
                                             customerNamed("3", QStringLiteral("alpha2")), customerNamed("4", std::nullopt),
                                             customerNamed("5", QStringLiteral("Ünal")), customerNamed("6", QStringLiteral("zeta"))};
    // Names are compared in lower case by code unit. A missing name sorts first, "Alpha" precedes
    // "alpha2" as its prefix, and "ünal" follows "zeta" because ü (U+00FC) is above z (U+007A).
    EXPECT_EQ(namesOf(sortedByName(children)), (QStringList{"<none>", "Alpha", "alpha2", "beta", "zeta", "Ünal"}));
}

TEST(CustomerTypeTest, fromValue_serviceCodes_typeLabelOrOther)
{
    // The labels depend on the loaded language, and this test has no fixture that would load one.
    S::load(LocaleId{"en", std::nullopt, "US"});
    struct Case
    {
        std::optional<QString> value;
        CustomerType type;
        QString label;
    };
    // A code outside the three known ones and an absent code both end as unknown, so a new value
    // from the service still gets a label.
    const Case cases[] = {
        {QStringLiteral("1"), CustomerType::dealer, QStringLiteral("Dealer")},
        {QStringLiteral("2"), CustomerType::company, QStringLiteral("Company")},
        {QStringLiteral("3"), CustomerType::person, QStringLiteral("Person")},
        {QStringLiteral("9"), CustomerType::unknown, QStringLiteral("Other")},
        {std::nullopt, CustomerType::unknown, QStringLiteral("Other")},
    };
    for (const Case &c : cases) {
        // Adds the code at hand to a failure message, since the checks below are the same for
        // every case.
        SCOPED_TRACE(c.value.value_or(QStringLiteral("absent")).toStdString());
        EXPECT_EQ(customerTypeFromValue(c.value), c.type);
        EXPECT_EQ(customerTypeLabel(c.type), c.label);
    }
}
