// The replay player on libmpv against the local hub's HLS recording over TLS: real media, real
// decoding, with the properties the replay player state holder sets.
#include "core/media/release_queue.h"
#include "core/player_controls/seek_bar_model.h"
#include "core/startup/replay_library.h"
#include "features/replay/application/mpv_replay_player.h"
#include "support/replay_hub.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace tolvex::replay {
namespace {

// Bounds with room for AddressSanitizer builds on two cores; a working player needs far less.
constexpr int kOpenBoundMs = 15000;

using tolvex::testing::ReplayFixture;
using tolvex::testing::runTask;

class MpvReplayPlayerTest : public ::testing::Test
{
protected:
    // Runs once, before the suite makes a player. The call returns an error text, so an empty
    // string means success.
    static void SetUpTestSuite() { ASSERT_EQ(startup::initializeReplayPlayerLibrary(), QString()); }

    void SetUp() override
    {
        // Each test owns its hub, so stream settings made by one test do not reach the next.
        m_hub = tolvex::testing::replayHub();
        ASSERT_TRUE(m_hub) << "the replay fixture could not be made";
    }
    void TearDown() override
    {
        // The players share the release queue, so they are destroyed first. Waiting before that
        // would miss whatever their destruction still puts on the queue.
        m_players.clear();
        m_releaseQueue->waitIdle();
    }

    /// A player that trusts the test authority, with the replay properties set.
    MpvReplayPlayer &player(bool trustTestAuthority = true)
    {
        // Each property set runs to its end before the next, and all of them before the caller can
        // open an address. The returned reference stays valid when further players are made,
        // because a growing vector moves the pointers and not the players.
        auto made = std::make_unique<MpvReplayPlayer>(m_releaseQueue);
        if (trustTestAuthority)
            runTask(made->setProperty(QStringLiteral("tls-ca-file"), ReplayFixture::get().authority->authorityPath));
        // Tells FFmpeg's HLS demuxer to begin a playlist without an end marker at its first
        // segment; the test without an end marker depends on it.
        runTask(made->setProperty(QStringLiteral("demuxer-lavf-o"), QStringLiteral("live_start_index=0")));
        // Lets mpv seek even where it would take the stream for unseekable.
        runTask(made->setProperty(QStringLiteral("force-seekable"), QStringLiteral("yes")));
        m_players.push_back(std::move(made));
        return *m_players.back();
    }
    QUrl playlist() const
    {
        QUrl address = m_hub->tlsOrigin();
        address.setPath(QStringLiteral("/replay/ist-replay-1/862030000041024_1_20250307080000.m3u8"));
        return address;
    }

    // Declared first and so destroyed last: the players below go before both the hub they read
    // from and the queue they share.
    std::shared_ptr<media::ReleaseQueue> m_releaseQueue = std::make_shared<media::ReleaseQueue>();
    std::unique_ptr<testhub::TestHub> m_hub;
    std::vector<std::unique_ptr<MpvReplayPlayer>> m_players;
};

TEST_F(MpvReplayPlayerTest, open_recordingOverTls_reportsItsDurationSeeksAndCompletes)
{
    MpvReplayPlayer &replay = player();
    replay.open(playlist());
    // The error text is part of the condition so that a failed open ends the wait at once, and the
    // next assertion then prints the reason instead of a bare timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return replay.durationMs() > 0 || !replay.errorText().isEmpty(); }, kOpenBoundMs));
    ASSERT_EQ(replay.errorText(), QString());
    EXPECT_NEAR(replay.durationMs(), 24000, 500);
    EXPECT_TRUE(replay.playing());
    // The serial stays 0 until a first frame arrives, so this shows that decoding works, beyond
    // the playlist having been read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return replay.videoSource()->frames()->latest().serial > 0; }, kOpenBoundMs));

    replay.pause();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !replay.playing(); }, 2000));
    // Seeking while paused keeps playback from moving the position, so it can be compared with
    // 20000 to within 500 ms. The wait for more than 15000 only tells that the seek has arrived.
    replay.seek(20000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return replay.positionMs() > 15000; }, kOpenBoundMs));
    EXPECT_NEAR(replay.positionMs(), 20000, 500);
    EXPECT_FALSE(replay.completed());

    // About 4 s of the 24 s are left, so the end comes well within the bound.
    replay.play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return replay.completed(); }, kOpenBoundMs)) << "at " << replay.positionMs();
    EXPECT_FALSE(replay.playing()) << "the end stays open, paused";
    EXPECT_EQ(replay.errorText(), QString());
}

