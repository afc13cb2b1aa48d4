/*
 * Checks the hub's replay side: the playlist and its segments over HTTP, and the keep-alive
 * WebSocket that goes with them. A test signs in, posts settings to the control endpoint, asks for
 * a replay's addresses and then uses those addresses as a player would. The settings shape both
 * the addresses handed out and the behaviour behind them, so they are posted before the step they
 * should affect. The clock tests swap in a ten-minute recording and a time they move by hand.
 */
#include "hub_client.h"
#include "support/replay_hub.h"

#include "testhub/test_hub.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QSslConfiguration>
#include <QWebSocket>

using Json = nlohmann::ordered_json;
using tolvex::testing::ReplayFixture;

namespace {

// The same day as in the replay command's start and end times below, so the request falls on a day
// that has recordings.
const QDate kRecordingsDay(2026, 3, 7);

class ReplayStreamsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hub = tolvex::testing::replayHub();
        // The hub comes ready to use, or as null when its fixture is missing, so this check has to
        // come before the first use.
        ASSERT_TRUE(hub) << "the replay fixture could not be made";
        hub->setRecordingsDate(kRecordingsDay);
        client.emplace(hub->origin());
        token = client->signIn();
        // The first recording of the fixture gives a device and channel that the hub knows.
        const Json &segment = testhub::HubService::builtInFixture()["recordings"][0];
        imei = segment["deviceId"];
        channel = segment["channelId"];
    }

    // Each post replaces the settings as a whole: a knob left out goes back to its default, as the
    // tests below rely on.
    void configure(const Json &settings)
    {
        ASSERT_EQ(client->post(QStringLiteral("/__control/replay"), QByteArray::fromStdString(settings.dump())).status,
            200);
    }

    /// The replay-stream answer's data.
    Json addresses()
    {
        const Json command {{"deviceId", imei}, {"channelId", channel}, {"playbackType", 0},
            {"fastForwardOrBackward", 1}, {"startTime", "2026-03-07 08:00:00"}, {"endTime", "2026-03-07 08:10:00"},
            {"nodeValue", "ist-replay-1"}};
        const HubReply reply = client->post(QStringLiteral("/gps/v2/openapi/video/history/replay/m3u8"),
            QByteArray::fromStdString(command.dump()), token);
        return reply.json()["data"];
    }

    /// A WebSocket to address that trusts the test authority.
    std::unique_ptr<QWebSocket> openSocket(const QUrl &address)
    {
        auto socket = std::make_unique<QWebSocket>();
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // Replaces the system's authorities, so only certificates signed by the test authority
        // pass.
        tls.setCaCertificates({ReplayFixture::get().authority->authority});
        // Has to be set before open(), which starts the connection with the configuration it
        // finds.
        socket->setSslConfiguration(tls);
        socket->open(address);
        return socket;
    }

    std::unique_ptr<testhub::TestHub> hub;
    std::optional<HubClient> client;
    QByteArray token;
    std::string imei;
    int channel = 0;
};

TEST_F(ReplayStreamsTest, playlist_withAndWithoutEndMarker_servesSegmentsBesideIt)
{
    const QUrl playlist(QString::fromStdString(addresses()["m3u8Url"].get<std::string>()));
    ASSERT_EQ(playlist.scheme(), QStringLiteral("http"));
    // Only the path is used, and the client puts it on the hub's plain HTTP origin.
    const HubReply ended = client->get(playlist.path());
    ASSERT_EQ(ended.status, 200);
    EXPECT_TRUE(ended.body.contains("#EXT-X-ENDLIST"));
    // Twelve segments of 2 s make a recording of 24 s.
    EXPECT_EQ(ended.body.count("#EXTINF:2.0"), 12);

    configure({{"endMarker", false}});
    const HubReply open = client->get(playlist.path());
    EXPECT_FALSE(open.body.contains("#EXT-X-ENDLIST"));
    // Only the end marker goes; the list of segments stays the same.
    EXPECT_EQ(open.body.count("#EXTINF:2.0"), 12);

    // Sections 0 to -2 drop the last part of the path, so "/a/b/list.m3u8" gives "/a/b" and the
    // segment is looked up beside the playlist.
    const QString segmentPath = playlist.path().section(QLatin1Char('/'), 0, -2) + QStringLiteral("/replay000.ts");
    const HubReply segment = client->get(segmentPath);
    EXPECT_EQ(segment.status, 200);
    EXPECT_EQ(segment.body.at(0), char(0x47)) << "an MPEG-TS packet begins with its sync byte";
    EXPECT_EQ(client->get(playlist.path().section(QLatin1Char('/'), 0, -2) + QStringLiteral("/other.ts")).status, 404);
}

