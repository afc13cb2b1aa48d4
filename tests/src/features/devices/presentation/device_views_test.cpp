/*
 * Checks what the device cards, the device list and the channel rows show: texts made from
 * positions, times, headings and counts, and the list models that hold the rows. The simpler tests
 * pass made-up values straight to the functions and card models, while those on FleetFixture
 * attach models to the container and wait with settle() for the hub's answers. The row tests share
 * two rules: repeated or missing identifiers still give unique keys, and an update changes rows in
 * place, which spies on the models' signals confirm. Expected wording is English, so a test that
 * loads another language has to load English again.
 */
#include "channel_models.h"
#include "device_card_model.h"
#include "stat_coordinates_card_model.h"
#include "stat_direction_card_model.h"
#include "stat_time_card_model.h"
#include "device_tree_model.h"
#include "features/customers/application/selected_customer.h"
#include "features/devices/application/device_records.h"
#include "features/devices/application/device_selection.h"
#include "features/devices/domain/coordinate_text.h"
#include "features/live/application/device_channels.h"
#include "features/live/application/live_channel_selection.h"
#include "src/features/devices/fleet_fixture.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTimeZone>
#include <QUrlQuery>

using namespace tolvex;
using namespace tolvex::devices;
using tolvex::testing::FleetFixture;
namespace fleet = tolvex::testing::fleet;

namespace {

TEST(CoordinateTextTest, sexagesimalText_positions_roundOnceAndCarry)
{
    struct Case
    {
        double latitude;
        double longitude;
        const char *text;
    };
    // Rounding comes before the split into degrees, minutes and seconds. 41.016666 has 59.9976
    // seconds after its 41 degrees, which round to 60.00 and carry into 01' 00.00"; rounding after
    // the split would show 00' 60.00". The hemisphere letter has to come from the sign of the
    // value itself, since -0.1278 has 0 whole degrees and would lose its W otherwise.
    const Case cases[] = {
        {41.016666, 29.0, "41° 01' 00.00\" N, 29° 00' 00.00\" E"},
        {1.319156, 103.816126, "1° 19' 08.96\" N, 103° 48' 58.05\" E"},
        {-33.8688, 151.2093, "33° 52' 07.68\" S, 151° 12' 33.48\" E"},
        {51.5074, -0.1278, "51° 30' 26.64\" N, 0° 07' 40.08\" W"},
        {59.9999999, -179.9999999, "60° 00' 00.00\" N, 180° 00' 00.00\" W"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sexagesimalText(c.latitude, c.longitude), QString::fromUtf8(c.text)) << c.latitude;
}

TEST(CoordinateTextTest, webMapSearchUrl_inATurkishLocale_plainDecimalsInAnEncodedQuery)
{
    // A default-made QLocale holds the current default, which is put back right after the one call
    // under test and before the checks. Turkish writes a decimal comma, which would be confused
    // with the comma between latitude and longitude in the query.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const QUrl url = webMapSearchUrl(41.016666, -0.5);
    QLocale::setDefault(before);
    EXPECT_EQ(url.host(), QStringLiteral("www.google.com"));
    EXPECT_EQ(url.path(), QStringLiteral("/maps/search/"));
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("api")), QStringLiteral("1"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("query")), QStringLiteral("41.016666,-0.5"));
    EXPECT_EQ(QUrlQuery(webMapSearchUrl(51.4779, -0.0005)).queryItemValue(QStringLiteral("query")),
        QStringLiteral("51.4779,-0.0005"))
        << "a small longitude as a plain decimal";
}

class DeviceCardStatsTest : public ::testing::Test
{
protected:
    // The expected texts, such as "ON", "North" and "Unavailable IMEI", are the English wording,
    // so the language is loaded once before the suite's first test.
    static void SetUpTestSuite() { S::load(LocaleId {"en", std::nullopt, "US"}); }

