/*
 * Checks the replay section's logic without a window, in two layers. The first calls plain
 * functions for the header, the card and the segment texts, and drives the row model directly with
 * made-up segments. The second attaches the view models to one container, where a test hub answers
 * the requests and the tests set the clocks by hand. Models there meet through the container: a
 * day, channel or segment set by one is read back from another. Expected texts are English, so a
 * test that loads another language loads English again before it ends.
 */
#include "core/constant/localization/generated/l10n.h"
#include "core/constant/localization/intl.h"
#include "core/utils/format.h"
#include "features/devices/application/device_selection.h"
#include "features/replay/application/replay_nodes.h"
#include "features/replay/application/replay_segments.h"
#include "features/replay/presentation/manager/replay_date_picker_model.h"
#include "features/replay/presentation/manager/replay_list_model.h"
#include "features/replay/presentation/manager/replay_screen_model.h"
#include "features/replay/presentation/manager/replay_screen_state.h"
#include "features/replay/presentation/manager/replay_segment_rows.h"
#include "features/replay/presentation/manager/replay_settings_model.h"
#include "src/features/devices/fleet_fixture.h"
#include "support/failure_rules.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <limits>

using namespace tolvex;
using namespace tolvex::replay;
using tolvex::testing::record;

namespace {

// Requests the hub received are counted by these paths, which is how the tests prove that
// something was sent, or was not.
const QString kUpload = QStringLiteral("/gps/v2/openapi/video/history/upload");
const QString kHistoryList = QStringLiteral("/gps/v2/openapi/video/history/list");

// Makes a segment on channel 1, with no end unless one is given. Two calls with the same arguments
// give equal segments, which the duplicate and selection tests rely on. Passing nullopt as the
// size makes a segment whose upload fails before anything is sent.
hub::ApiVideoHistoryVo segment(std::optional<QString> start, std::optional<QString> end = std::nullopt,
                               std::optional<double> size = 12.5)
{
    hub::ApiVideoHistoryVo made;
    made.channelId = 1;
    made.startTime = std::move(start);
    made.endTime = std::move(end);
    made.fileSize = size;
    return made;
}

// Start times in row order. A missing start becomes "-", so that such a row keeps its place in the
// compared list instead of vanishing from it.
QStringList starts(const ReplaySegmentRows &rows)
{
    QStringList texts;
    for (const auto &row : rows.rows())
        texts.append(row.segment.startTime.value_or(QStringLiteral("-")));
    return texts;
}

// Needs no container or hub. The language is loaded once for the suite, not before each test, so a
// test that switches it has to switch it back or the later ones compare against the wrong words.
class ReplayScreenStateTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { S::load(LocaleId{"en", std::nullopt, "US"}); }
};

