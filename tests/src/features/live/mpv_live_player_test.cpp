// The live player on libmpv against the local hub's HTTP-FLV streams: real media, real decoding.
#include "live_media.h"

#include "core/media/release_queue.h"
#include "core/startup/replay_library.h"
#include "features/live/application/live_player_controller.h"
#include "features/live/application/mpv_live_player.h"

#include "testhub/flv_file.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <future>
#include <list>

using namespace std::chrono_literals;

namespace tolvex::live {
namespace {

// Bounds with room for AddressSanitizer builds on two cores; a working player needs far less.
constexpr int kFirstFrameBoundMs = 6000;
// Fewer places than the application's, so that a few players already queue for their turn.
constexpr int kOpeningAtOnce = 2;

/// One HTTP-FLV stream of the live fixture whose first two minutes the server hands over at
/// once, as fast as the client takes them: how far a player reads ahead is then up to it alone.
class BurstStreamServer
{
public:
    static constexpr qint64 kStreamMs = 120'000;

    bool listen()
    {
        QFile file(testing::liveMediaPath());
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const std::optional<testhub::FlvFile> media = testhub::FlvFile::parse(file.readAll());
        if (!media || media->loopMs == 0)
            return false;
        m_stream
            = QByteArrayLiteral("HTTP/1.1 200 OK\r\nContent-Type: video/x-flv\r\nConnection: close\r\n\r\n")
            + media->fileHeader;
        for (const testhub::FlvTag &tag : media->headers)
            m_stream += tag.encode(0);
        for (qint64 loop = 0; loop * media->loopMs < kStreamMs; ++loop) {
            for (const testhub::FlvTag &tag : media->media)
                m_stream += tag.encode(quint32(loop * media->loopMs + tag.timestampMs));
        }
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                if (socket->readAll().contains("\r\n\r\n"))
                    socket->write(m_stream);
            });
        });
        return m_server.listen(QHostAddress::LocalHost, 0);
    }
    QUrl url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/live/burst_1_1.flv").arg(m_server.serverPort()));
    }

private:
    QTcpServer m_server;
    QByteArray m_stream;
};

class MpvLivePlayerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(startup::initializeReplayPlayerLibrary(), QString()); }

    void SetUp() override
    {
        m_hub = testing::liveHub();
        ASSERT_TRUE(m_hub);
    }
    void TearDown() override
    {
        m_players.clear();
        m_releaseQueue->waitIdle();
    }

    /// A player set up the way the live player state holder sets it up, with properties after
    /// the state holder's, then opened and played.
    MpvLivePlayer &open(const QUrl &address, LiveWatchdog watchdog = {},
                        const QList<std::pair<QString, QString>> &properties = {})
    {
        auto player = std::make_shared<MpvLivePlayer>(address, m_starter, watchdog);
        applyLiveStreamOptions(*player);
        for (const auto &[key, value] : properties)
            player->setStreamProperty(key, value);
        auto volume = player->setVolume(0);
        volume.start([](std::exception_ptr) {});
        player->initialize();
        player->play();
        m_players.push_back(player);
        return *player;
    }

    /// Every value player reports from now on.
    const QList<LivePlayerValue> &record(MpvLivePlayer &player)
    {
        QList<LivePlayerValue> &values = m_reported.emplace_back();
        QObject::connect(&player, &LivePlayer::valueChanged, &m_listening, [&values, &player] { values.append(player.value()); });
        return values;
    }

    std::shared_ptr<media::ReleaseQueue> m_releaseQueue = std::make_shared<media::ReleaseQueue>();
    std::shared_ptr<media::MpvStarter> m_starter =
        std::make_shared<media::MpvStarter>(m_releaseQueue, kOpeningAtOnce);
    std::unique_ptr<testhub::TestHub> m_hub;
    std::vector<std::shared_ptr<MpvLivePlayer>> m_players;
    std::list<QList<LivePlayerValue>> m_reported;
    // Declared last, so that its connections end before the lists and players go.
    QObject m_listening;
};

