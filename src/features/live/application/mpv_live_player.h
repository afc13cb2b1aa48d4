#pragma once

#include "core/media/mpv_starter.h"
#include "features/live/application/live_player.h"

#include <QElapsedTimer>
#include <QList>
#include <QTimer>

#include <memory>

namespace tolvex::media {
class MpvSession;
} // namespace tolvex::media

namespace tolvex::live {

/// How long a live player waits for pictures before it reports buffering or an error.
struct LiveWatchdog
{
    /// From the player's turn to open (its core made, once the players that asked before it have
    /// opened), how long the first picture may take before the wait is reported as buffering; it
    /// is given up only when FFmpeg gives up or the stream's total reconnect time has passed.
    std::chrono::milliseconds firstFrame{10000};
    /// How long a picture may stay frozen while playing, covered as buffering, before the stream is
    /// given up; also how long a stream has to show a picture again after FFmpeg's reconnect delay.
    /// Longer than mpv's 10 s network time-out, so that a stall FFmpeg gets over on its own never
    /// becomes a failure; it ends a stream whose reconnect resumes in the middle of it, where the
    /// picture freezes for good while data keeps coming.
    std::chrono::milliseconds stall{15000};
    /// Between pictures while playing, until the player reports buffering: a stream that stops
    /// delivering freezes the picture while mpv's own cache wait says nothing.
    std::chrono::milliseconds quiet{1000};
};

/// A live player on libmpv: the stream options are translated to mpv's, the core is made off the
/// UI thread by a starter that paces the openings of many players, the buffer is kept in
/// range by jumping to the live edge, audio is off while muted, a picture that stops for a moment,
/// a first picture that is late or a reconnect of FFmpeg's reports buffering, and a watchdog turns
/// a picture that stays frozen longer than FFmpeg's own reconnect could take into an error. The
/// stream's reconnect count and total reconnect time, which this FFmpeg does not know, are held
/// by the watchdog: counted since the last picture, and from the last picture or the opening.
class MpvLivePlayer final : public LivePlayer
{
    Q_OBJECT

public:
    MpvLivePlayer(QUrl address, std::shared_ptr<media::MpvStarter> starter, LiveWatchdog watchdog);
    ~MpvLivePlayer() override;

    media::VideoSource *videoSource() override { return &m_video; }
    QUrl address() const override { return m_address; }
    void setBufferRange(Milliseconds minimum, Milliseconds maximum) override;
    void setStreamProperty(const QString &key, const QString &value) override;
    state::Task<void> setVolume(double volume) override;
    void initialize() override;
    void play() override;
    void pause() override;
    void release() override;
    bool released() const override { return m_released; }

    /// Seconds of stream buffered ahead of the picture, as mpv last reported it.
    double bufferedSeconds() const { return m_bufferedSeconds; }

signals:
    /// The buffer held more than its maximum and the picture jumped ahead to the live edge.
    void jumpedToLiveEdge(double bufferedSeconds);

private:
    /// One mpv option, or one entry (key, value) of an mpv key-value list option.
    struct Option
    {
        QByteArray name;
        QString key;
        QString value;
    };
    static std::optional<Option> mpvOption(const QString &key, const QString &value);
    media::MpvStarter::Options startOptions() const;
    void onStarted(std::unique_ptr<media::MpvCore> core, const QString &failure);
    void applyVolume();
    void onPropertyChanged(const QByteArray &name, const QVariant &value);
    void onFrame();
    /// FFmpeg announces each reconnect in its log, the only place it says so.
    void onLogged(const QByteArray &prefix, const QString &text);
    void keepBufferInRange();
    void armWatchdog();
    /// Buffering while mpv waits for its cache, FFmpeg reconnects or the picture has stopped.
    void reportBuffering();
    /// How long the picture may stay away from now on: the rest of the total reconnect time.
    std::chrono::milliseconds untilGiveUp() const;
    void fail(CatalogueText description);
    void update(const std::function<void(LivePlayerValue &)> &change);

    QUrl m_address;
    std::shared_ptr<media::MpvStarter> m_starter;
    LiveWatchdog m_watchdogTimes;
    // From initialize() to the first picture or the failure: the start's opening place.
    std::unique_ptr<media::MpvStarter::Ticket> m_start;
    std::unique_ptr<media::MpvSession> m_session;
    // Shown by views while no session exists yet and after it is gone.
    media::VideoSource m_video;
    QList<Option> m_options;
    Milliseconds m_bufferMaximum{0};
    double m_volume = 1.0;
    bool m_playRequested = false;
    bool m_loaded = false;
    bool m_released = false;
    double m_bufferedSeconds = 0;
    QElapsedTimer m_sinceJump;
    bool m_pausedForCache = false;
    bool m_pictureStopped = false;
    bool m_reconnecting = false;
    /// FFmpeg's reconnects since the last picture (or the opening).
    int m_reconnects = 0;
    std::optional<int> m_reconnectLimit;
    std::optional<std::chrono::milliseconds> m_reconnectTotal;
    /// From the last picture, or from the opening before the first.
    QElapsedTimer m_sinceFrame;
    QTimer m_watchdog;
    QTimer m_pictureWait;
};

/// Makes MpvLivePlayers that share one starter and one release queue.
class MpvLivePlayerFactory final : public LivePlayerFactory
{
public:
    /// Players that may be opening at once, two a core (four at least): few enough that their
    /// openings leave the decoders of the pictures already playing their time, enough that a
    /// large grid fills about as soon as with every opening at once.
    static int openingAtOnce();

    explicit MpvLivePlayerFactory(std::shared_ptr<media::ReleaseQueue> releaseQueue, LiveWatchdog watchdog = {});
    std::shared_ptr<LivePlayer> create(const QUrl &address) override;

private:
    std::shared_ptr<media::MpvStarter> m_starter;
    LiveWatchdog m_watchdog;
};

} // namespace tolvex::live