    // Gives the first row of that kind, or nothing. The tests dereference the result unchecked, so
    // they may ask only for kinds whose field they have set.
    static std::optional<StatRow> find(const QList<StatRow> &rows, const QString &kind)
    {
        for (const StatRow &row : rows) {
            if (row.kind == kind)
                return row;
        }
        return std::nullopt;
    }
    static QList<StatRow> stats(const hub::ApiDeviceDataVo &data, std::optional<QString> reportTime = std::nullopt)
    {
        // Without a report time the whole expand part is missing, not just its one field.
        std::optional<hub::ApiDeviceExpandVo> expand;
        if (reportTime) {
            expand.emplace();
            expand->reportTime = reportTime;
        }
        return DeviceCardModel::statsFor(data, expand);
    }
};

TEST_F(DeviceCardStatsTest, statsFor_presentFields_rowsInOrderWithTheirTexts)
{
    hub::ApiDeviceDataVo data;
    EXPECT_TRUE(stats(data).isEmpty()) << "each missing value drops its row";

    data.lat = 41.016666;
    data.lon = 29.0;
    data.course = 359;
    data.num = 9;
    data.address = QStringLiteral("<img src=http://127.0.0.1:9/x>");
    data.speed = 45;
    data.odometer = 1203.25;
    data.acc = 1;
    data.accUpdateTime = QStringLiteral("2024-03-01 22:31:00");
    data.voltage = 12;
    QStringList kinds;
    QStringList views;
    // The report time is the one value here that comes from the expand part, yet its row stands
    // second, between position and heading. Kinds and views are collected side by side, so that
    // the two comparisons below check the order too.
    for (const StatRow &row : stats(data, QStringLiteral("2024-03-01 22:30:00"))) {
        kinds.append(row.kind);
        views.append(row.view);
    }
    EXPECT_EQ(kinds,
        (QStringList {"coordinates", "report", "direction", "satellites", "address", "speed", "odometer", "acc",
            "accUpdate", "voltage"}));
    EXPECT_EQ(views,
        (QStringList {"coordinates", "time", "direction", "plain", "plain", "plain", "plain", "plain", "time",
            "plain"}))
        << "times, position and heading are shown by cards of their own";
    const QList<StatRow> rows = stats(data, QStringLiteral("2024-03-01 22:30:00"));
    EXPECT_EQ(find(rows, "coordinates")->latitude, 41.016666);
    EXPECT_EQ(find(rows, "direction")->course, 359);
    EXPECT_EQ(find(rows, "accUpdate")->time, *data.accUpdateTime);
    // A whole number gets one decimal, 45 becoming "45.0", while 1203.25 keeps both of its own.
    EXPECT_EQ(find(rows, "speed")->value, QStringLiteral("45.0"));
    EXPECT_EQ(find(rows, "odometer")->value, QStringLiteral("1203.25"));
    EXPECT_EQ(find(rows, "voltage")->value, QStringLiteral("12.0"));
    EXPECT_EQ(find(rows, "address")->value, *data.address) << "markup stays text";

    // Large and small values as plain decimals, never in an exponent form.
    const struct
    {
        double value;
        const char *text;
    } decimals[]
        = {{100000, "100000.0"}, {2000000, "2000000.0"}, {12000000, "12000000.0"}, {0.0005, "0.0005"}};
    for (const auto &c : decimals) {
        // The same number goes into three fields, as speed, odometer and voltage have to follow
        // one format.
        data.speed = data.odometer = data.voltage = c.value;
        const QList<StatRow> shown = stats(data);
        for (const char *kind : {"speed", "odometer", "voltage"})
            EXPECT_EQ(find(shown, kind)->value, QString::fromLatin1(c.text)) << kind;
    }

    // Only 1 reads as ON. Another number, such as 2, still gives a row and reads as OFF; the row
    // is dropped only when the value is missing.
    const struct
    {
        qint64 acc;
        const char *text;
    } accs[] = {{1, "ON"}, {0, "OFF"}, {2, "OFF"}};
    for (const auto &c : accs) {
        data.acc = c.acc;
        EXPECT_EQ(find(stats(data), "acc")->value, QString::fromLatin1(c.text)) << c.acc;
    }
}