TEST_F(ReplayStreamsTest, settings_handOutAddressForms)
{
    // The hub listens on two ports, and the port in an address shows which of the two it leads to.
    const QString tlsPort = QString::number(hub->tlsOrigin().port());
    const QString plainPort = QString::number(hub->origin().port());
    // One group of settings and the beginnings and ends that the addresses must then have.
    struct Case
    {
        Json settings;
        std::optional<QString> keepAlivePrefix; // nothing: left out
        QString playlistPrefix;
        QString playlistEnd;
    };
    // The first row has no settings and so shows the defaults. "http" and "https" as keep-alive
    // forms both lead to the TLS port, while the playlist moves there only with its own setting.
    const std::vector<Case> cases {
        {Json::object(), QStringLiteral("ws://127.0.0.1:") + plainPort, QStringLiteral("http://127.0.0.1:") + plainPort,
            QStringLiteral(".m3u8")},
        {{{"keepAliveForm", "http"}}, QStringLiteral("http://127.0.0.1:") + tlsPort,
            QStringLiteral("http://127.0.0.1:") + plainPort, QStringLiteral(".m3u8")},
        {{{"keepAliveForm", "https"}, {"playlistOverTls", true}}, QStringLiteral("https://127.0.0.1:") + tlsPort,
            QStringLiteral("https://127.0.0.1:") + tlsPort, QStringLiteral(".m3u8")},
        {{{"keepAliveForm", "absent"}}, std::nullopt, QStringLiteral("http://"), QStringLiteral(".m3u8")},
        {{{"playlistQuery", "token=1"}}, QStringLiteral("ws://"), QStringLiteral("http://"),
            QStringLiteral(".m3u8?token=1")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.settings.dump());
        configure(c.settings);
        const Json data = addresses();
        const QString playlist = QString::fromStdString(data["m3u8Url"].get<std::string>());
        EXPECT_TRUE(playlist.startsWith(c.playlistPrefix)) << playlist.toStdString();
        EXPECT_TRUE(playlist.endsWith(c.playlistEnd)) << playlist.toStdString();
        // Asserted, so that the address is not read below when it is absent or unexpected.
        ASSERT_EQ(data.contains("websocketUrl"), c.keepAlivePrefix.has_value());
        if (c.keepAlivePrefix) {
            const QString keepAlive = QString::fromStdString(data["websocketUrl"].get<std::string>());
            EXPECT_TRUE(keepAlive.startsWith(*c.keepAlivePrefix)) << keepAlive.toStdString();
            EXPECT_TRUE(keepAlive.endsWith(QStringLiteral("/keepalive")));
        }
    }
    EXPECT_EQ(client->post(QStringLiteral("/__control/replay"), R"({"keepAlive": "often"})").status, 400);
    // The loop's last settings leave the keep-alive form at its default, so this address is on the
    // plain port that the client talks to.
    const QUrl keepAlive(QString::fromStdString(addresses()["websocketUrl"].get<std::string>()));
    EXPECT_EQ(client->get(keepAlive.path()).status, 426) << "a plain request is not upgraded";
}

