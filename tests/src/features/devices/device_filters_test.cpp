/*
 * Checks two ways of narrowing a customer's device list: by online status and by search text. The
 * status tests load the edge customer from the local hub, set the status filter, and compare the
 * providers derived from the device list and the shadows, including when the shadows are late or
 * fail. The search tests replace the device list with one held in memory, set the query and read
 * the result directly. In both, the filter is shared state in the container, so one change reaches
 * each provider that depends on it.
 */
#include "features/devices/application/device_filters.h"
#include "fleet_fixture.h"
#include "support/failure_rules.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <algorithm>

using namespace tolvex;
using namespace tolvex::devices;
using testhub::FailureMode;
using tolvex::testing::failure;
using tolvex::testing::record;
namespace fleet = tolvex::testing::fleet;

namespace {

using DeviceFiltersTest = tolvex::testing::FleetFixture;

// A template, because the full, the shared and the searched lists are all passed in. A device
// without an id gives an empty string, so the result keeps the length of the list.
template<class List>
QStringList imeisOf(const List &devices)
{
    QStringList imeis;
    for (const auto &device : devices)
        imeis.append(device.id.value_or(QString()));
    return imeis;
}

// Keeps order and repeats as given: edge({0, 5, 0}) names device 0 twice, which matches the two
// records that share its id.
QStringList edge(std::initializer_list<int> devices)
{
    QStringList imeis;
    for (int n : devices)
        imeis.append(fleet::edgeImei(n));
    return imeis;
}

hub::ApiDeviceInfoVo device(const char *imei, std::optional<QString> name)
{
    hub::ApiDeviceInfoVo info;
    info.id = QString::fromLatin1(imei);
    info.deviceName = std::move(name);
    return info;
}

} // namespace

// The edge customer's devices (tools/testhub/README.md): 0 online, 1 offline, 2 no expand,
// 3 expand without status, 4 no shadow, 5 online with a second, offline shadow from 6, 7 a shadow
// without device data, then a second record with 0's id.
TEST_F(DeviceFiltersTest, deviceInfosFiltered_eachStatus_keepsTheDevicesOfThatStatus)
{
    struct Case
    {
        DeviceStatus filter;
        QStringList devices;
        // Counts the shadows themselves, so two for the same IMEI count twice, while shadowMap
        // lists one entry per IMEI.
        int shadows;
        QStringList shadowMap;
    };
    // A device can pass more than one filter. Device 5 has an online and an offline shadow and is
    // listed under both; 2 and 3 are listed as offline and as inactivated. Three shadows are
    // online but the map shows two, because the one without device data has no IMEI to be filed
    // under. For the same reason device 7 finds no shadow and counts as inactivated.
    const Case cases[] = {
        // The map holds, under 5, the last of its shadows that passes.
        {DeviceStatus::all, edge({0, 1, 2, 3, 4, 5, 6, 7, 0}), 7, {"0 online", "1 offline", "2 offline", "3 offline", "5 offline"}},
        {DeviceStatus::online, edge({0, 5, 0}), 3, {"0 online", "5 online"}},
        {DeviceStatus::offline, edge({1, 2, 3, 5}), 4, {"1 offline", "2 offline", "3 offline", "5 offline"}},
        {DeviceStatus::inactivated, edge({2, 3, 4, 6, 7}), 0, {}},
    };
    // The providers are watched once, before the loop, so each case tests how living providers
    // react to a changed filter, not how they start.
    const auto devices = record(container, deviceInfosFilteredProvider(fleet::kEdgeCustomer));
    const auto count = record(container, deviceInfosFilteredCountProvider(fleet::kEdgeCustomer));
    const auto shadows = record(container, deviceShadowsFilteredProvider(fleet::kEdgeCustomer));
    const auto map = record(container, deviceInfosFilteredMapProvider(fleet::kEdgeCustomer));
    const auto shared = record(container, deviceInfosFilteredSharedProvider(fleet::kEdgeCustomer));
    const auto shadowMap = record(container, deviceShadowsFilteredMapProvider(fleet::kEdgeCustomer));
    const auto list = record(container, deviceInfosProvider(fleet::kEdgeCustomer));
    // Nine records are the eight numbered devices and the second one with 0's id. Waiting for the
    // number makes sure that the list is complete before the cases begin.
    ASSERT_TRUE(settle([&] { return devices->last().isData() && devices->last().value().size() == 9 && shadows->last().isData(); }));
    for (const Case &c : cases) {
        SCOPED_TRACE(deviceStatusName(c.filter).toStdString());
        container.notifier(deviceStatusFilterProvider).set(c.filter);
        // There is no condition to wait for. The call just gives the dependent providers a chance
        // to take up the new filter before their last values are read.
        settle([] { return true; });
        ASSERT_TRUE(devices->last().isData());
        EXPECT_EQ(imeisOf(devices->last().value()), c.devices);
        EXPECT_EQ(imeisOf(shared->last().value()), c.devices);
        const DeviceInfos &whole = list->last().value();
        for (const hub::ApiDeviceInfoVo &device : shared->last().value()) {
            // Compares addresses, since a copy with equal contents would pass a comparison by
            // value.
            EXPECT_TRUE(std::any_of(whole.cbegin(), whole.cend(), [&](const auto &own) { return &own == &device; }))
                << "the records of the list itself, not copies";
        }
        EXPECT_EQ(count->last().value(), c.devices.size());
        EXPECT_EQ(shadows->last().value().size(), c.shadows);
        QStringList mapped;
        // Writes each entry as device number and status, such as "5 offline". The list of IMEIs
        // runs from 0 to 7 without repeats, so the index found is the device's number.
        for (const auto &entry : shadowMap->last().value().entries())
            mapped.append(QString::number(edge({0, 1, 2, 3, 4, 5, 6, 7}).indexOf(entry.imei)) + u' '
                + deviceStatusName(statusOf(entry.value)));
        EXPECT_EQ(mapped, c.shadowMap);
        if (c.filter == DeviceStatus::all) {
            // Nine records give eight entries, because the two with 0's id fall together.
            EXPECT_EQ(map->last().value().size(), 8);
            EXPECT_EQ(map->last().value().find(fleet::edgeImei(0))->deviceName, QStringLiteral("Edge Gap Channels Twin"))
                << "the later record of an id";
        }
    }
    EXPECT_EQ(requests(fleet::kShadows), 1) << "a filter change asks the service nothing";
}