TEST_F(ReplayScreenStateTest, header_bySelection)
{
    const QDateTime day(QDate(2025, 3, 5), QTime(12, 0));
    // The name in the title depends on the two flags as well as on the texts: in the third case a
    // channel name is given but the second flag is false, so the title stays "Taxi 7", with no
    // channel, no day and no avatar. A name that is absent although its flag is set reads
    // "Unknown".
    const struct
    {
        ReplayHeaderInput input;
        ReplayHeader expected;
    } cases[] = {
        {{false, false, std::nullopt, std::nullopt, day}, {false, "Replay"}},
        {{true, false, std::nullopt, std::nullopt, day}, {false, "Unknown"}},
        {{true, false, "Taxi 7", "Front", day}, {false, "Taxi 7"}},
        {{true, true, "Taxi 7", std::nullopt, day}, {true, "Taxi 7 · Unknown · Wed, Mar 5, 2025"}},
        {{true, true, "Taxi 7", "Front", day}, {true, "Taxi 7 · Front · Wed, Mar 5, 2025"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected.title.toStdString());
        EXPECT_EQ(replayHeader(c.input), c.expected);
    }
}

// The early cases satisfy several conditions at once to pin their order: a playable segment on a
// known node still gives noChannel without a channel, and a failed node still gives noSegment
// while nothing is chosen.
TEST_F(ReplayScreenStateTest, card_firstMatchWins)
{
    using Node = state::AsyncValue<MediaServerNode>;
    const Node loading = Node::loading();
    const Node failed = Node::failure(std::make_exception_ptr(std::runtime_error("down")));
    const Node known = Node::data(MediaServerNode{});
    const auto playable = segment("2025-03-05 08:00:00", "2025-03-05 08:10:00");
    auto noChannel = playable;
    noChannel.channelId.reset();
    // A segment is playable here with a channel, a start and an end that can be read as full
    // times; "08:00" has no date and so fails. In the last case a refresh has put the node back to
    // loading, but its earlier value is still held, so the player must not give way to
    // nodeLoading.
    const struct
    {
        bool channel;
        std::optional<hub::ApiVideoHistoryVo> chosen;
        Node node;
        ReplayCard expected;
    } cases[] = {
        {false, playable, known, ReplayCard::noChannel},
        {true, std::nullopt, failed, ReplayCard::noSegment},
        {true, playable, loading, ReplayCard::nodeLoading},
        {true, playable, failed, ReplayCard::nodeFailed},
        {true, noChannel, known, ReplayCard::unplayable},
        {true, segment("2025-03-05 08:00:00", std::nullopt), known, ReplayCard::unplayable},
        {true, segment("08:00", "2025-03-05 08:10:00"), known, ReplayCard::unplayable},
        {true, playable, known, ReplayCard::player},
        {true, playable, known.toLoading(state::LoadReason::Refresh), ReplayCard::player},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(replayCardName(c.expected).toStdString());
        EXPECT_EQ(replayCard(c.channel, c.chosen, c.node), c.expected);
    }
}

TEST_F(ReplayScreenStateTest, segmentTexts_absentOrUnreadableValuesShowUnknown)
{
    // The size is counted in megabytes, so 1.5 reads "1.50 MB". The duration comes from the two
    // times: 08:00:00 to 08:10:30 is 630 s, or 10 min 30 s.
    const auto full = replaySegmentTexts(segment("2025-03-05 08:00:00", "2025-03-05 08:10:30", 1.5));
    EXPECT_EQ(full.title, "08:00:00 - 08:10:30");
    EXPECT_EQ(full.duration, "10 min 30 s");
    EXPECT_EQ(full.size, "1.50 MB");

    // An end that is present but unreadable is worded like an absent one, and one missing time is
    // enough to make the duration unknown.
    const auto bare = replaySegmentTexts(segment(std::nullopt, "garbage", std::nullopt));
    EXPECT_EQ(bare.title, "Unknown - Unknown");
    EXPECT_EQ(bare.duration, "Unknown");
    EXPECT_EQ(bare.size, "0 B") << "an absent size counts as 0";
    // Infinity is not treated like an absent size: it has no meaningful number to show, so it
    // reads "Unknown" and not "0 B".
    EXPECT_EQ(replaySegmentTexts(segment(std::nullopt, std::nullopt, std::numeric_limits<double>::infinity())).size,
              "Unknown");
}

TEST_F(ReplayScreenStateTest, rows_duplicatesGetUniqueKeysAndSortIsOneLayoutChange)
{
    ReplaySegmentRows rows;
    const auto early = segment("2025-03-05 08:00:00");
    const auto late = segment("2025-03-05 09:00:00");
    // Two values occur twice and one segment has no start. The missing start sorts as the lowest,
    // so it comes last in descending order and first in ascending order.
    const QList<hub::ApiVideoHistoryVo> answer{early, late, early, segment(std::nullopt), late};
    rows.setSegments(answer, ReplaySort::descending);
    ASSERT_EQ(rows.rowCount(), 5);
    QSet<QString> keys;
    for (const auto &row : rows.rows())
        keys.insert(row.key);
    EXPECT_EQ(keys.size(), 5) << "equal segments still get a key each";
    EXPECT_EQ(starts(rows), QStringList({"2025-03-05 09:00:00", "2025-03-05 09:00:00", "2025-03-05 08:00:00",
                                         "2025-03-05 08:00:00", "-"}));

    // Points at the row without a start, last for now. The spies are made after the first fill, so
    // its signals are not counted.
    QPersistentModelIndex lastRow = rows.index(4);
    QSignalSpy layouts(&rows, &QAbstractItemModel::layoutChanged);
    QSignalSpy moves(&rows, &QAbstractItemModel::rowsMoved);
    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
    // Sorting has to be a layout change, neither a series of moves nor a reset: that lets
    // persistent indexes, and with them a view's own state, follow their rows. Row 4 becomes row 0
    // here.
    rows.setSort(ReplaySort::ascending);
    EXPECT_EQ(layouts.count(), 1);
    EXPECT_EQ(moves.count(), 0);
    EXPECT_EQ(starts(rows).first(), "-");
    EXPECT_EQ(lastRow.row(), 0) << "a persistent index follows its row";

    // The same answer again changes no row; one more duplicate is one insert.
    QSignalSpy inserts(&rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy removes(&rows, &QAbstractItemModel::rowsRemoved);
    rows.setSegments(answer, ReplaySort::ascending);
    EXPECT_EQ(inserts.count() + removes.count() + moves.count() + resets.count(), 0);
    // Five rows plus a third copy of the early segment. The rows already there must keep their
    // keys, or the update would need removals as well.
    rows.setSegments(answer + QList{early}, ReplaySort::ascending);
    EXPECT_EQ(inserts.count(), 1);
    EXPECT_EQ(rows.rowCount(), 6);

    // A change of language words the rows again, in place.
    QSignalSpy changes(&rows, &QAbstractItemModel::dataChanged);
    // These segments have no end, so the duration is the word for "unknown", which differs between
    // languages. Each text is read while its own language is loaded, because the next load rewords
    // it.
    const QString english = rows.data(rows.index(1), ReplaySegmentRows::DurationRole).toString();
    S::load(LocaleId{"tr", std::nullopt, std::nullopt});
    const QString turkish = rows.data(rows.index(1), ReplaySegmentRows::DurationRole).toString();
    S::load(LocaleId{"en", std::nullopt, "US"});
    EXPECT_NE(turkish, english);
    // One signal for each of the two loads. Argument 1 is the bottom-right index, and row 5 is the
    // last of six, so the signal reaches the end of the list.
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(0).at(1).value<QModelIndex>().row(), 5);
    EXPECT_TRUE(changes.at(0).at(2).value<QList<int>>().contains(ReplaySegmentRows::DurationRole));
}

TEST_F(ReplayScreenStateTest, rows_selectionMarksEveryEqualRow)
{
    ReplaySegmentRows rows;
    const auto early = segment("2025-03-05 08:00:00");
    // Sorted ascending, the two equal segments become rows 0 and 1 and the 09:00 one row 2.
    // Selection goes by value, not by row, so choosing one copy marks both, with one dataChanged
    // for each.
    rows.setSegments({early, segment("2025-03-05 09:00:00"), early}, ReplaySort::ascending);
    QSignalSpy changes(&rows, &QAbstractItemModel::dataChanged);
    rows.setSelected(early);
    EXPECT_EQ(changes.count(), 2);
    const QList<bool> selected{rows.data(rows.index(0), ReplaySegmentRows::SelectedRole).toBool(),
                               rows.data(rows.index(1), ReplaySegmentRows::SelectedRole).toBool(),
                               rows.data(rows.index(2), ReplaySegmentRows::SelectedRole).toBool()};
    EXPECT_EQ(selected, QList<bool>({true, true, false}));
}

/// The first recording's device and channel selected on the recordings' day, which the wall
/// clock shows.
class ReplayScreenTest : public tolvex::testing::FleetFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, since the lines below adjust the hub, clock and
        // container inherited from it.
        FleetFixture::SetUp();
        const auto &recording = testhub::HubService::builtInFixture()["recordings"][0];
        imei = QString::fromStdString(recording["deviceId"].get<std::string>());
        channel = recording["channelId"].get<qint64>();
        hub.setRecordingsDate(kToday);
        wallClock->now = QDateTime(kToday, QTime(15, 0)).toMSecsSinceEpoch();
        // Held as a member, so the selection stays listened to for the whole test, whether or not
        // a model is attached.
        selection = container.listen(devices::globalDeviceSelectedControllerProvider, [](const auto &) {});
        container.notifier(devices::globalDeviceSelectedControllerProvider).select(channel, imei);
    }

    /// A list model on the selected channel, its first answer in.
    std::unique_ptr<ReplayListModel> loadedList()
    {
        // Device and channel are set before attach, so that the first answer is already the one
        // for them. The wait is an EXPECT because an ASSERT cannot be used in a function that
        // returns a value; after a failed load the test goes on with the list as it is.
        auto list = std::make_unique<ReplayListModel>();
        list->setImei(imei);
        list->setChannelId(int(channel));
        list->attach(container);
        EXPECT_TRUE(settle([&] { return list->phase() == "data"; }));
        return list;
    }

    // A Friday, and the labels expected below are worked out from it: three days earlier is "Tue,
    // Mar 4, 2025". A new date here means new labels and ranges in the tests.
    const QDate kToday{2025, 3, 7};
    QString imei;
    qint64 channel = 0;
    state::Subscription selection;
};