TEST_F(MpvLivePlayerTest, open_liveStream_firstFrameInTimeThenFramesAdvance)
{
    MpvLivePlayer &player = open(testing::streamUrl(*m_hub));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.value().initialized; }, kFirstFrameBoundMs));
    EXPECT_TRUE(player.value().playing);
    EXPECT_EQ(player.value().volume, 0.0);
    EXPECT_FALSE(player.value().hasError()) << player.value().errorDescription().toStdString();

    const auto frames = player.videoSource()->frames();
    const auto first = frames->latest();
    EXPECT_EQ(first.image.size(), QSize(640, 360));
    // In the layout both scene graphs take as it is, with its bytes where Qt reads them: the test
    // pattern's second bar from the left is red, not blue.
    EXPECT_EQ(first.image.format(), QImage::Format_RGB32);
    const QColor bar = first.image.pixelColor(120, 10);
    EXPECT_GT(bar.red(), 200) << qPrintable(bar.name());
    EXPECT_LT(bar.blue(), 60) << qPrintable(bar.name());
    // 25 frames a second: ten more within a few seconds even on a loaded machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return frames->latest().serial > first.serial + 10; }, 5000))
        << "frames stopped at " << frames->latest().serial;
}

// The stream's first picture shows without FFmpeg reading 20 pictures of it to guess the frame
// rate the FLV header gives: at 25 a second the camera takes 0.8 s to send them, and each cell of
// a new layout would wait that long.
TEST_F(MpvLivePlayerTest, open_liveStream_firstPictureWithoutWaitingForAFrameRateGuess)
{
    const QUrl address = testing::streamUrl(*m_hub);
    MpvLivePlayer &player = open(address);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.value().initialized; }, kFirstFrameBoundMs));
    // The stream's own clock, which starts as the player connects: twenty pictures end at 760 ms.
    const std::optional<qint64> streamTime = m_hub->liveStreams().streamTimeMs(address.path());
    ASSERT_TRUE(streamTime);
    EXPECT_LT(*streamTime, 700);
}

TEST_F(MpvLivePlayerTest, frames_drawnForTheLargestViewNeverAboveTheStream)
{
    MpvLivePlayer &player = open(testing::streamUrl(*m_hub));
    media::VideoSource *source = player.videoSource();
    QObject cell;
    QObject fullScreen;
    source->setViewSize(&cell, QSize(320, 180));
    const auto drawnAt = [&](QSize size) {
        return QTest::qWaitFor([&] { return source->frames()->latest().image.size() == size; }, kFirstFrameBoundMs);
    };
    EXPECT_TRUE(drawnAt(QSize(320, 180)));
    source->setViewSize(&fullScreen, QSize(1920, 1080));
    EXPECT_TRUE(drawnAt(QSize(640, 360)));
    source->setViewSize(&fullScreen, {});
    EXPECT_TRUE(drawnAt(QSize(320, 180)));
}

TEST_F(MpvLivePlayerTest, open_backlogAtConnect_catchesUpToTheBufferRange)
{
    m_hub->liveStreams().setSettings({.backlogMs = 3000});
    // The stream has run for a while before the player connects, so that it has a past to send.
    const QUrl address = testing::streamUrl(*m_hub);
    QTcpSocket earlier;
    earlier.connectToHost(QHostAddress::LocalHost, quint16(address.port()));
    ASSERT_TRUE(earlier.waitForConnected(5000));
    earlier.write("GET " + address.path().toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return m_hub->liveStreams().streamTimeMs(address.path()).value_or(0) >= 3500; }, 10000));
    earlier.abort();
    MpvLivePlayer &player = open(address);
    QSignalSpy jumps(&player, &MpvLivePlayer::jumpedToLiveEdge);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.value().initialized; }, kFirstFrameBoundMs));
    // The backlog arrives at once: without a jump to the live edge, 3 s would stay buffered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !jumps.isEmpty(); }, 3000));
    EXPECT_GT(jumps.first().first().toDouble(), 1.0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.bufferedSeconds() < 1.5; }, 5000))
        << "buffered " << player.bufferedSeconds() << " s";
    QTest::qWait(1500);
    EXPECT_LT(player.bufferedSeconds(), 1.5);
    EXPECT_FALSE(player.value().hasError()) << player.value().errorDescription().toStdString();
}

// An RTMP server's stream plays like the hub's HTTP-FLV streams.
TEST_F(MpvLivePlayerTest, open_rtmpStream_firstFrameInTime)
{
    testhub::RtmpSource source;
    ASSERT_EQ(source.start(testing::liveMediaPath()), QString());
    MpvLivePlayer &player = open(source.address());
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.value().initialized || player.value().hasError(); }, kFirstFrameBoundMs));
    EXPECT_FALSE(player.value().hasError()) << player.value().errorDescription().toStdString();
    EXPECT_EQ(player.videoSource()->frames()->latest().image.size(), QSize(640, 360));
}

