/*
 * Checks the models behind the customer columns: one derives from the selected path which columns
 * are open, the other loads and labels the tiles of a single column. The derivation is tested on
 * plain values; the other tests attach models to the fixture's container, wait for the hub's
 * answers and then look at rows, roles and signals. Column models meet only in the shared selected
 * customer, so a choice in one shows in the others. Language and message handler are global to the
 * process and are put back by the tests that change them.
 */
#include "customer_columns_model.h"
#include "features/customers/application/selected_customer.h"
#include "src/features/devices/fleet_fixture.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QLoggingCategory>
#include <QSignalSpy>

using namespace tolvex;
using namespace tolvex::customers;
using tolvex::testing::FleetFixture;

namespace {

// In the cases below a leaf value of true goes with a customer that has children and gets a column
// of its own; false and absent both mean none.
hub::ApiCustomerVo customer(const QString &id, std::optional<bool> leaf)
{
    hub::ApiCustomerVo record;
    record.id = id;
    record.leaf = leaf;
    return record;
}

// Global because a message handler is a plain function. It keeps its lines between uses, so a test
// clears it first.
QStringList customersLog;

// The message type is ignored: lines of this category are kept at whatever level they were logged.
void recordCustomersLog(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (QLatin1String(context.category) == QLatin1String("tolvex.customers"))
        customersLog.append(message);
}

// The top column has an empty customer id; a visible placeholder keeps it readable when a
// comparison fails.
QStringList columnIds(const QList<CustomerColumnRow> &columns)
{
    QStringList ids;
    for (const CustomerColumnRow &column : columns)
        ids.append(column.customerId.isEmpty() ? QStringLiteral("<top>") : column.customerId);
    return ids;
}

TEST(CustomerColumnsTest, columnsFor_pathsAndLeaves_oneColumnPerLevelWithChildren)
{
    struct Case
    {
        const char *name;
        QStringList path;
        std::optional<bool> selectedLeaf;
        QStringList columns;
    };
    // With the path A, B, C the columns are the top one, A and B, since each lists the children
    // among which the next id was chosen. C adds a fourth only when it has children itself.
    const QList<Case> cases = {
        {"own customer with sub-customers", {"A"}, true, {"<top>", "A"}},
        {"own customer without", {"A"}, false, {"<top>"}},
        {"leaf absent counts as none", {"A"}, std::nullopt, {"<top>"}},
        {"third of five levels, no children", {"A", "B", "C"}, false, {"<top>", "A", "B"}},
        {"third of five levels, children", {"A", "B", "C"}, true, {"<top>", "A", "B", "C"}},
    };
    for (const Case &c : cases) {
        const QList<CustomerColumnRow> columns
            = CustomerColumnsModel::columnsFor(c.path, customer(c.path.last(), c.selectedLeaf));
        EXPECT_EQ(columnIds(columns), c.columns) << c.name;
        // Column i is reached through the first i ids and marks the next one: for A, B, C, column
        // 2 has the prefix A, B and marks C. A column past the end of the path marks nothing, as
        // value() then gives an empty string.
        for (qsizetype i = 1; i < columns.size(); ++i) {
            EXPECT_EQ(columns[i].pathPrefix, c.path.first(i)) << c.name;
            EXPECT_EQ(columns[i].selectedId, c.path.value(i)) << c.name;
        }
        EXPECT_EQ(columns[0].selectedId, c.path.first()) << c.name;
    }
}

using CustomerColumnsHubTest = FleetFixture;

TEST_F(CustomerColumnsHubTest, choose_inTheSecondColumn_selectsThroughItsPathAndKeepsTheColumnsLeftOfIt)
{
    CustomerColumnsModel columns;
    // In fatal mode the tester aborts at the first breach of the item model rules, such as rows
    // changed without the matching signals.
    QAbstractItemModelTester tester(columns.columns(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    columns.attach(container);
    ASSERT_EQ(columns.columns()->rowCount(), 2) << "the demo account has sub-customers";

    CustomerColumnModel top;
    top.setTopLevel(true);
    top.setSelectedId(QStringLiteral("C0001"));
    top.attach(container);
    CustomerColumnModel second;
    QAbstractItemModelTester tileTester(
        second.tiles(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    second.setCustomerId(QStringLiteral("C0001"));
    // The prefix is what a choice in this column is appended to, so choosing a tile gives the path
    // C0001 followed by its id.
    second.setPathPrefix({QStringLiteral("C0001")});
    second.attach(container);
    ASSERT_TRUE(settle([&] { return !top.loading() && !second.loading(); }));
    ASSERT_EQ(top.tiles()->rowCount(), 1);
    EXPECT_TRUE(top.tiles()->index(0).data(CustomerTileListModel::CurrentRole).toBool());
    EXPECT_TRUE(top.tiles()->index(0).data(CustomerTileListModel::OnPathRole).toBool());
    ASSERT_GE(second.tiles()->rowCount(), 2);
    // Counted after both columns have loaded, so that a later difference can only come from the
    // choice.
    const int treeRequests = requests(QStringLiteral("/gps/v2/openapi/customer/tree"));

    QSignalSpy removed(columns.columns(), &QAbstractItemModel::rowsRemoved);
    // Persistent indexes follow their rows and turn invalid, with row -1, when these are removed
    // or the model is reset. Rows 0 and 1 afterwards show that both columns survived.
    const QPersistentModelIndex firstColumn = columns.columns()->index(0);
    const QPersistentModelIndex secondColumn = columns.columns()->index(1);
    // The second tile is taken, which is why at least two rows were required above.
    second.choose(1);
    const SelectedCustomerState selected = container.read(selectedCustomerProvider);
    EXPECT_EQ(selected.path, (QStringList {QStringLiteral("C0001"), selected.customerId}));
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(firstColumn.row(), 0);
    EXPECT_EQ(secondColumn.row(), 1);
    EXPECT_TRUE(second.tiles()->index(1).data(CustomerTileListModel::CurrentRole).toBool());
    // The top tile is no longer the current customer, though it was before the choice.
    EXPECT_FALSE(top.tiles()->index(0).data(CustomerTileListModel::CurrentRole).toBool());
    EXPECT_EQ(columns.pathLength(), 2);
    EXPECT_EQ(requests(QStringLiteral("/gps/v2/openapi/customer/tree")), treeRequests)
        << "the columns left of the choice keep their children";
}

TEST_F(CustomerColumnsHubTest, languageSwitch_columnOpen_typeLabelsTitleAndErrorFollowAtOnce)
{
    CustomerColumnsModel columns;
    columns.attach(container);
    CustomerColumnModel children;
    children.setCustomerId(QStringLiteral("C0001"));
    children.setPathPrefix({QStringLiteral("C0001")});
    children.attach(container);
    ASSERT_TRUE(settle([&] { return !children.loading() && children.tiles()->rowCount() > 0; }));
    // The failure is added only after the first column has loaded, so it hits the second column
    // alone.
    testhub::FailureRule down;
    down.path = QStringLiteral("/gps/v2/openapi/customer/tree");
    down.persistent = true;
    hub.addFailure(down);
    CustomerColumnModel failing;
    failing.setCustomerId(QStringLiteral("C0002"));
    failing.setPathPrefix({QStringLiteral("C0001"), QStringLiteral("C0002")});
    failing.attach(container);
    // The error appears only when the repeated attempts have failed too, hence the longer wait.
    ASSERT_TRUE(retriesSpent([&] { return !failing.errorText().isEmpty(); }));
    ASSERT_EQ(failing.errorText(), QStringLiteral("Error loading customers"));
    const QString englishLabel = children.tiles()->index(0).data(CustomerTileListModel::TypeLabelRole).toString();

    // The spies start once both columns are at rest, so they count nothing but the language
    // switches.
    QSignalSpy failingState(&failing, &CustomerColumnModel::stateChanged);
    QSignalSpy relabelled(children.tiles(), &QAbstractItemModel::dataChanged);
    S::load(LocaleId {"tr", std::nullopt, std::nullopt});
    // Label and error are read right after the switch, with no wait between, so they must follow
    // within the call itself.
    const QString turkishLabel = children.tiles()->index(0).data(CustomerTileListModel::TypeLabelRole).toString();
    const QString turkishError = failing.errorText();
    S::load(LocaleId {"en", std::nullopt, "US"});

    EXPECT_NE(turkishLabel, englishLabel) << "without waiting for the next selection";
    EXPECT_FALSE(relabelled.isEmpty());
    EXPECT_EQ(turkishError, QString::fromUtf8("Müşteriler yüklenirken hata oluştu"));
    // One change for Turkish and one for the way back to English.
    EXPECT_EQ(failingState.count(), 2) << "the view reads the error again at each switch";
}

} // namespace

// The log keeps its US English form while the screen shows another language.
TEST_F(CustomerColumnsHubTest, failure_screenInTurkish_loggedInEnglish)
{
    testhub::FailureRule down;
    down.path = QStringLiteral("/gps/v2/openapi/customer/tree");
    down.persistent = true;
    hub.addFailure(down);
    // Turkish is set before the column is attached, so the failure happens while the screen
    // language differs from the log's.
    S::load(LocaleId {"tr", std::nullopt, std::nullopt});
    // Lets debug lines of this category through to the handler, whatever the default filter says.
    QLoggingCategory::setFilterRules(QStringLiteral("tolvex.customers.debug=true"));
    customersLog.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordCustomersLog);
    CustomerColumnModel failing;
    failing.setCustomerId(QStringLiteral("C0002"));
    failing.setPathPrefix({QStringLiteral("C0001"), QStringLiteral("C0002")});
    failing.attach(container);
    const bool failed = retriesSpent([&] { return !failing.errorText().isEmpty(); });
    // Handler, filter and language are restored before the first assertion, because a failed
    // ASSERT returns at once and would leave them changed for later tests.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules({});
    S::load(LocaleId {"en", std::nullopt, "US"});

    ASSERT_TRUE(failed);
    ASSERT_FALSE(customersLog.isEmpty());
    // Only the last line is compared, so earlier lines from the attempts before it do no harm.
    EXPECT_EQ(customersLog.last().toStdString(), "CustomerColumnModel: Exception: Failed to fetch customer children");
}