TEST_F(ReplayScreenTest, datePicker_rangeOfTheLastYearAndTheInitialDayKeptInIt)
{
    ReplayDatePickerModel picker;
    picker.attach(container);
    EXPECT_FALSE(picker.highlighted()) << "the replay day starts today";

    container.notifier(replayDateControllerProvider).set(QDateTime(kToday.addDays(-3), QTime(12, 0)));
    picker.open();
    EXPECT_TRUE(picker.highlighted());
    EXPECT_EQ(picker.label(), "Tue, Mar 4, 2025");
    // Months count from 0 in these lists, as they do in pick(): {2025, 2, 4} is 4 March.
    EXPECT_EQ(picker.initialDay(), QVariantList({2025, 2, 4}));
    EXPECT_EQ(picker.firstDay(), QVariantList({2024, 2, 7})) << "365 days of 24 hours back";
    EXPECT_EQ(picker.lastDay(), QVariantList({2025, 2, 7}));

    // A day that was the first a while ago lies before the range now.
    container.notifier(replayDateControllerProvider).set(QDateTime(kToday.addDays(-400), QTime(12, 0)));
    picker.open();
    EXPECT_EQ(picker.initialDay(), QVariantList({2024, 2, 7}));

    picker.pick(2025, 2, 7);
    EXPECT_EQ(container.read(replayDateControllerProvider).date(), kToday);
    EXPECT_FALSE(picker.highlighted()) << "picking today removes the highlight";
    // 1 January 2026 lies past the last day and is pulled back to 7 March 2025, not refused.
    picker.pick(2026, 0, 1);
    EXPECT_EQ(container.read(replayDateControllerProvider).date(), kToday) << "a day after the range is kept in it";
}

