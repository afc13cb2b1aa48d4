// The replay player state holder on its road against the local hub, on virtual time, with a
// fake player: the addresses, the keep-alive connection and its waits, sharing and release.
#include "fake_replay_player.h"

#include "core/exceptions/text_exception.h"
#include "features/replay/application/replay_player_controller.h"
#include "features/replay/application/web_socket_client.h"
#include "src/features/devices/fleet_fixture.h"
#include "support/debug_lines.h"
#include "support/failure_rules.h"
#include "support/replay_hub.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QWebSocket>

using namespace std::chrono_literals;
using namespace tolvex;
using namespace tolvex::replay;
using testhub::ReplaySettings;
using tolvex::testing::failure;
using tolvex::testing::waitUntil;

namespace {

const QString kReplaySet = QStringLiteral("/gps/v2/openapi/video/history/replaySet");
const QString kReplayStream = QStringLiteral("/gps/v2/openapi/video/history/replay/m3u8");
// Logged when the start delay begins. The tests wait for this line before they move the clock, and
// logged() compares whole lines, so it must match exactly.
const QString kFirstMessageLine = QStringLiteral("Received first WebSocket message, starting player after 6s...");
using PlayerValue = state::AsyncValue<std::optional<ReplayPlayerData>>;

class ReplayPlayerControllerTest : public tolvex::testing::FleetFixture
{
protected:
    void SetUp() override
    {
        // Comes first, because the lines below use the hub and the container of the base fixture.
        FleetFixture::SetUp();
        const auto &authority = tolvex::testing::ReplayFixture::get().authority;
        ASSERT_TRUE(authority) << "the test authority could not be made";
        // The hub also listens on TLS, so that a keep-alive address in its Https form has
        // something to connect to.
        ASSERT_TRUE(hub.listenTls(authority->certificate, authority->key));
        container.overrideWithValue(replayPlayerFactoryProvider, std::shared_ptr<ReplayPlayerFactory>(factory));
        container.overrideWithValue(webSocketFactoryProvider,
                                    std::make_shared<const WebSocketFactory>([this, authority = *authority] {
                                        // Runs for each socket, and reads trustTestAuthority at
                                        // that moment, so a test can change the flag between
                                        // connections. Without the authority the socket keeps the
                                        // default TLS settings, under which the hub's certificate
                                        // is refused.
                                        auto socket = std::make_unique<QWebSocket>();
                                        if (trustTestAuthority) {
                                            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
                                            tls.setCaCertificates({authority.authority});
                                            socket->setSslConfiguration(tls);
                                        }
                                        // The caller owns the socket; the list only observes it.
                                        // An entry turns null when its socket is destroyed but
                                        // stays in the list, so an empty list means that no socket
                                        // was made.
                                        sockets.append(socket.get());
                                        return socket;
                                    }));
        key.channelId = 1;
        key.imei = QStringLiteral("862030000041024");
        key.startTime = QDateTime(QDate(2025, 3, 7), QTime(8, 0));
        key.endTime = QDateTime(QDate(2025, 3, 7), QTime(8, 10, 30));
        key.replayMediaServerNode.nodeValue = QStringLiteral("ist-replay-1");
    }

    void configure(ReplaySettings settings) { hub.replayStreams().setSettings(std::move(settings)); }
    // The returned subscription is what keeps the state holder alive, so a test must hold it in a
    // variable. Assigning {} to it, or leaving its scope, gives the holder up.
    state::Subscription watch() { return container.listen(replayPlayerControllerProvider(key), [](const PlayerValue &) {}); }
    // Uses the key as it is now: after a test changes the key, value() and watch() address another
    // holder.
    PlayerValue value() { return container.read(replayPlayerControllerProvider(key)); }
    // The player made last, or null before the first one. After a retry this is the new player and
    // not the one that failed.
    replay::testing::FakeReplayPlayer *player() const { return factory->made.empty() ? nullptr : factory->made.back().get(); }
    bool opened() const { return player() && !player()->opened.isEmpty(); }
    // Counts the requests the hub has recorded, so closed connections are included. The open ones
    // are given by replayStreams().connectionCount().
    int keepAliveConnections() const
    {
        int count = 0;
        for (const auto &request : hub.requests())
            count += request.path.endsWith(QLatin1String("/keepalive")) ? 1 : 0;
        return count;
    }
    /// Runs the event loop and the clock's current turn for a moment, for checks that something
    /// does not happen: a local answer or a discard takes far less.
    void linger()
    {
        // The condition is never true, so the wait lasts its full 300 ms. Virtual time is not
        // advanced here.
        waitUntil(
            [&] {
                clock->runNextTurn();
                return false;
            },
            300);
    }
    /// Settles until line has been logged (kept in log).
    bool logged(const QString &line)
    {
        // Lines stay in log once taken, so a line found earlier satisfies a later call at once. A
        // test that waits for the same line twice has to clear log in between.
        return settle([&] {
            log.append(lines.take());
            return log.contains(line);
        });
    }

