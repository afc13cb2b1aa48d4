/*
 * Checks how a replay gets its addresses. The provider sets the replay mode, then asks for the
 * stream, and yields a playlist and a keep-alive address; the hub's record of requests proves the
 * order and the bodies. Refusals at either step are repeated until the retries are spent, and the
 * request counts show how far each attempt came. A separate test needs no hub and covers how the
 * schemes are rewritten before playing.
 */
#include "features/replay/application/replay_url.h"
#include "src/features/devices/fleet_fixture.h"
#include "support/failure_rules.h"

#include <gtest/gtest.h>

using namespace tolvex;
using namespace tolvex::replay;
using testhub::FailureMode;
using tolvex::testing::failure;
using tolvex::testing::record;

namespace {

const QString kReplaySet = QStringLiteral("/gps/v2/openapi/video/history/replaySet");
const QString kReplayStream = QStringLiteral("/gps/v2/openapi/video/history/replay/m3u8");

class ReplayUrlTest : public tolvex::testing::FleetFixture
{
protected:
    void SetUp() override
    {
        FleetFixture::SetUp();
        const nlohmann::ordered_json &recording = testhub::HubService::builtInFixture()["recordings"][0];
        key.channelId = recording["channelId"].get<qint64>();
        key.imei = QString::fromStdString(recording["deviceId"].get<std::string>());
        key.startTime = QDateTime(QDate(2025, 3, 7), QTime(8, 0));
        key.endTime = QDateTime(QDate(2025, 3, 7), QTime(8, 10, 30));
        key.replayMediaServerNode.nodeName = QStringLiteral("Istanbul Replay");
        key.replayMediaServerNode.nodeValue = QStringLiteral("ist-replay-1");
    }

    // Keeps the two kinds of request that matter here in the order they arrived, so other traffic
    // of the fixture cannot shift the indexes.
    QList<testhub::RecordedRequest> replayRequests() const
    {
        QList<testhub::RecordedRequest> found;
        for (const testhub::RecordedRequest &request : hub.requests()) {
            if (request.path == kReplaySet || request.path == kReplayStream)
                found.append(request);
        }
        return found;
    }

    ReplayKey key;
};

TEST_F(ReplayUrlTest, replayUrl_replayModeThenStream_givesTheServicesAddresses)
{
    const auto addresses = record(container, replayUrlProvider(key));
    ASSERT_TRUE(settle([&] { return addresses->last().isData(); }));
    const auto sent = replayRequests();
    // An assertion, because the checks below index into the list.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].path, kReplaySet);
    EXPECT_EQ(nlohmann::ordered_json::parse(sent[0].body.toStdString()),
              (nlohmann::ordered_json{{"deviceId", key.imei.toStdString()}, {"channelId", key.channelId},
                                      {"playbackControl", 2}, {"fastForwardOrBackward", 1}}));
    EXPECT_EQ(sent[1].path, kReplayStream);
    EXPECT_EQ(nlohmann::ordered_json::parse(sent[1].body.toStdString()),
              (nlohmann::ordered_json{{"deviceId", key.imei.toStdString()}, {"channelId", key.channelId},
                                      {"playbackType", 0}, {"fastForwardOrBackward", 1},
                                      {"startTime", "2025-03-07 08:00:00"}, {"endTime", "2025-03-07 08:10:30"},
                                      {"nodeValue", "ist-replay-1"}}));
    const ReplayAddresses got = addresses->last().value();
    // The node's value, not its name, has to appear in the path of the playlist.
    EXPECT_TRUE(got.playlist.startsWith(hub.origin().toString() + QStringLiteral("/replay/ist-replay-1/")));
    EXPECT_TRUE(got.playlist.endsWith(QStringLiteral(".m3u8")));
    // The keep-alive address is optional and has to be there before it is read.
    ASSERT_TRUE(got.keepAlive);
    EXPECT_TRUE(got.keepAlive->startsWith(QStringLiteral("ws://")));
}

TEST_F(ReplayUrlTest, replayUrl_refusedAnswers_failWithTheirTextAndSendNothingAfter)
{
    struct Case
    {
        const char *name;
        testhub::FailureRule rule;
        QString error;
        // How many stream requests the case leaves behind: 0 if the mode was refused, since the
        // second step is then not reached.
        int streamRequests;
    };
    // The errors are prefixes. A refusal by code carries the message, a refusal by HTTP status the
    // text of the body. The last case sets no message, so its check ends after the colon and
    // leaves the rest open.
    const Case cases[] = {
        {"replay mode code 1", failure(kReplaySet, FailureMode::BodyCode, [](auto &r) {
             r.code = 1;
             r.message = QStringLiteral("device busy");
         }),
         QStringLiteral("Exception: Failed to set replay mode: device busy"), 0},
        {"replay mode HTTP 502", failure(kReplaySet, FailureMode::Status, [](auto &r) {
             r.status = 502;
             r.body = "gateway down";
         }),
         QStringLiteral("Exception: Failed to set replay mode: gateway down"), 0},
        {"stream code 1", failure(kReplayStream, FailureMode::BodyCode, [](auto &r) { r.code = 1; }),
         QStringLiteral("Exception: Failed to start replay: "), 11},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        hub.reset();
        testhub::FailureRule rule = c.rule;
        // The rule must outlast the first attempt, or a retry would succeed and no error would
        // remain.
        rule.persistent = true;
        hub.addFailure(rule);
        key.channelId += 10; // a holder of its own for each case
        const auto addresses = record(container, replayUrlProvider(key));
        ASSERT_TRUE(retriesSpent([&] { return container.read(replayUrlProvider(key)).isError(); }));
        EXPECT_TRUE(addresses->last().errorText().startsWith(c.error)) << addresses->last().errorText().toStdString();
        // 1 + 10 = 11 in all three cases: a retry begins again with the replay mode, even when it
        // was the stream that failed. That is why the last case counts 11 of both.
        EXPECT_EQ(requests(kReplaySet), 11) << "the first computation and the ten default retries";
        EXPECT_EQ(requests(kReplayStream), c.streamRequests);
    }
}

TEST(ReplayAddressesTest, rewrittenForPlayback_schemes_webForPlaylistSecureSocketForKeepAlive)
{
    struct Case
    {
        ReplayAddresses given;
        ReplayAddresses opened;
        bool keepAlive;
    };
    const Case cases[] = {
        {{"ws://m/r.m3u8", "http://m/k"}, {"http://m/r.m3u8", "wss://m/k"}, true},
        {{"wss://m/r.m3u8", "https://m/k"}, {"https://m/r.m3u8", "wss://m/k"}, true},
        {{"https://m/r.m3u8", "ws://m/k"}, {"https://m/r.m3u8", "ws://m/k"}, true},
        {{"http://m/r.m3u8", "wss://m/k"}, {"http://m/r.m3u8", "wss://m/k"}, true},
        {{"http://m/r.m3u8?t=1", "ws://m/k"}, {"http://m/r.m3u8?t=1", "ws://m/k"}, false},
        {{"http://m/r.m3u8", std::nullopt}, {"http://m/r.m3u8", std::nullopt}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.given.playlist.toStdString());
        const ReplayAddresses opened = rewrittenForPlayback(c.given);
        EXPECT_EQ(opened, c.opened);
        // Asked of the rewritten addresses, not of the given ones.
        EXPECT_EQ(usesKeepAlive(opened), c.keepAlive);
    }
}

} // namespace