TEST_F(ReplayScreenTest, datePicker_todayFollowsTheDateAsItChanges)
{
    using namespace std::chrono_literals;
    // Once a minute at most, and exactly at midnight when it is nearer.
    struct Case
    {
        QTime time;
        state::Duration expected;
    };
    for (const Case &c : {Case{QTime(15, 0), 60s}, Case{QTime(23, 59, 30), 30s}, Case{QTime(23, 59, 59, 999), 1ms}})
        EXPECT_EQ(untilTodayCheck(QDateTime(kToday, c.time)), c.expected) << c.time.toString().toStdString();

    ReplayDatePickerModel picker;
    picker.attach(container);
    QSignalSpy changes(&picker, &ReplayDatePickerModel::changed);
    // The two clocks move separately: wallClock says what day it is, and advancing clock lets the
    // picker's timed check run. Setting one without the other would show no change of day.
    wallClock->now = QDateTime(kToday, QTime(23, 59, 30)).toMSecsSinceEpoch();
    clock->advance(60s);
    ASSERT_FALSE(picker.highlighted());
    changes.clear();
    clock->advance(60s);
    EXPECT_EQ(changes.count(), 0) << "an unchanged day changes nothing";

    // The application stays open past midnight: the replay day is yesterday now.
    wallClock->now = QDateTime(kToday.addDays(1), QTime(0, 0, 5)).toMSecsSinceEpoch();
    clock->advance(60s);
    EXPECT_TRUE(picker.highlighted());
    EXPECT_EQ(picker.label(), "Fri, Mar 7, 2025");
    picker.open();
    EXPECT_EQ(picker.lastDay(), QVariantList({2025, 2, 8}));
}

