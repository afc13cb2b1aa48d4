/*
 * Checks how one day of recorded video is queried, ordered and selected per channel. Most tests
 * run a provider container against a fake hub: a recorder keeps the values a provider emits,
 * settle waits for a condition, and the hub's request log shows what was asked. The fixture must
 * set the recordings date and the wall clock before a provider is read, because the default query
 * day comes from that clock. The last test needs neither hub nor container and works on the row
 * model directly.
 */
#include "features/replay/application/replay_segments.h"
#include "features/replay/domain/replay_sort.h"
#include "features/replay/presentation/manager/replay_segment_rows.h"
#include "src/features/devices/fleet_fixture.h"
#include "support/failure_rules.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <algorithm>

using namespace tolvex;
using namespace tolvex::replay;
using testhub::FailureMode;
using tolvex::testing::failure;
using tolvex::testing::record;

namespace {

const QString kHistoryList = QStringLiteral("/gps/v2/openapi/video/history/list");

// The channel is fixed, so segments built here differ by start time alone. Passing nullopt gives a
// segment with no start time.
hub::ApiVideoHistoryVo segment(std::optional<QString> start)
{
    hub::ApiVideoHistoryVo result;
    result.channelId = 1;
    result.startTime = std::move(start);
    return result;
}

/// A channel with recordings on a day that the wall clock shows.
class ReplaySegmentsTest : public tolvex::testing::FleetFixture
{
protected:
    void SetUp() override
    {
        FleetFixture::SetUp();
        const nlohmann::ordered_json &recording = testhub::HubService::builtInFixture()["recordings"][0];
        // The key is taken from the built-in recording itself, so the queries hit a channel that
        // has data.
        key = {recording["channelId"].get<qint64>(), QString::fromStdString(recording["deviceId"].get<std::string>())};
        // The fixture's first recording falls on 7 March 2025; the clock shows that day at 15:42.
        hub.setRecordingsDate(kDay.addDays(recording["daysAgo"].get<int>()));
        // QDateTime reads this as local time. Mid-afternoon matters: a query ending at 23:59:59
        // then shows that the whole day is requested, not just the part up to now.
        wallClock->now = QDateTime(kDay, QTime(15, 42)).toMSecsSinceEpoch();
    }

    // Searches the log backwards, so after a change of date it returns the newer query. Gives a
    // null JSON value if the list was never requested.
    nlohmann::ordered_json lastQuery() const
    {
        const auto received = hub.requests();
        for (auto it = received.crbegin(); it != received.crend(); ++it) {
            if (it->path == kHistoryList)
                return nlohmann::ordered_json::parse(it->body.toStdString());
        }
        return {};
    }