    // Keeps the players it made, so disposeCount can still be read after the holder has let go of
    // its player.
    std::shared_ptr<replay::testing::FakeReplayPlayerFactory> factory =
        std::make_shared<replay::testing::FakeReplayPlayerFactory>();
    QList<QPointer<QWebSocket>> sockets;
    bool trustTestAuthority = true;
    ReplayKey key;
    DebugLines lines;
    QStringList log;
};

TEST_F(ReplayPlayerControllerTest, open_keepAlive_opensThePlaylistSixSecondsAfterTheFirstMessage)
{
    const auto view = watch();
    ASSERT_TRUE(logged(kFirstMessageLine));
    const auto sent = hub.requests();
    ASSERT_GE(sent.size(), 2);
    EXPECT_EQ(requests(kReplaySet), 1);
    EXPECT_EQ(requests(kReplayStream), 1);
    // The order matters as well as the counts: the replay mode is set before the stream address is
    // asked for.
    EXPECT_LT(std::find_if(sent.begin(), sent.end(), [](const auto &r) { return r.path == kReplaySet; }),
              std::find_if(sent.begin(), sent.end(), [](const auto &r) { return r.path == kReplayStream; }));
    ASSERT_EQ(factory->made.size(), 1u);
    // Both properties, in this order, have been set while nothing is opened yet.
    EXPECT_EQ(player()->properties, (QList<std::pair<QString, QString>>{{"demuxer-lavf-o", "live_start_index=0"},
                                                                         {"force-seekable", "yes"}}));
    EXPECT_TRUE(value().isLoading());

    // Tests both sides of the limit: at 5999 ms nothing may open, and one more millisecond makes
    // the full 6 s. The linger between them gives an early open time to show itself.
    clock->advance(5999ms);
    linger();
    ASSERT_FALSE(opened()) << "opened before the start delay";
    ASSERT_TRUE(advance(1ms, [&] { return value().isData(); }));
    ASSERT_EQ(player()->opened.size(), 1);
    const QString playlist = player()->opened.front().toString();
    EXPECT_TRUE(playlist.startsWith(hub.origin().toString() + QStringLiteral("/replay/ist-replay-1/"))) << playlist.toStdString();
    EXPECT_TRUE(playlist.endsWith(QStringLiteral(".m3u8")));
    const std::optional<ReplayPlayerData> data = value().value();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->player.get(), player());
    EXPECT_EQ(data->controller->videoSource(), player()->videoSource());

    log.append(lines.take());
    // Each entry is the beginning of a line, so that changing parts, such as the rest of the
    // heartbeat address, need not be known.
    const QStringList expected{
        QStringLiteral("init replayPlayerController: 862030000041024 - 1 - 2025-03-07 08:00:00.000 - "
                       "2025-03-07 08:10:30.000 - ist-replay-1"),
        QStringLiteral("replayPlayerController videoUrl: ") + playlist + QStringLiteral(" heartbeatUrl: ws://"),
        QStringLiteral("Waiting for first WebSocket message..."),
        QStringLiteral("Received non-binary WebSocket message: keepalive 1"),
        kFirstMessageLine,
        QStringLiteral("ReplayPlayerController initialize for IMEI 862030000041024 CH1 from 2025-03-07 08:00:00.000 "
                       "to 2025-03-07 08:10:30.000 nodeist-replay-1"),
    };
    qsizetype at = 0;
    for (const QString &line : expected) {
        const auto found = std::find_if(log.begin() + at, log.end(), [&](const QString &l) { return l.startsWith(line); });
        ASSERT_NE(found, log.end()) << "missing, or out of order: " << line.toStdString();
        // The next search starts just after this match: a line found at index 4 makes it start at
        // 5. Other lines may lie between, but an expected line that comes too early is not found.
        at = found - log.begin() + 1;
    }
}