TEST_F(DeviceFiltersTest, deviceInfosFiltered_onlineWhileShadowsLoad_emptyDataUntilTheyArrive)
{
    // Holds the shadows back so that the device list can arrive first, which opens the state under
    // test.
    hub.addFailure(failure(fleet::kShadows, FailureMode::Delay, [](auto &rule) { rule.delayMs = 1500; }));
    container.notifier(deviceStatusFilterProvider).set(DeviceStatus::online);
    const auto devices = record(container, deviceInfosFilteredProvider(fleet::kEdgeCustomer));
    const auto shadows = record(container, deviceShadowsProvider(fleet::kEdgeCustomer));
    ASSERT_TRUE(settle([&] { return requests(fleet::kDeviceList) == 1 && devices->last().isData() && requests(fleet::kShadows) == 1; }));
    // The shadows may already be there when the wait ends, so this check runs just when they are
    // not. The search through the recorded values at the end covers both cases.
    if (shadows->last().isLoading()) {
        EXPECT_TRUE(devices->last().value().isEmpty()) << "loading shadows count as absent";
    }
    ASSERT_TRUE(settle([&] { return shadows->last().isData(); }));
    settle([] { return true; });
    EXPECT_EQ(imeisOf(devices->last().value()), edge({0, 5, 0}));
    // Looks at the whole history, as the last value no longer shows the empty list that came
    // before the shadows.
    EXPECT_TRUE(std::any_of(devices->values.begin(), devices->values.end(),
                            [](const auto &value) { return value.isData() && value.value().isEmpty(); }));
}

TEST_F(DeviceFiltersTest, deviceInfosFiltered_failedShadows_onlineEmptyAndEveryDeviceInactivated)
{
    hub.addFailure(failure(fleet::kShadows, FailureMode::Status, [](auto &rule) { rule.persistent = true; }));
    const auto devices = record(container, deviceInfosFilteredProvider(fleet::kEdgeCustomer));
    const auto shadows = record(container, deviceShadowsProvider(fleet::kEdgeCustomer));
    ASSERT_TRUE(retriesSpent([&] { return shadows->last().isError() && devices->last().isData(); }));
    container.notifier(deviceStatusFilterProvider).set(DeviceStatus::online);
    settle([] { return true; });
    // The failure of the shadows does not spread: the filtered list stays data and treats them as
    // absent.
    EXPECT_TRUE(devices->last().isData());
    EXPECT_TRUE(devices->last().value().isEmpty());
    container.notifier(deviceStatusFilterProvider).set(DeviceStatus::inactivated);
    settle([] { return true; });
    // Without shadows no device has a known status, so all nine records, the repeated id included,
    // pass as inactivated.
    EXPECT_EQ(devices->last().value().size(), 9);
}

TEST_F(DeviceFiltersTest, filteredLookUps_deviceLeftOutByTheFilter_errorValue)
{
    container.notifier(deviceStatusFilterProvider).set(DeviceStatus::online);
    const auto online = record(container, deviceInfoFilteredByImeiProvider({fleet::kEdgeCustomer, fleet::edgeImei(5)}));
    const auto offline = record(container, deviceInfoFilteredByImeiProvider({fleet::kEdgeCustomer, fleet::edgeImei(1)}));
    const auto shadow = record(container, deviceShadowFilteredByImeiProvider({fleet::kEdgeCustomer, fleet::edgeImei(1)}));
    // The two look-ups differ for a device that is filtered out: the device look-up ends in an
    // error, while the shadow look-up succeeds with an empty optional.
    ASSERT_TRUE(settle([&] { return online->last().isData() && offline->last().isError() && shadow->last().isData(); }));
    EXPECT_EQ(online->last().value().deviceName, QStringLiteral("Edge Twin Shadow"));
    EXPECT_FALSE(shadow->last().value()) << "an offline shadow is not among the online ones";
}