TEST_F(ReplayStreamsTest, keepAlive_overTls_sendsFirstMessageAfterTheDelay)
{
    configure({{"keepAliveForm", "https"}, {"firstMessageDelayMs", 300}});
    QUrl address(QString::fromStdString(addresses()["websocketUrl"].get<std::string>()));
    // The hub hands out an "https" address here, but a WebSocket is opened with "ws" or "wss", so
    // the scheme is swapped and the rest kept.
    address.setScheme(QStringLiteral("wss"));
    const auto socket = openSocket(address);
    // The spies are in place before the event loop runs again, so neither the connection nor an
    // early message can slip past them.
    QSignalSpy connected(socket.get(), &QWebSocket::connected);
    QSignalSpy messages(socket.get(), &QWebSocket::textMessageReceived);
    ASSERT_TRUE(connected.wait(5000)) << socket->errorString().toStdString();
    EXPECT_EQ(hub->replayStreams().connectionCount(), 1);
    // 150 ms is well inside the delay of 300 ms, so a message now would mean that the delay is
    // ignored. The longer wait after it leaves slack for a slow machine.
    EXPECT_FALSE(messages.wait(150));
    ASSERT_TRUE(messages.wait(2000));
    EXPECT_EQ(messages.at(0).at(0).toString(), QStringLiteral("keepalive 1"));
    // The upgrade request is logged like other requests, and one socket must appear there exactly
    // once.
    const auto opened = std::count_if(hub->requests().cbegin(), hub->requests().cend(),
        [](const testhub::RecordedRequest &request) { return request.path.endsWith(QStringLiteral("/keepalive")); });
    EXPECT_EQ(opened, 1);
}

TEST_F(ReplayStreamsTest, keepAlive_closeFirst_closesWithoutMessage_silentStaysOpen)
{
    // Taken before the settings change: how the keep-alive behaves is decided by the settings in
    // force when a socket opens, not when its address was given.
    const QUrl address(QString::fromStdString(addresses()["websocketUrl"].get<std::string>()));
    configure({{"keepAlive", "closeFirst"}});
    const auto closing = openSocket(address);
    QSignalSpy closed(closing.get(), &QWebSocket::disconnected);
    QSignalSpy closingMessages(closing.get(), &QWebSocket::textMessageReceived);
    ASSERT_TRUE(closed.wait(5000));
    // The close alone is not enough; no message may have come before it.
    EXPECT_TRUE(closingMessages.isEmpty());

    configure({{"keepAlive", "silent"}});
    const auto silent = openSocket(address);
    QSignalSpy connected(silent.get(), &QWebSocket::connected);
    QSignalSpy silentMessages(silent.get(), &QWebSocket::textMessageReceived);
    ASSERT_TRUE(connected.wait(5000));
    // Silence is told from a lost connection by the state check after the wait.
    EXPECT_FALSE(silentMessages.wait(1500));
    EXPECT_EQ(silent->state(), QAbstractSocket::ConnectedState);
}

/// The hub program's clock recording on the hub, its playlist's address and its folder.
class ClockRecordingTest : public ReplayStreamsTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp() only returns from that function. Without this
        // wrapper the code would go on to use a hub that may be null.
        ASSERT_NO_FATAL_FAILURE(ReplayStreamsTest::SetUp());
        ASSERT_TRUE(ReplayFixture::clock()) << "ffmpeg could not make the clock recording";
        hub->setReplayMedia(*ReplayFixture::clock());
        // The hub asks this function for the time, so a test moves the recording forward by
        // raising "now" instead of waiting.
        hub->replayStreams().setClock([this] { return now; });
        // Asked for after the recording is swapped, and cut down to the path for use with the
        // client.
        playlist = QUrl(QString::fromStdString(addresses()["m3u8Url"].get<std::string>())).path();
        folder = playlist.section(QLatin1Char('/'), 0, -2);
    }

    QString segmentPath(int index) const
    {
        // The index is padded with zeros to three digits: 4 gives "clock004.ts".
        return folder + QStringLiteral("/clock%1.ts").arg(index, 3, 10, QLatin1Char('0'));
    }

    // In milliseconds. The starting value carries no meaning, as the growing playlist goes by the
    // time since its first request.
    qint64 now = 1'000'000;
    QString playlist;
    QString folder;
};