TEST_F(ReplayPlayerControllerTest, open_firstMessageDuringThePropertySets_stillStartsSixSecondsLater)
{
    factory->holdProperties = true;
    const auto view = watch();
    // The socket already exists while the first property is pending, so its first message can
    // arrive before the state holder gets to wait for it.
    ASSERT_TRUE(settle([&] { return player() && player()->propertyPending() && !sockets.isEmpty(); }));
    QSignalSpy received(sockets.front().data(), &QWebSocket::textMessageReceived);
    ASSERT_TRUE(waitUntil([&] { return received.count() >= 1; }));
    // Two properties are set one after the other, so two answers are needed. The message received
    // meanwhile must not be lost, or the line awaited below would have to come from a later one.
    player()->answerProperty();
    ASSERT_TRUE(settle([&] { return player()->propertyPending(); }));
    player()->answerProperty();
    ASSERT_TRUE(logged(kFirstMessageLine));
    clock->advance(5999ms);
    linger();
    ASSERT_FALSE(opened()) << "opened before the start delay";
    EXPECT_TRUE(advance(1ms, [&] { return opened() && value().isData(); }));
}

TEST_F(ReplayPlayerControllerTest, open_noUsableKeepAlive_noSocketAndOpensAtOnce)
{
    struct Case
    {
        const char *name;
        ReplaySettings settings;
    };
    ReplaySettings absent;
    absent.keepAliveForm = ReplaySettings::KeepAliveForm::Absent;
    ReplaySettings query;
    query.playlistQuery = QStringLiteral("token=1");
    // In both cases the hub still gives a playlist, but no keep-alive connection may come of it.
    const Case cases[] = {{"no keep-alive address", absent}, {"a query after .m3u8", query}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        configure(c.settings);
        key.channelId += 1; // a holder of its own
        const auto view = watch();
        // The clock is never advanced here, so reaching data shows that the 6 s delay is skipped
        // along with the connection.
        ASSERT_TRUE(settle([&] { return value().isData(); })) << "no wait, no clock move";
        EXPECT_EQ(player()->opened.size(), 1);
        EXPECT_EQ(keepAliveConnections(), 0);
        EXPECT_TRUE(sockets.isEmpty());
    }
}

TEST_F(ReplayPlayerControllerTest, open_twoWatchers_shareOneRequestPairAndOnePlayer)
{
    auto card = watch();
    // Listens with the same key, so it joins the holder that the first call made.
    auto fullScreen = watch();
    ASSERT_TRUE(logged(kFirstMessageLine));
    ASSERT_TRUE(advance(6s, [&] { return value().isData(); }));
    EXPECT_EQ(requests(kReplaySet), 1);
    EXPECT_EQ(requests(kReplayStream), 1);
    EXPECT_EQ(factory->made.size(), 1u);
    EXPECT_EQ(keepAliveConnections(), 1);

    // Dropping one of two subscriptions must leave the player alone; only the last one to go
    // releases it.
    fullScreen = {};
    linger();
    EXPECT_EQ(player()->disposeCount, 0) << "the card still shows it";
    card = {};
    // The release follows the last subscription with some delay, so it is awaited and not checked
    // at once.
    ASSERT_TRUE(settle([&] { return player()->disposeCount == 1; }));
    EXPECT_TRUE(waitUntil([&] { return hub.replayStreams().connectionCount() == 0; }));
    EXPECT_TRUE(logged(QStringLiteral("ReplayPlayerController onDispose for IMEI 862030000041024 CH1 from "
                                      "2025-03-07 08:00:00.000 to 2025-03-07 08:10:30.000 nodeist-replay-1")));
}