TEST_F(MpvLivePlayerTest, open_deadAddress_reportsAnError)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    MpvLivePlayer &player = open(QUrl(QStringLiteral("http://127.0.0.1:%1/live/default/x_1_1.flv").arg(port)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.value().hasError(); }, 20000));
    EXPECT_FALSE(player.value().initialized);
    EXPECT_FALSE(player.value().playing);
}

TEST_F(MpvLivePlayerTest, open_serverClosesStream_watchdogReportsTheFrozenPicture)
{
    m_hub->liveStreams().setSettings({.closeAfterMs = 4000});
    MpvLivePlayer &player = open(testing::streamUrl(*m_hub), {.firstFrame = 10s, .stall = 2s});
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.value().initialized; }, kFirstFrameBoundMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.value().hasError(); }, 15000));
    EXPECT_FALSE(player.value().playing);
}

// A stream that stops delivering freezes the picture without mpv's cache wait saying so: the
// player reports buffering from the pictures alone, and plays on without an error when they
// come back on the same connection.
TEST_F(MpvLivePlayerTest, freeze_reportsBufferingUntilPicturesComeBack)
{
    MpvLivePlayer &player = open(testing::streamUrl(*m_hub), {.firstFrame = 10s, .stall = 30s, .quiet = 1s});
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.value().initialized; }, kFirstFrameBoundMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player.value().buffering; }, 5000));
    m_hub->liveStreams().setSettings({.stall = true});
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.value().buffering; }, 10000));
    EXPECT_TRUE(player.value().playing);
    const quint64 frozen = player.videoSource()->frames()->latest().serial;

    m_hub->liveStreams().setSettings({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player.value().buffering; }, 10000));
    EXPECT_GT(player.videoSource()->frames()->latest().serial, frozen);
    EXPECT_FALSE(player.value().hasError()) << player.value().errorDescription().toStdString();
    EXPECT_EQ(m_hub->liveStreams().connections().value(testing::streamUrl(*m_hub).path()).opened, 1);
}

// With the application's own times, a stall longer than the picture's one-second quiet but shorter
// than FFmpeg's own network time-out is covered as buffering and never becomes a failure: the
// stream plays on over the same connection.
TEST_F(MpvLivePlayerTest, freeze_defaultTimes_stallFFmpegOutwaitsIsBufferingOnly)
{
    MpvLivePlayer &player = open(testing::streamUrl(*m_hub));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.value().initialized; }, kFirstFrameBoundMs));
    const QList<LivePlayerValue> &reported = record(player);
    m_hub->liveStreams().setSettings({.stall = true});
    QTest::qWait(7000);
    const quint64 frozen = player.videoSource()->frames()->latest().serial;
    EXPECT_TRUE(player.value().buffering);
    m_hub->liveStreams().setSettings({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.videoSource()->frames()->latest().serial > frozen + 10; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !player.value().buffering; }, 2000));
    EXPECT_TRUE(std::none_of(reported.cbegin(), reported.cend(), [](const auto &value) {
        return value.hasError();
    })) << player.value().errorDescription().toStdString();
    EXPECT_EQ(m_hub->liveStreams().connections().value(testing::streamUrl(*m_hub).path()).opened, 1);
}

// A stream that never comes back shows as buffering first and is given up in bounded time: however
// often FFmpeg reconnects, within the longest a frozen picture may last, plus room for a loaded
// machine.
TEST_F(MpvLivePlayerTest, freeze_defaultTimes_neverRecovering_bufferingThenFails)
{
    MpvLivePlayer &player = open(testing::streamUrl(*m_hub));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.value().initialized; }, kFirstFrameBoundMs));
    const QList<LivePlayerValue> &reported = record(player);
    m_hub->liveStreams().setSettings({.stall = true});
    // The total reconnect time of the stream options.
    const std::chrono::milliseconds bound = 60s + 10s;
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.value().hasError(); }, int(bound.count())));
    const auto failed = std::find_if(reported.cbegin(), reported.cend(), [](const auto &value) { return value.hasError(); });
    EXPECT_TRUE(std::any_of(reported.cbegin(), failed, [](const auto &value) { return value.buffering; }))
        << "the picture froze without a buffering report";
    EXPECT_FALSE(player.value().buffering);
}