/// The search over in-memory device lists.
class DeviceSearchTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { S::load(LocaleId{"en", std::nullopt, "US"}); }

    void SetUp() override
    {
        // Must be in place before the listen below, which starts the list provider for C1.
        container.overrideWith(deviceInfosProvider,
            state::Family<state::StreamProvider<DeviceInfos>, QString>(
                [this](state::Ref &, state::Sink<DeviceInfos> sink, QString customerId) -> state::Task<void> {
                    // Only the searched customer has devices: a search of
                    // another one's list finds nothing.
                    if (loaded && customerId == u"C1")
                        sink.add(devices);
                    // Makes the lambda a coroutine. When nothing was added before it, the list
                    // provider has no value and stays loading.
                    co_return;
                }));
        // Keeps the search and the list beneath it in use between the reads, so the list is not
        // loaded anew for each query.
        watch = container.listen(deviceInfosFilteredByQueryProvider(QStringLiteral("C1")), [](const auto &) {});
    }
    // Sets the query and reads the result at once, without waiting. It takes the value unchecked,
    // so the C1 list must have been delivered. Each call also checks that the count provider
    // agrees with the list.
    QStringList search(const QString &query)
    {
        container.notifier(deviceQueryProvider).set(query);
        const auto found = container.read(deviceInfosFilteredByQueryProvider(QStringLiteral("C1")));
        EXPECT_EQ(container.read(deviceInfosFilteredByQueryCountProvider(QStringLiteral("C1"))).value(),
                  found.value().size());
        return imeisOf(found.value());
    }

    // Read when the list provider runs, so a test must change it before it first asks for that
    // customer's list.
    bool loaded = true;
    DeviceInfos devices{device("356938035643809", QStringLiteral("Truck AB-12")),
                        device("351299500000029", QStringLiteral("Van 34")),
                        device("350000120000037", std::nullopt),
                        device("359000000000045", QStringLiteral("Istanbul Coach")),
                        device("359000000000052", QStringLiteral("ılgaz dağı"))};
    // Declared after the list and the flag because its override reads them through this. Members
    // are destroyed in reverse order, so the subscription goes first, then the container, then the
    // data.
    state::Container container{std::make_shared<state::VirtualClock>()};
    state::Subscription watch;
};

TEST_F(DeviceSearchTest, deviceInfosFilteredByQuery_texts_nameOrImeiContainsItInLowerCase)
{
    struct Case
    {
        const char *query;
        QStringList imeis;
    };
    // "12" matches the truck by its name and two others by their IMEI, one of them nameless. A
    // single space is searched as it stands and finds the four names that contain one, while an
    // empty query finds nothing instead of everything. "I" becomes "i", which Istanbul Coach
    // contains and the name written with dotless letters does not.
    const Case cases[] = {
        {"12", {"356938035643809", "351299500000029", "350000120000037"}},
        {"truck", {"356938035643809"}},
        {"AB-1", {"356938035643809"}},
        {" ", {"356938035643809", "351299500000029", "359000000000045", "359000000000052"}},
        {"", {}},
        {"I", {"359000000000045"}},
        {"ISTANBUL", {"359000000000045"}},
        {"0037", {"350000120000037"}},
        {"lorry", {}},
    };
    for (const QLocale &locale : {QLocale(QLocale::English), QLocale(QLocale::Turkish, QLocale::Turkey)}) {
        // Lower case is the same whatever the locale: Turkish would make "I" a dotless "ı".
        QLocale::setDefault(locale);
        for (const Case &c : cases) {
            SCOPED_TRACE(::testing::Message() << locale.name().toStdString() << " \"" << c.query << '"');
            EXPECT_EQ(search(QString::fromUtf8(c.query)), c.imeis);
        }
    }
    // The default locale belongs to the whole process, so a Turkish one left behind would reach
    // the tests that run later.
    QLocale::setDefault(QLocale(QLocale::English));
}

TEST_F(DeviceSearchTest, deviceInfosFilteredByQuery_listStillLoading_loading)
{
    loaded = false;
    const QString customer = QStringLiteral("C2");
    const auto watching = container.listen(deviceInfosFilteredByQueryCountProvider(customer), [](const auto &) {});
    container.notifier(deviceQueryProvider).set(QStringLiteral("12"));
    // Loading passes through the search and its count. An empty result here would look the same as
    // a search without matches.
    EXPECT_TRUE(container.read(deviceInfosFilteredByQueryProvider(customer)).isLoading());
    EXPECT_TRUE(container.read(deviceInfosFilteredByQueryCountProvider(customer)).isLoading());
}