TEST_F(ReplayPlayerControllerTest, discard_duringEachWait_releasesWhatWasMadeAndNeverOpens)
{
    // In the order in which opening reaches them. During the first, neither a player nor a socket
    // exists, so it is checked differently below.
    enum class Wait { Addresses, Properties, FirstMessage, StartDelay };
    struct Case
    {
        const char *name;
        Wait wait;
    };
    const Case cases[] = {{"addresses", Wait::Addresses},
                          {"property sets", Wait::Properties},
                          {"first keep-alive message", Wait::FirstMessage},
                          {"start delay", Wait::StartDelay}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the failure rule and the recorded requests of the case before, so that the
        // counts start again from zero.
        hub.reset();
        ReplaySettings settings;
        // The connection opens but sends nothing, which holds the opening at the wait for the
        // first message.
        if (c.wait == Wait::FirstMessage)
            settings.keepAliveMode = ReplaySettings::KeepAliveMode::Silent;
        configure(settings);
        if (c.wait == Wait::Addresses)
            hub.addFailure(failure(kReplayStream, testhub::FailureMode::Hang));
        factory->holdProperties = c.wait == Wait::Properties;
        // Without this, player() would return the player of the case before and the waits below
        // would end too soon.
        factory->made.clear();
        sockets.clear();
        key.channelId += 1;

        auto view = watch();
        switch (c.wait) {
        case Wait::Addresses:
            ASSERT_TRUE(settle([&] { return requests(kReplayStream) == 1; }));
            break;
        case Wait::Properties:
            ASSERT_TRUE(settle([&] { return player() && player()->propertyPending(); }));
            break;
        case Wait::FirstMessage:
            ASSERT_TRUE(settle([&] { return hub.replayStreams().connectionCount() == 1 && player(); }));
            break;
        case Wait::StartDelay:
            ASSERT_TRUE(logged(kFirstMessageLine));
            break;
        }
        view = {};
        if (c.wait == Wait::Addresses) {
            // There is no player whose release could be counted, so the logged onDispose is the
            // sign that the holder is gone. The comma first collects the new lines, then searches
            // them as one text.
            ASSERT_TRUE(settle([&] { return log.append(lines.take()), log.join('\n').contains("onDispose"); }));
            EXPECT_TRUE(factory->made.empty());
            EXPECT_TRUE(sockets.isEmpty());
        } else {
            ASSERT_TRUE(settle([&] { return player()->disposeCount == 1; }));
            EXPECT_TRUE(waitUntil([&] { return hub.replayStreams().connectionCount() == 0; }))
                << "the keep-alive connection is closed";
        }
        // Longer than the 6 s start delay, so a start still scheduled after the discard would open
        // the player here.
        clock->advance(10s);
        linger();
        EXPECT_FALSE(opened());
        // Keeps a line logged in this case from satisfying logged() in a later one.
        log.clear();
    }
}

TEST_F(ReplayPlayerControllerTest, open_keepAliveEndsFirst_failsWithoutOpening)
{
    {
        SCOPED_TRACE("closed before any message: no element, never retried");
        ReplaySettings closing;
        closing.keepAliveMode = ReplaySettings::KeepAliveMode::CloseFirst;
        configure(closing);
        const auto view = watch();
        ASSERT_TRUE(settle([&] { return value().isError(); }));
        EXPECT_TRUE(value().errorText().contains(QStringLiteral("no element"))) << value().errorText().toStdString();
        EXPECT_EQ(player()->disposeCount, 1) << "released at the failure";
        // A minute of virtual time would let a scheduled retry run; the counts below must still be
        // one.
        clock->advance(60s);
        linger();
        EXPECT_EQ(factory->made.size(), 1u);
        EXPECT_EQ(keepAliveConnections(), 1);
        EXPECT_FALSE(opened());
    }
    {
        SCOPED_TRACE("a connection error: retried with the addresses it has");
        ReplaySettings secure;
        secure.keepAliveForm = ReplaySettings::KeepAliveForm::Https;
        configure(secure);
        // Set before watch(), because the flag is read when the socket is made.
        trustTestAuthority = false;
        key.channelId += 1;
        factory->made.clear();
        const auto view = watch();
        // Each attempt has a player of its own, which is released when the attempt fails, before
        // the next one is made.
        ASSERT_TRUE(settle([&] { return factory->made.size() == 1 && factory->made.front()->disposeCount == 1; }));
        EXPECT_FALSE(value().isError()) << "a retry is pending";
        ASSERT_TRUE(advance(200ms, [&] { return factory->made.size() == 2; }));
        // The request record still holds the one from the first block, so 2 means one per key: the
        // second attempt uses the addresses already fetched.
        EXPECT_EQ(requests(kReplayStream), 2) << "one for each key, none again for the retry";
        trustTestAuthority = true;
        EXPECT_FALSE(opened());
    }
}

TEST_F(ReplayPlayerControllerTest, open_replayModeRefused_failsWithItsTextAndMakesNoPlayer)
{
    testhub::FailureRule refused = failure(kReplaySet, testhub::FailureMode::BodyCode, [](auto &r) {
        r.code = 1;
        r.message = QStringLiteral("device busy");
    });
    // A refusal that applied only once would let a retry succeed, and the error would never become
    // final.
    refused.persistent = true;
    hub.addFailure(refused);
    const auto view = watch();
    // Unlike the early close, this failure is retried, so the error is only expected once the
    // retries are used up.
    ASSERT_TRUE(retriesSpent([&] { return value().isError(); }));
    EXPECT_TRUE(value().errorText().contains(QStringLiteral("Failed to set replay mode: device busy")))
        << value().errorText().toStdString();
    // The refusal ends the opening at its first request, so no stream address, player or socket
    // follows.
    EXPECT_EQ(requests(kReplayStream), 0);
    EXPECT_TRUE(factory->made.empty());
    EXPECT_TRUE(sockets.isEmpty());
}

} // namespace