TEST_F(MpvReplayPlayerTest, seekBar_releaseOnTheTrack_playsOnWithinHalfASecondOfThatPlace)
{
    MpvReplayPlayer &replay = player();
    controls::SeekBarModel bar;
    bar.setPlayer(&replay);
    replay.open(playlist());
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar.durationMs() > 0 || !replay.errorText().isEmpty(); }, kOpenBoundMs));
    ASSERT_EQ(replay.errorText(), QString());
    QSignalSpy restarts(&replay, &controls::SeekablePlayer::seekRestarted);
    restarts.clear();

    // One whole drag: the pointer presses at half the track, moves to 0.6 and lets go at 0.75.
    // Only the release place counts for the target: with 24000 ms that is 24000 * 3 / 4 = 18000
    // ms.
    bar.hover(0.5);
    bar.press();
    bar.move(0.6);
    bar.release(0.75);
    const qint64 target = bar.durationMs() * 3 / 4;
    EXPECT_EQ(bar.positionMs(), target) << "the thumb waits at the release";
    // Both conditions are needed: the position alone does not show that a seek has restarted the
    // player, and a restart alone does not show where it landed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return replay.positionMs() > target - 2000 && !restarts.isEmpty(); }, kOpenBoundMs));
    // The last restart is the release's; the thumb follows the player from there on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar.positionMs() != target; }, kOpenBoundMs));
    EXPECT_NEAR(double(bar.positionMs()), double(target), 500.0);
}

TEST_F(MpvReplayPlayerTest, open_playlistWithoutEndMarker_startsAtItsFirstSegment)
{
    testhub::ReplaySettings growing;
    growing.endMarker = false;
    // Set before open(), so that the first playlist the player fetches already lacks its end
    // marker.
    m_hub->replayStreams().setSettings(growing);
    MpvReplayPlayer &replay = player();
    replay.open(playlist());
    ASSERT_TRUE(QTest::qWaitFor([&] { return replay.positionMs() > 0 || !replay.errorText().isEmpty(); }, kOpenBoundMs));
    ASSERT_EQ(replay.errorText(), QString());
    // A live playlist otherwise starts three segments before its end, at 18 s.
    EXPECT_LT(replay.positionMs(), 6000);
}

TEST_F(MpvReplayPlayerTest, clockRecording_slowSegmentsBufferThenPlayOn)
{
    ASSERT_TRUE(ReplayFixture::clock()) << "ffmpeg could not make the clock recording";
    m_hub->setReplayMedia(*ReplayFixture::clock());
    // Each 2-s segment from the fourth on comes 3 s late: however much the player has read ahead
    // when it starts, it falls a second behind with every segment, so playback waits for one
    // sooner or later, and then goes on.
    testhub::ReplaySettings slow;
    // Counted from zero: 3 is the fourth segment, which begins at 6 s.
    slow.slowFromSegment = 3;
    slow.slowSegmentMs = 3000;
    m_hub->replayStreams().setSettings(slow);
    MpvReplayPlayer &replay = player();
    QSignalSpy buffering(&replay, &ReplayPlayer::bufferingChanged);
    replay.open(playlist());
    ASSERT_TRUE(QTest::qWaitFor([&] { return replay.durationMs() > 0 || !replay.errorText().isEmpty(); }, kOpenBoundMs));
    EXPECT_NEAR(replay.durationMs(), 600000, 500);
    // The long bound leaves time to use up what was read ahead. Fetched one after another, each
    // late segment costs about 3 s and brings 2 s of media, so a lead of 10 s is gone after about
    // ten segments, or 30 s, of the 60 s allowed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return replay.buffering() || !replay.errorText().isEmpty(); }, 4 * kOpenBoundMs))
        << "no wait at " << replay.positionMs();
    // Taken during the wait, so that a position more than 1000 ms further on can only come from
    // playback that has resumed.
    const qint64 waitedAt = replay.positionMs();
    ASSERT_TRUE(QTest::qWaitFor([&] { return replay.positionMs() > waitedAt + 1000 || !replay.errorText().isEmpty(); },
                                2 * kOpenBoundMs))
        << "stuck at " << replay.positionMs();
    EXPECT_EQ(replay.errorText(), QString());
    EXPECT_FALSE(buffering.isEmpty());
}