TEST_F(DeviceCardStatsTest, statTimeTexts_zoneOrUtcAndMalformedAsGiven)
{
    const QString report = QStringLiteral("2024-03-01 22:30:00");
    // The present moment is passed in, so the relative text does not depend on when the test runs.
    const QDateTime now(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);
    struct Case
    {
        const char *name;
        std::optional<QString> zone;
        bool utcShown;
        const char *valueHas;
        const char *unit;
    };
    // The report time is taken as UTC. With zone +8, 22:30 on March 1 becomes 06:30 on March 2, so
    // the date moves along with the hour. Without a zone both settings show UTC, and the card can
    // still be toggled.
    const Case cases[] = {
        {"zone +8, local", QStringLiteral("+8"), false, "Mar 2, 2024 06:30:00", "+8"},
        {"zone +8, UTC shown", QStringLiteral("+8"), true, "Mar 1, 2024 22:30:00", "UTC"},
        {"no zone", std::nullopt, false, "Mar 1, 2024 22:30:00", "UTC"},
        {"no zone, UTC shown", std::nullopt, true, "Mar 1, 2024 22:30:00", "UTC"},
    };
    for (const Case &c : cases) {
        const StatTimeTexts texts = StatTimeCardModel::textsFor(report, c.zone, c.utcShown, now);
        EXPECT_TRUE(texts.value.contains(QLatin1String(c.valueHas)))
            << c.name << ": " << texts.value.toStdString();
        EXPECT_EQ(texts.unit, QLatin1String(c.unit)) << c.name;
        EXPECT_TRUE(texts.toggles) << c.name;
        EXPECT_FALSE(texts.relative.isEmpty()) << c.name;
    }
    // A text that is no time is shown as given, apart from the line break, which becomes a space.
    // There is nothing to convert, so it has neither a unit nor a toggle.
    const StatTimeTexts malformed
        = StatTimeCardModel::textsFor(QStringLiteral("yesterday\nnoon"), QStringLiteral("+8"), false, now);
    EXPECT_EQ(malformed.value, QStringLiteral("yesterday noon"));
    EXPECT_TRUE(malformed.unit.isEmpty());
    EXPECT_FALSE(malformed.toggles);
}

TEST_F(DeviceCardStatsTest, directionAndCoordinatesCards_textsAndOwnForm)
{
    StatDirectionCardModel direction;
    // Eight directions share the circle, 45 degrees each and centred on their heading, so North
    // reaches to 22.5 on either side. 22 is still North and 23 is Northeast; 337 is Northwest and
    // 338 is North again. A course past the full circle wraps: 370 turns the icon by 10.
    const struct
    {
        qint64 course;
        const char *name;
        int rotation;
    } courses[] = {{22, "North", 22}, {23, "Northeast", 23}, {337, "Northwest", 337}, {338, "North", 338},
        {359, "North", 359}, {370, "North", 10}};
    for (const auto &c : courses) {
        direction.setCourse(c.course);
        EXPECT_EQ(direction.value(), QString::fromLatin1(c.name)) << c.course;
        EXPECT_EQ(direction.iconRotation(), c.rotation) << c.course;
    }
    direction.setCourse(359);
    EXPECT_EQ(direction.unit(), QString::fromUtf8("359°"));

    StatCoordinatesCardModel coordinates;
    coordinates.setLatitude(41.016666);
    coordinates.setLongitude(29.0);
    EXPECT_EQ(coordinates.value(), QString::fromUtf8("41° 01' 00.00\" N, 29° 00' 00.00\" E"));
    EXPECT_EQ(coordinates.toolTip(), QStringLiteral("Convert to decimal format coordinates"));
    // The tooltip names the form that the next toggle would bring, not the one on show, so text
    // and tooltip change in opposite directions.
    coordinates.toggle();
    EXPECT_EQ(coordinates.value(), QStringLiteral("41.016666, 29.0"));
    EXPECT_EQ(coordinates.toolTip(), QStringLiteral("Convert to sexagesimal format coordinates"));
    // The query has no space after the comma, unlike the decimal text on the card.
    EXPECT_EQ(QUrlQuery(coordinates.mapSearchUrl()).queryItemValue(QStringLiteral("query")),
        QStringLiteral("41.016666,29.0"));
}