    const QDate kDay{2025, 3, 7};
    ReplayListKey key;
};

TEST_F(ReplaySegmentsTest, replays_dayOfTheWallClock_asksForTheWholeLocalDayAndListsNewestFirst)
{
    const auto list = record(container, replaysProvider(key));
    ASSERT_TRUE(settle([&] { return list->last().isData(); }));
    const nlohmann::ordered_json query = lastQuery();
    EXPECT_EQ(query["deviceId"], key.imei.toStdString());
    EXPECT_EQ(query["channelId"], key.channelId);
    EXPECT_EQ(query["startTime"], "2025-03-07 00:00:00");
    EXPECT_EQ(query["endTime"], "2025-03-07 23:59:59");

    const ReplaySegments segments = list->last().value();
    // With fewer than two segments the order check below would pass without proving anything.
    ASSERT_GE(segments.size(), 2);
    EXPECT_TRUE(std::is_sorted(segments.begin(), segments.end(), [](const auto &a, const auto &b) {
        return shownBefore(a, b, ReplaySort::descending);
    })) << "the service lists the day oldest first, the holder newest first";

    // The 09:00 must not reach the query: the new day is still asked for from 00:00:00.
    container.notifier(replayDateControllerProvider).set(QDateTime(kDay.addDays(-1), QTime(9, 0)));
    // The data of the first day already satisfies isData, so the request count is needed to wait
    // for the second query.
    ASSERT_TRUE(settle([&] { return requests(kHistoryList) == 2 && list->last().isData(); }));
    EXPECT_EQ(lastQuery()["startTime"], "2025-03-06 00:00:00");
}

TEST_F(ReplaySegmentsTest, replays_refusedAnswer_emptyListWithoutError)
{
    // A refusal may come as a code inside the body or as an HTTP status; both must end as an empty
    // list.
    const testhub::FailureRule refusals[] = {
        failure(kHistoryList, FailureMode::BodyCode, [](auto &r) { r.code = 500; }),
        failure(kHistoryList, FailureMode::Status, [](auto &r) { r.status = 503; }),
    };
    qint64 channel = key.channelId;
    for (const testhub::FailureRule &refusal : refusals) {
        SCOPED_TRACE(int(refusal.mode));
        // Each pass expects exactly one request, so neither the count nor the rule of the previous
        // pass may carry over.
        hub.reset();
        hub.addFailure(refusal);
        // A channel of its own for each case, so that each one asks the service.
        const auto list = record(container, replaysProvider({channel++, key.imei}));
        ASSERT_TRUE(settle([&] { return list->last().isData(); }));
        EXPECT_TRUE(list->last().value().isEmpty());
        EXPECT_EQ(requests(kHistoryList), 1) << "nothing is retried";
    }
}

TEST_F(ReplaySegmentsTest, replays_undecodableBody_failsAfterTheDefaultRetries)
{
    // The rule must outlast the first request, or a retry could succeed and the provider would end
    // with data. Unlike a refusal, an unreadable body ends as an error.
    hub.addFailure(failure(kHistoryList, FailureMode::Malformed, [](auto &r) { r.persistent = true; }));
    const auto list = record(container, replaysProvider(key));
    ASSERT_TRUE(retriesSpent([&] { return container.read(replaysProvider(key)).isError(); }));
    EXPECT_EQ(requests(kHistoryList), 11) << "the first request and ten retries";
}

TEST_F(ReplaySegmentsTest, selectedItem_perChannel_sameChoiceChangesNothingAndIsDiscardedUnwatched)
{
    auto chosen = record(container, replaySelectedItemProvider(key));
    EXPECT_FALSE(chosen->last().has_value());
    const hub::ApiVideoHistoryVo first = segment(QStringLiteral("2025-03-07 08:00:00"));
    container.notifier(replaySelectedItemProvider(key)).select(first);
    container.notifier(replaySelectedItemProvider(key)).select(first);
    // The initial empty choice is the first value and the first select the second; the repeated
    // select adds none. The different segment below makes three.
    EXPECT_EQ(chosen->values.size(), 2) << "the same segment again is no new value";
    container.notifier(replaySelectedItemProvider(key)).select(segment(QStringLiteral("2025-03-07 09:00:00")));
    EXPECT_EQ(chosen->values.size(), 3);

    // Differs from key in the channel alone, with the same device.
    const ReplayListKey other{key.channelId + 1, key.imei};
    const auto otherChoice = record(container, replaySelectedItemProvider(other));
    EXPECT_FALSE(otherChoice->last().has_value()) << "each channel has its own choice";
    // Dropping the recorder leaves this choice unwatched. The settle condition is true at once, so
    // the call just gives the discard a chance to happen before the provider is recorded again.
    chosen.reset();
    settle([] { return true; });
    chosen = record(container, replaySelectedItemProvider(key));
    EXPECT_FALSE(chosen->last().has_value()) << "the choice left behind was discarded";
}

// Start times are compared as text, which matches time order because they are zero-padded and run
// from year to second. A missing start sorts as empty text, before every real one: {b, none, a}
// becomes {none, a, b} ascending and {b, a, none} descending.
TEST(ReplaySortTest, rows_byStartText_absentCountsAsEmpty)
{
    const hub::ApiVideoHistoryVo a = segment(QStringLiteral("2025-03-07 08:00:00"));
    const hub::ApiVideoHistoryVo b = segment(QStringLiteral("2025-03-07 09:00:00"));
    const hub::ApiVideoHistoryVo c = segment(QStringLiteral("2025-03-07 10:00:00"));
    const hub::ApiVideoHistoryVo none = segment(std::nullopt);
    struct Case
    {
        ReplaySegments input;
        ReplaySort sort;
        ReplaySegments shown;
    };
    const Case cases[] = {
        {{c, b, a}, ReplaySort::descending, {c, b, a}},
        {{c, b, a}, ReplaySort::ascending, {a, b, c}},
        {{b, none, a}, ReplaySort::ascending, {none, a, b}},
        {{b, none, a}, ReplaySort::descending, {b, a, none}},
    };
    // Reads the segments back in row order, so they can be compared with the expected list.
    const auto shown = [](const ReplaySegmentRows &rows) {
        ReplaySegments segments;
        for (const ReplaySegmentRows::Row &row : rows.rows())
            segments.append(row.segment);
        return segments;
    };
    for (const Case &item : cases) {
        ReplaySegmentRows filled;
        filled.setSegments(item.input, item.sort);
        EXPECT_EQ(shown(filled), item.shown);
        // The same order reached by a change of order on rows shown the other way.
        ReplaySegmentRows resorted;
        resorted.setSegments(
            item.input, item.sort == ReplaySort::ascending ? ReplaySort::descending : ReplaySort::ascending);
        // No segments are passed again, so the model must reorder the rows it already holds.
        resorted.setSort(item.sort);
        EXPECT_EQ(shown(resorted), item.shown);
    }
}

} // namespace