TEST_F(MpvReplayPlayerTest, clockRecording_aMissingSegmentIsPassedWithoutAnError)
{
    ASSERT_TRUE(ReplayFixture::clock()) << "ffmpeg could not make the clock recording";
    m_hub->setReplayMedia(*ReplayFixture::clock());
    testhub::ReplaySettings missing;
    missing.missingSegment = 1;
    m_hub->replayStreams().setSettings(missing);
    MpvReplayPlayer &replay = player();
    replay.open(playlist());
    ASSERT_TRUE(QTest::qWaitFor([&] { return replay.durationMs() > 0 || !replay.errorText().isEmpty(); }, kOpenBoundMs));
    // The gap does not shorten the recording: the duration is still the full ten minutes. The
    // position awaited below, 4500 ms, lies beyond the first two 2-s segments, which end at 4000
    // ms.
    EXPECT_NEAR(replay.durationMs(), 600000, 500);
    // Playback goes on after the gap, past the segment that is not there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return replay.positionMs() > 4500 || !replay.errorText().isEmpty(); }, 4 * kOpenBoundMs))
        << "at " << replay.positionMs();
    EXPECT_EQ(replay.errorText(), QString());
}

TEST_F(MpvReplayPlayerTest, clockRecording_deadPlaylist_endsPlaybackWithAnError)
{
    ASSERT_TRUE(ReplayFixture::clock()) << "ffmpeg could not make the clock recording";
    m_hub->setReplayMedia(*ReplayFixture::clock());
    testhub::ReplaySettings dead;
    dead.deadPlaylist = true;
    m_hub->replayStreams().setSettings(dead);
    MpvReplayPlayer &replay = player();
    replay.open(playlist());
    // Here the error is the expected outcome, unlike a single missing segment, which is passed
    // over. The player must then also stop reporting that it plays.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !replay.errorText().isEmpty(); }, kOpenBoundMs));
    EXPECT_EQ(replay.durationMs(), 0);
    EXPECT_FALSE(replay.playing());
}

TEST_F(MpvReplayPlayerTest, open_refusedAddresses_reportAnErrorAndShowNothing)
{
    // A playlist from the network that names a local file as its segment.
    QTemporaryDir folder;
    const QString segment = folder.filePath(QStringLiteral("local.ts"));
    QFile file(segment);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file holds a genuine segment of the recording, so a refusal comes from its address and
    // not from content that could not be decoded.
    file.write(*ReplayFixture::get().media->segment(QStringLiteral("replay000.ts")));
    file.close();
    // A complete playlist with an end marker, whose only unusual part is the file URL of its
    // segment.
    const QByteArray localPlaylist = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:0\n"
                                     "#EXTINF:2.0,\n"
                                     + QUrl::fromLocalFile(segment).toEncoded() + "\n#EXT-X-ENDLIST\n";
    QHttpServer server;
    server.route(QStringLiteral("/local.m3u8"), [localPlaylist] {
        return QHttpServerResponse(QByteArrayLiteral("application/vnd.apple.mpegurl"), localPlaylist);
    });
    // Port 0 lets the system pick a free port, which the addresses below are then built with.
    const quint16 port = server.listen(QHostAddress::LocalHost, 0);
    ASSERT_NE(port, 0);

    struct Case
    {
        const char *name;
        QUrl address;
        // True in the first three cases, so that a missing authority cannot be the cause of their
        // errors. The last case opens the playlist that the other tests play, and differs from
        // them only in this flag.
        bool trustTestAuthority;
    };
    const Case cases[] = {
        {"a local file", QUrl::fromLocalFile(segment), true},
        {"a WebSocket address", QUrl(QStringLiteral("ws://127.0.0.1:%1/local.m3u8").arg(port)), true},
        {"a web playlist whose segment is a local file", QUrl(QStringLiteral("http://127.0.0.1:%1/local.m3u8").arg(port)), true},
        {"a certificate from an authority the player does not trust", playlist(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new player for each case, so that an error text or frame left by the case before
        // cannot decide this one.
        MpvReplayPlayer &replay = player(c.trustTestAuthority);
        replay.open(c.address);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !replay.errorText().isEmpty(); }, kOpenBoundMs));
        // Serial 0 means that no frame was ever delivered, not even one shown briefly before the
        // error.
        EXPECT_EQ(replay.videoSource()->frames()->latest().serial, 0u);
        EXPECT_EQ(replay.durationMs(), 0);
        EXPECT_FALSE(replay.playing());
    }
}

} // namespace
} // namespace tolvex::replay