hub::ApiDeviceInfoVo record(std::optional<QString> id, QString name)
{
    hub::ApiDeviceInfoVo device;
    device.id = std::move(id);
    device.deviceName = std::move(name);
    return device;
}

// Both parts are optional and have to exist before their fields can be set. The IMEI that
// shadowsByImei() files the shadow under is in deviceData, the online status in expand.
hub::ApiDeviceShadowVo shadow(const QString &imei, bool online)
{
    hub::ApiDeviceShadowVo value;
    value.deviceData.emplace();
    value.deviceData->deviceId = imei;
    value.expand.emplace();
    value.expand->status = online;
    return value;
}

TEST_F(DeviceCardStatsTest, deviceRows_duplicateAndMissingIds_uniqueKeysAndInPlaceUpdates)
{
    const QList<hub::ApiDeviceInfoVo> records {record(QStringLiteral("A"), QStringLiteral("first")),
        record(std::nullopt, QStringLiteral("line\nbreak")),
        record(QStringLiteral("A"), QStringLiteral("again")),
        record(QStringLiteral("B"), QStringLiteral("other"))};
    DeviceShadowsMap map
        = shadowsByImei({shadow(QStringLiteral("A"), true), shadow(QStringLiteral("B"), false)});
    DeviceRowBuilder builder;
    const auto rows = builder.build(
        QStringLiteral("C"), records, state::AsyncValue<DeviceShadowsMap>::data(map), QStringLiteral("A"));
    QStringList keys;
    for (const DeviceRow &row : rows)
        keys.append(row.key);
    // A key is the id, or "-" without one, followed by the number of earlier rows with the same
    // id. The second A therefore becomes A#1 instead of clashing with the first.
    EXPECT_EQ(keys, (QStringList {"A#0", "-#0", "A#1", "B#0"}));
    EXPECT_EQ(rows[1].content->imei, QStringLiteral("Unavailable IMEI"));
    EXPECT_FALSE(rows[1].content->hasImei);
    EXPECT_FALSE(rows[1].content->selected);
    EXPECT_EQ(rows[1].content->name, QStringLiteral("line break"));
    // Shadow and selection are matched by IMEI, so both records of A are online and selected
    // together.
    EXPECT_TRUE(rows[0].content->online && rows[2].content->online);
    EXPECT_TRUE(rows[0].content->selected && rows[2].content->selected);

    DeviceRowListModel model;
    // The tester follows the model's signals and checks its indexes after each change; in Fatal
    // mode the first breach ends the run.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setDevices(rows);
    // The spies start after the first setDevices(), so the insertion of the rows is not counted.
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);

    // A refresh under way counts as the previous shadows: nothing changes, and the rows of an
    // IMEI's first record are the same rows again.
    const auto refreshing = builder.build(QStringLiteral("C"), records,
        state::AsyncValue<DeviceShadowsMap>::data(map).toLoading(state::LoadReason::Refresh),
        QStringLiteral("A"));
    EXPECT_EQ(refreshing[0].content, rows[0].content);
    EXPECT_EQ(refreshing[3].content, rows[3].content);
    model.setDevices(refreshing);
    EXPECT_EQ(changes.count(), 0);

    map.insertOrAssign(QStringLiteral("B"), shadow(QStringLiteral("B"), true));
    model.setDevices(builder.build(
        QStringLiteral("C"), records, state::AsyncValue<DeviceShadowsMap>::data(map), QStringLiteral("B")));
    EXPECT_EQ(removals.count(), 0);
    // Rows 0 and 2 both show A and lose the selection, row 3 is B, and row 1 has no IMEI that
    // could match. Only the top-left index of each signal is read, so the list holds these three
    // numbers only if each row is announced by itself.
    QList<int> changedRows;
    for (const auto &change : changes)
        changedRows.append(change[0].value<QModelIndex>().row());
    EXPECT_EQ(changedRows, (QList<int> {0, 2, 3}))
        << "the selection leaves A's rows, B comes online and is selected";
}

using DeviceListHubTest = FleetFixture;