TEST_F(ClockRecordingTest, playlist_isTenMinutesInTwoSecondSegments_growingOneListsWhatIsRecordedSoFar)
{
    const HubReply ended = client->get(playlist);
    ASSERT_EQ(ended.status, 200);
    // 300 segments of 2 s are 600 s, or ten minutes, numbered from 0 to 299.
    EXPECT_EQ(ended.body.count("#EXTINF:2.0"), 300);
    EXPECT_TRUE(ended.body.endsWith("clock299.ts\n#EXT-X-ENDLIST\n"));
    EXPECT_EQ(client->get(segmentPath(299)).status, 200);

    configure({{"growing", true}});
    // How far the clock moves before a request, and what the playlist must then end with.
    struct Step
    {
        qint64 advanceMs;
        QByteArray lastSegment;
        bool ended;
    };
    // Three segments from the first request, then one more every 2 s, the end marker once all are listed.
    const Step steps[] = {{0, "clock002.ts", false}, {1999, "clock002.ts", false}, {1, "clock003.ts", false},
        {4000, "clock005.ts", false}, {600'000, "clock299.ts", true}};
    // The moves add up. At 0 and 1,999 ms three segments are listed, at 2,000 ms the fourth, and
    // at 6,000 ms six, ending with number 5. At 606,000 ms the count would be 306, but it stops at
    // the 300 that exist and the end marker appears.
    for (const Step &step : steps) {
        now += step.advanceMs;
        const QByteArray body = client->get(playlist).body;
        SCOPED_TRACE(body.right(60).toStdString());
        // Cut just behind the last ".ts", so the newest segment's name ends the text whether or
        // not a marker follows.
        const QByteArray listed = body.left(body.lastIndexOf(".ts") + 3);
        EXPECT_TRUE(listed.endsWith(step.lastSegment));
        EXPECT_EQ(body.contains("#EXT-X-ENDLIST"), step.ended);
    }
    // Another stream's recording starts when it is first asked for.
    const QString other = folder + QStringLiteral("/other_2_1.m3u8");
    // The clock is already 606 s on, yet this stream begins with three segments, so each stream's
    // start is kept apart.
    EXPECT_EQ(client->get(other).body.count("#EXTINF"), 3);
}

TEST_F(ClockRecordingTest, knobs_missingSegmentDeadPlaylistAndSlowSegments)
{
    configure({{"missingSegment", 4}});
    // Its neighbours on both sides are fetched too, to show that exactly one segment is missing.
    EXPECT_EQ(client->get(segmentPath(3)).status, 200);
    EXPECT_EQ(client->get(segmentPath(4)).status, 404);
    EXPECT_EQ(client->get(segmentPath(5)).status, 200);
    EXPECT_TRUE(client->get(playlist).body.contains("clock004.ts")) << "the playlist still lists it";

    configure({{"deadPlaylist", true}});
    EXPECT_EQ(client->get(playlist).status, 404);
    // Segment 4 was the missing one a moment ago; it is back because the new post did not name
    // that setting.
    EXPECT_EQ(client->get(segmentPath(4)).status, 200) << "segments are still served";

    configure({{"slowFromSegment", 10}, {"slowSegmentMs", 1500}});
    // Number 9 is the last before the slow ones and must arrive within 1 s, less than the delay of
    // 1.5 s.
    EXPECT_EQ(client->get(segmentPath(9), 1000).status, 200);
    EXPECT_FALSE(client->get(segmentPath(10), 300).finished) << "a slow segment is not there at once";
    // The slowness covers number 10 and those after it, so the wait is long. The bytes must still
    // match the recording, late but whole.
    const HubReply late = client->get(segmentPath(11), 10000);
    EXPECT_EQ(late.status, 200);
    EXPECT_EQ(late.body, *ReplayFixture::clock()->segment(QStringLiteral("clock011.ts")));

    // Wrong types and negative numbers are refused. -2 is tried for the missing segment.
    for (const char *refused : {R"({"missingSegment": -2})", R"({"slowFromSegment": "3"})", R"({"growing": 1})",
             R"({"slowSegmentMs": -1})"}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(client->post(QStringLiteral("/__control/replay"), QByteArray(refused)).status, 400);
    }
    ASSERT_EQ(client->post(QStringLiteral("/__control/reset"), QByteArray()).status, 200);
    // The playlist was dead two settings ago and segments were slow until now, so an answer here
    // shows that the hub still serves after the reset.
    EXPECT_EQ(client->get(playlist).status, 200) << "a reset brings the default settings back";
}

} // namespace