// A server that closes the stream and refuses every reopening makes FFmpeg reconnect with growing
// delays (0, 1, 3 and 7 s) before it gives up: the picture is covered as buffering all along, for
// far longer than a frozen picture alone is given, and fails only once FFmpeg has given up.
TEST_F(MpvLivePlayerTest, serverClosesStream_reconnectingIsBufferingUntilFFmpegGivesUp)
{
    const LiveWatchdog times{.firstFrame = 10s, .stall = 3s, .quiet = 1s};
    MpvLivePlayer &player = open(testing::streamUrl(*m_hub), times);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.value().initialized; }, kFirstFrameBoundMs));
    const QList<LivePlayerValue> &reported = record(player);
    QElapsedTimer sinceClose;
    sinceClose.start();
    m_hub->liveStreams().setSettings({.closeAfterMs = 1, .failOpens = 1000});
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.value().hasError(); }, int((times.firstFrame + 20s).count())));
    EXPECT_GE(sinceClose.elapsed(), 1000 + 3000 + 7000) << "failed while FFmpeg was still reconnecting";
    const auto failed = std::find_if(reported.cbegin(), reported.cend(), [](const auto &value) { return value.hasError(); });
    EXPECT_TRUE(std::any_of(reported.cbegin(), failed, [](const auto &value) { return value.buffering; }));
    EXPECT_EQ(m_hub->liveStreams().connections().value(testing::streamUrl(*m_hub).path()).opened, 1);
}

// A first picture later than usual is waited for as buffering, and plays without an error.
TEST_F(MpvLivePlayerTest, open_firstPictureLate_buffersThenPlays)
{
    m_hub->liveStreams().setSettings({.answerDelayMs = 4000});
    MpvLivePlayer &player = open(testing::streamUrl(*m_hub), {.firstFrame = 1s});
    const QList<LivePlayerValue> &reported = record(player);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.value().initialized || player.value().hasError(); }, 15000));
    EXPECT_TRUE(player.value().initialized);
    EXPECT_TRUE(std::any_of(reported.cbegin(), reported.cend(), [](const auto &value) {
        return value.buffering && !value.initialized;
    })) << "the wait for the late picture was not reported as buffering";
    EXPECT_TRUE(std::none_of(reported.cbegin(), reported.cend(), [](const auto &value) { return value.hasError(); }))
        << player.value().errorDescription().toStdString();
}

// The watchdog holds the stream to the total reconnect time of its options, which FFmpeg does
// not know: a first picture that never comes is given up then.
TEST_F(MpvLivePlayerTest, noFirstPicture_givenUpAtTheTotalReconnectTime)
{
    m_hub->liveStreams().setSettings({.stall = true});
    QElapsedTimer waited;
    waited.start();
    MpvLivePlayer &player = open(testing::streamUrl(*m_hub), {.firstFrame = 1s},
                                 {{QStringLiteral("avio.reconnect_delay_total_max"), QStringLiteral("3")}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.value().hasError(); }, 9000));
    // Within the timers' coarse precision.
    EXPECT_GE(waited.elapsed(), 2500);
    EXPECT_FALSE(player.value().initialized);
}

// The watchdog holds the stream to the reconnect count of its options, which FFmpeg does not
// know: one more reconnect ends the stream, while FFmpeg itself would go on for 11 s.
TEST_F(MpvLivePlayerTest, reconnectsBeyondTheCount_endTheStream)
{
    MpvLivePlayer &player = open(testing::streamUrl(*m_hub), {.stall = 30s},
                                 {{QStringLiteral("avio.reconnect_max_retries"), QStringLiteral("1")}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.value().initialized; }, kFirstFrameBoundMs));
    QElapsedTimer sinceClose;
    sinceClose.start();
    m_hub->liveStreams().setSettings({.closeAfterMs = 1, .failOpens = 1000});
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.value().hasError(); }, 20000));
    EXPECT_LT(sinceClose.elapsed(), 6000);
    EXPECT_TRUE(player.value().errorDescription().contains(QLatin1String("after 1 reconnects")))
        << player.value().errorDescription().toStdString();
}

TEST_F(MpvLivePlayerTest, pause_stopsFramesWithoutAnError)
{
    MpvLivePlayer &player = open(testing::streamUrl(*m_hub), {.firstFrame = 10s, .stall = 1s});
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.value().initialized; }, kFirstFrameBoundMs));
    player.pause();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player.value().playing; }, 2000));
    QTest::qWait(2000);
    EXPECT_FALSE(player.value().hasError()) << player.value().errorDescription().toStdString();
    EXPECT_FALSE(player.value().buffering) << "a paused picture stands still on purpose";
}