TEST_F(ReplayScreenTest, localeChange_rewordsTheHeaderAndTheDayChip)
{
    ReplayScreenModel screen;
    screen.attach(container);
    ReplayDatePickerModel picker;
    picker.attach(container);
    ASSERT_TRUE(settle([&] { return screen.title().endsWith("Fri, Mar 7, 2025"); }));
    ASSERT_EQ(picker.label(), "Fri, Mar 7, 2025");

    S::load(LocaleId{"zh", std::nullopt, "CN"});
    // The expected text is formatted after the load, so it is in the new language; the day itself
    // has not changed.
    EXPECT_TRUE(screen.title().endsWith(Format::dateOnly(QDateTime(kToday, QTime(12, 0)))))
        << screen.title().toStdString();
    EXPECT_NE(picker.label(), "Fri, Mar 7, 2025");
    EXPECT_EQ(picker.label(), Format::dateOnly(QDateTime(kToday, QTime(12, 0))));
    EXPECT_EQ(picker.localeName(), intl::defaultLocale());
    S::load(LocaleId{"en", std::nullopt, "US"});
    EXPECT_EQ(picker.label(), "Fri, Mar 7, 2025");
}

TEST_F(ReplayScreenTest, screen_newDayReloadsTheListAndKeepsThePlayer)
{
    ReplayScreenModel screen;
    screen.attach(container);
    // Read right after attach, before the node has answered. The card says noSegment all the same,
    // because a missing segment is looked at before the node.
    EXPECT_TRUE(screen.nodeLoading()) << "Preferences waits for the replay node";
    EXPECT_TRUE(screen.channelSelected());
    EXPECT_EQ(screen.card(), "noSegment");
    auto list = loadedList();
    ASSERT_TRUE(settle([&] { return !screen.nodeLoading(); }));
    EXPECT_TRUE(screen.avatar());
    EXPECT_TRUE(screen.title().endsWith("Fri, Mar 7, 2025")) << screen.title().toStdString();

    list->select(0);
    EXPECT_EQ(screen.card(), "player");
    const auto chosen = container.read(replaySelectedItemProvider({channel, imei}));
    EXPECT_TRUE(list->rows()->data(list->rows()->index(0), ReplaySegmentRows::SelectedRole).toBool());

    // The chosen segment is kept by channel and device, not by day, so another day reloads the
    // list but leaves the choice, and with it the player, alone. The second list request is the
    // new day's; the first came from loadedList().
    container.notifier(replayDateControllerProvider).set(QDateTime(kToday.addDays(-1), QTime(12, 0)));
    ASSERT_TRUE(settle([&] { return requests(kHistoryList) == 2 && list->phase() != "loading"; }));
    EXPECT_EQ(screen.card(), "player");
    EXPECT_EQ(container.read(replaySelectedItemProvider({channel, imei})), chosen);
    EXPECT_TRUE(screen.title().endsWith("Thu, Mar 6, 2025"));

    container.notifier(devices::globalDeviceSelectedControllerProvider).select(std::nullopt, imei);
    EXPECT_FALSE(screen.channelSelected());
    EXPECT_EQ(screen.card(), "noChannel");
    EXPECT_FALSE(screen.avatar());
}