TEST_F(DeviceListHubTest, refresh_pulledByHand_refetchesTheFullListOnlyAndKeepsTheRows)
{
    DeviceListModel list;
    QAbstractItemModelTester tester(list.devices(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    container.notifier(customers::selectedCustomerProvider)
        .select(
            [] {
                hub::ApiCustomerVo big;
                big.id = fleet::kBigCustomer;
                return big;
            }(),
            {QStringLiteral("C0001"), fleet::kBigCustomer});
    list.attach(container);
    // More than 50 rows mean that the full list has replaced the first page. The request counts
    // are taken only after that, so what they gain later belongs to the refresh.
    ASSERT_TRUE(settle([&] { return list.count() > 50 && !list.loading(); }));
    const int rows = list.count();
    const int pages = requests(fleet::kDevicePage);
    const int lists = requests(fleet::kDeviceList);
    const int shadows = requests(fleet::kShadows);

    QSignalSpy removals(list.devices(), &QAbstractItemModel::rowsRemoved);
    list.refresh();
    // The flag is already set when refresh() returns. Otherwise the wait below could end before
    // the refresh had begun.
    EXPECT_TRUE(list.refreshing());
    ASSERT_TRUE(settle([&] { return !list.refreshing(); }));
    EXPECT_EQ(requests(fleet::kDeviceList), lists + 1);
    EXPECT_EQ(requests(fleet::kDevicePage), pages) << "a refresh does not fall back to the first page";
    EXPECT_EQ(requests(fleet::kShadows), shadows);
    EXPECT_EQ(removals.count(), 0);
    EXPECT_EQ(list.count(), rows);
    EXPECT_FALSE(list.loading());

    list.select(0);
    EXPECT_TRUE(list.devices()->index(0).data(DeviceRowListModel::SelectedRole).toBool());
}

TEST_F(DeviceListHubTest, languageSwitch_rowsWordTheirTextsAgainInPlace)
{
    DeviceListModel list;
    QAbstractItemModelTester tester(list.devices(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    container.notifier(customers::selectedCustomerProvider)
        .select(
            [] {
                hub::ApiCustomerVo customer;
                customer.id = fleet::kEdgeCustomer;
                return customer;
            }(),
            {QStringLiteral("C0001"), fleet::kEdgeCustomer});
    list.attach(container);
    ASSERT_TRUE(settle([&] { return list.count() > 0 && !list.loading(); }));
    // Reads the labels from the model anew on each call, which is how the rows show the language
    // loaded at that moment.
    const auto labels = [&] {
        QStringList texts;
        for (int row = 0; row < list.count(); ++row)
            texts.append(list.devices()->index(row).data(DeviceRowListModel::StatusLabelRole).toString());
        return texts;
    };
    const QStringList english = labels();
    QSignalSpy removals(list.devices(), &QAbstractItemModel::rowsRemoved);

    S::load(LocaleId {"tr", std::nullopt, std::nullopt});
    const QStringList turkish = labels();
    // English comes back before the checks: a failing ASSERT leaves the test at once, and the
    // language would otherwise stay Turkish for the tests that run after it.
    S::load(LocaleId {"en", std::nullopt, "US"});

    EXPECT_EQ(removals.count(), 0);
    // The loop below indexes both lists by the length of one, so unequal lengths have to stop the
    // test here.
    ASSERT_EQ(turkish.size(), english.size());
    for (qsizetype i = 0; i < english.size(); ++i)
        EXPECT_NE(turkish[i], english[i]) << "row " << i;
    EXPECT_EQ(labels(), english);
}

TEST(ChannelRowsTest, setChannels_repeatedNumbers_uniqueKeysAndRowsKeptInPlace)
{
    ChannelRowListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setChannels({{1, QStringLiteral("Front")}, {3, QStringLiteral("Cabin")}, {1, QStringLiteral("Again")}});
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.rowAt(0)->key, QStringLiteral("1#0"));
    EXPECT_EQ(model.rowAt(2)->key, QStringLiteral("1#1"));

    QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    // Only the name of channel 3 differs. Keys are made from the channel number and its repeat, so
    // the row keeps its key and is updated instead of being replaced.
    model.setChannels({{1, QStringLiteral("Front")}, {3, QStringLiteral("Cab")}, {1, QStringLiteral("Again")}});
    EXPECT_EQ(removals.count(), 0);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].value<QModelIndex>().row(), 1);
}

TEST(ChannelRowsTest, paddedCount_liveOfAll_paddedToTheTotalsDigits)
{
    struct Case
    {
        qsizetype live;
        qsizetype total;
        const char *text;
    };
    // The width is the number of digits of the total: 3 of 12 needs two and becomes "03", 7 of 100
    // needs three and becomes "007". A total of 0 still counts as one digit.
    const Case cases[] = {{3, 12, "03"}, {3, 8, "3"}, {0, 0, "0"}, {7, 100, "007"}, {12, 12, "12"}};
    for (const Case &c : cases)
        EXPECT_EQ(paddedCount(c.live, c.total), QString::fromLatin1(c.text)) << c.live << " of " << c.total;
}

using ChannelModelsHubTest = FleetFixture;

TEST_F(ChannelModelsHubTest, channelRow_toggleLive_selectsFirstThenAddsOrRemovesByTheShownAnswer)
{
    const QString imei = QStringLiteral("862030000041024");
    ChannelRowModel row;
    row.setImei(imei);
    row.setChannelId(2);
    row.setChannelName(QStringLiteral("Rear"));
    row.attach(container);
    LiveChannelCountModel badge;
    badge.setImei(imei);
    badge.attach(container);
    const LiveKey key {2, imei};

    // The result tells whether the channel was added. The container has the new selection as soon
    // as the call returns, while the row and the badge are given time to follow.
    EXPECT_TRUE(row.toggleLive()) << "added: the caller goes to the live section";
    EXPECT_TRUE(container.read(live::isDeviceChannelSelectedProvider(key)));
    EXPECT_TRUE(container.read(isGlobalChannelSelectedProvider(key)));
    // The row has to show the channel as live before it is toggled again, so that the second call
    // removes it.
    ASSERT_TRUE(settle([&] { return row.live() && row.selected() && badge.liveCount() == 1; }));

    // Another channel becomes the selected one; removing this one selects it again first.
    container.notifier(globalDeviceSelectedControllerProvider).select(1, imei);
    // Only the selection has moved to channel 1; channel 2 is still in the live grid, which is the
    // state the second toggle starts from.
    ASSERT_TRUE(settle([&] { return !row.selected(); }));
    EXPECT_FALSE(row.toggleLive()) << "removed: the caller stays";
    EXPECT_FALSE(container.read(live::isDeviceChannelSelectedProvider(key)));
    EXPECT_TRUE(container.read(isGlobalChannelSelectedProvider(key)));
    ASSERT_TRUE(settle([&] { return !row.live() && badge.liveCount() == 0; }));
}

TEST_F(ChannelModelsHubTest, channelPreview_stages_foundAbsentAndNoStreamForAChannelOutOfTheGrid)
{
    const QString imei = QStringLiteral("862030000041024");
    ChannelPreviewModel found;
    found.setImei(imei);
    found.setChannelId(3);
    found.attach(container);
    ChannelPreviewModel absent;
    absent.setImei(imei);
    absent.setChannelId(9);
    absent.attach(container);
    // Both previews load from the hub, and either may be ready first. Waiting for the exact stages
    // also keeps a preview that is still loading from passing as absent.
    ASSERT_TRUE(settle([&] {
        return found.stage() == ChannelPreviewModel::Stage::Found
            && absent.stage() == ChannelPreviewModel::Stage::Absent;
    }));
    EXPECT_EQ(found.channelName(), QStringLiteral("Front"));
    // Being found says that the channel exists; it is live only once it has been put in the grid.
    EXPECT_FALSE(found.live());

    found.watch();
    EXPECT_TRUE(container.read(live::isDeviceChannelSelectedProvider(LiveKey {3, imei})));
    // Unlike toggleLive(), a second watch() neither removes the channel nor adds it twice: the
    // list stays at the single entry 3.
    found.watch();
    EXPECT_EQ(container.read(live::deviceChannelSelectedProvider(imei)), QList<qint64> {3})
        << "watching a channel already in the grid changes nothing";
}

} // namespace