// A paused player, such as a cell whose watching time ran out, stops reading its stream once it
// has the few seconds a live picture needs ahead of it: mpv's own bounds let it go on reading
// minutes of video while nobody watches.
TEST_F(MpvLivePlayerTest, pause_streamSentFasterThanItPlays_readsOnlySecondsAhead)
{
    BurstStreamServer server;
    ASSERT_TRUE(server.listen());
    MpvLivePlayer &player = open(server.url(), {.firstFrame = 10s, .stall = 10s});
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.value().initialized; }, kFirstFrameBoundMs));
    player.pause();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player.value().playing; }, 2000));
    // Two minutes of stream wait to be taken: reading them would take a fraction of this.
    QTest::qWait(3000);
    EXPECT_LE(player.bufferedSeconds(), 10.0);
    EXPECT_FALSE(player.value().hasError()) << player.value().errorDescription().toStdString();
}

// Cores are made off the UI thread and handed over later: a player released before its core came
// never opens its stream, and the players after it still get theirs.
TEST_F(MpvLivePlayerTest, release_beforeItsCoreCame_opensNoStreamAndTheNextStillOpen)
{
    std::vector<MpvLivePlayer *> released;
    for (int channel = 1; channel <= 3; ++channel)
        released.push_back(&open(testing::streamUrl(*m_hub, channel)));
    MpvLivePlayer &kept = open(testing::streamUrl(*m_hub, 4));
    for (MpvLivePlayer *player : released)
        player->release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kept.value().initialized; }, kFirstFrameBoundMs));
    QTest::qWait(500);
    const auto connections = m_hub->liveStreams().connections();
    for (int channel = 1; channel <= 3; ++channel)
        EXPECT_EQ(connections.value(testing::streamUrl(*m_hub, channel).path()).opened, 0) << "channel " << channel;
    EXPECT_EQ(connections.value(testing::streamUrl(*m_hub, 4).path()).opened, 1);
}

// A layout that brings many cells opens their players a few at a time: every one of them gets its
// first picture well within the first-frame wait, none is failed for having waited its turn.
TEST_F(MpvLivePlayerTest, open_moreThanOpenAtOnce_everyOneGetsItsPictureWithoutAnError)
{
    std::vector<MpvLivePlayer *> players;
    for (int i = 0; i < 3 * kOpeningAtOnce; ++i)
        players.push_back(&open(testing::streamUrl(*m_hub, 1 + i % 4), {.firstFrame = 5s}));
    const auto allShown = [&] {
        return std::all_of(players.begin(), players.end(), [](MpvLivePlayer *player) { return player->value().initialized; });
    };
    EXPECT_TRUE(QTest::qWaitFor(allShown, 4 * kFirstFrameBoundMs));
    for (MpvLivePlayer *player : players)
        EXPECT_FALSE(player->value().hasError()) << player->value().errorDescription().toStdString();
}

// A layout that drops a hundred cells queues a hundred teardowns: a released player waiting its
// turn draws no more frames meanwhile.
TEST_F(MpvLivePlayerTest, release_whileItsTeardownWaitsItsTurn_drawsNoMoreFrames)
{
    MpvLivePlayer &player = open(testing::streamUrl(*m_hub));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.value().initialized; }, kFirstFrameBoundMs));
    const std::shared_ptr<media::VideoFrames> frames = player.videoSource()->frames();
    std::promise<void> turn;
    m_releaseQueue->post([next = turn.get_future().share()] { next.wait(); });
    player.release();
    // What was under way when it was released may still come, and the pause, which the core
    // takes in its own time, redraws the picture it stops on.
    QTest::qWait(500);
    const quint64 settled = frames->latest().serial;
    QTest::qWait(1000);
    EXPECT_LE(frames->latest().serial, settled + 2) << "25 frames a second would have drawn 25";
    turn.set_value();
}

TEST_F(MpvLivePlayerTest, release_manyTimesWhileOpening_isIdempotentAndFreesEverything)
{
    for (int i = 0; i < 100; ++i) {
        MpvLivePlayer &player = open(testing::streamUrl(*m_hub, 1 + i % 4));
        // Some players are released once set up, the rest while they still open: both must be safe.
        if (i % 10 == 0)
            static_cast<void>(QTest::qWaitFor([&] { return player.value().initialized; }, 3000));
        player.release();
        player.release();
        EXPECT_TRUE(player.released());
        m_players.clear();
    }
    m_releaseQueue->waitIdle();
    // Every connection of a released player is closed again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_hub->liveStreams().connectionCount() == 0; }, 5000));
}

} // namespace
} // namespace tolvex::live