TEST_F(ReplayScreenTest, upload_onlyTrueCreatesAndAFailedCreationShowsOnTheScreen)
{
    ReplayScreenModel screen;
    screen.attach(container);
    auto list = loadedList();
    // The text "true" would pass a plain conversion of the QVariant to bool, so this case shows
    // that the answer must be a real boolean.
    const QVariant answers[] = {QVariant(), QVariant(false), QVariant(QStringLiteral("true"))};
    for (const QVariant &answer : answers) {
        list->uploadRequest(0)->finish(answer);
        settle([] { return true; });
    }
    EXPECT_EQ(requests(kUpload), 0) << "cancel, close and any answer but true create nothing";

    // The request holds its segment: a new order before the answer changes nothing.
    ReplayUploadRequest *request = list->uploadRequest(0);
    const QVariantMap json = request->segmentJson();
    EXPECT_TRUE(json.contains("fileUrl") && json.contains("startTime"));
    list->toggleSort();
    request->finish(true);
    ASSERT_TRUE(settle([&] { return requests(kUpload) == 1; }));
    // Takes the body of the upload request, to compare its start with the one the request showed
    // before the sort turned the rows round.
    nlohmann::ordered_json sent;
    for (const auto &received : hub.requests()) {
        if (received.path == kUpload)
            sent = nlohmann::ordered_json::parse(received.body.toStdString());
    }
    EXPECT_EQ(QString::fromStdString(sent["startTime"].get<std::string>()), json["startTime"].toString());
    EXPECT_TRUE(screen.uploadFailure().isEmpty());

    // Without a size nothing is sent and the failure shows.
    list->createUpload(channel, imei, segment("2025-03-07 08:00:00", "2025-03-07 08:10:00", std::nullopt));
    settle([] { return true; });
    EXPECT_EQ(requests(kUpload), 1);
    EXPECT_EQ(screen.uploadFailure(), "Error: Exception: Failed to create upload task");

    // The next creation that succeeds clears it, and so does another channel.
    list->uploadRequest(1)->finish(true);
    ASSERT_TRUE(settle([&] { return requests(kUpload) == 2; }));
    ASSERT_TRUE(settle([&] { return screen.uploadFailure().isEmpty(); }));
    list->createUpload(channel, imei, segment("2025-03-07 08:00:00", "2025-03-07 08:10:00", std::nullopt));
    // The failure must be there before the channel changes; otherwise the empty text expected next
    // would prove nothing.
    ASSERT_FALSE(screen.uploadFailure().isEmpty());
    container.notifier(devices::globalDeviceSelectedControllerProvider).select(channel + 1, imei);
    EXPECT_TRUE(settle([&] { return screen.uploadFailure().isEmpty(); }));
}

TEST_F(ReplayScreenTest, preferences_okOnTheEqualNodeKeepsThePlayer)
{
    const auto global = record(container, globalReplayMediaServerNodeProvider);
    ASSERT_TRUE(settle([&] { return global->last().isData(); }));
    ReplaySettingsModel settings;
    settings.attach(container);
    ASSERT_TRUE(settle([&] { return settings.phase() == "data"; }));
    EXPECT_EQ(settings.nodeNames(), QStringList({"Istanbul Replay", "Izmir Replay"}));
    EXPECT_EQ(settings.chosenNode(), 0) << "the global node is already on";

    // Counts the values heard so far. Confirming the node already in use must leave the count
    // alone, while choosing the second node must add exactly one.
    const auto heard = global->values.size();
    EXPECT_TRUE(settings.confirm());
    settle([] { return true; });
    EXPECT_EQ(global->values.size(), heard) << "an equal node is no new value, so the player stays";

    settings.chooseNode(1);
    EXPECT_TRUE(settings.confirm());
    ASSERT_TRUE(settle([&] { return global->values.size() == heard + 1; }));
    EXPECT_EQ(global->last().value().nodeName, "Izmir Replay");
}

} // namespace
