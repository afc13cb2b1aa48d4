#include "features/live/application/mpv_live_player.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/media/mpv_session.h"

#include <QLoggingCategory>
#include <QMap>
#include <QRegularExpression>
#include <QThread>

#include <mpv/client.h>

#include <algorithm>
#include <mutex>

Q_LOGGING_CATEGORY(lcLivePlayer, "tolvex.live")

namespace tolvex::live {

namespace {

// Settings every live player runs with. A live stream is read as it comes: the cache may be
// jumped through (the buffer range does that), and little of what was already shown is kept:
// no more than the back bound, which mpv would otherwise stretch by whatever of the forward
// bound is unused, near the live edge nearly all of it (2 MiB of shown stream per player).
// Ahead of the picture the cache holds what a server may send at once after a reconnect (FFmpeg
// waits up to 7 s before its next try) on top of the buffer range's second, so that the jump to
// the live edge finds it there, and no more: mpv's own bounds are minutes of video, which a
// paused player went on reading and a grid of 144 players held. Nor does a player decode a
// picture ahead to time its frame drops: it takes the stream's frame rate for that, which holds
// one decoded picture less for each.
constexpr std::pair<const char *, const char *> kLiveSettings[] = {
    {"cache", "yes"},
    {"cache-secs", "8"},
    {"force-seekable", "yes"},
    {"demuxer-seekable-cache", "yes"},
    {"demuxer-max-back-bytes", "128KiB"},
    {"demuxer-donate-buffer", "no"},
    {"demuxer-max-bytes", "2MiB"},
    {"network-timeout", "10"},
    {"video-latency-hacks", "yes"},
};

// FFmpeg's options for opening every live stream, beside those the stream properties give. Its
// probe would read 20 pictures of the stream, paced by the camera (0.8 s at 25 a second), only to
// guess a frame rate that the FLV header gives: each cell of a new layout waited that long for its
// first picture, and held one of the few opening places meanwhile.
const std::pair<QString, QString> kLiveFormatOptions[] = {
    {QStringLiteral("fpsprobesize"), QStringLiteral("0")},
};

} // namespace

std::optional<MpvLivePlayer::Option> MpvLivePlayer::mpvOption(const QString &key, const QString &value)
{
    static const QString format = QStringLiteral("avformat.");
    static const QString io = QStringLiteral("avio.");
    if (key.startsWith(format)) {
        const QString name = key.mid(format.size());
        if (name == QLatin1String("avioflags") && value == QLatin1String("direct")) {
            // Unbuffered reads break opening HTTP-FLV in this libavformat (the probe fails).
            static std::once_flag logged;
            std::call_once(logged, [] { qCInfo(lcLivePlayer) << "avioflags=direct left out: it breaks opening HTTP-FLV"; });
            return std::nullopt;
        }
        return Option{QByteArrayLiteral("demuxer-lavf-o"), name, value};
    }
    if (key.startsWith(io))
        return Option{QByteArrayLiteral("stream-lavf-o"), key.mid(io.size()), value};
    if (key == QLatin1String("video.decoder")) {
        if (value.startsWith(QLatin1String("threads=")))
            return Option{QByteArrayLiteral("vd-lavc-threads"), {}, value.mid(8)};
        const qsizetype equals = value.indexOf(QLatin1Char('='));
        return Option{QByteArrayLiteral("vd-lavc-o"), value.left(equals), value.mid(equals + 1)};
    }
    qCWarning(lcLivePlayer) << "unknown stream property" << key;
    return std::nullopt;
}

MpvLivePlayer::MpvLivePlayer(QUrl address, std::shared_ptr<media::MpvStarter> starter, LiveWatchdog watchdog)
    : m_address(std::move(address))
    , m_starter(std::move(starter))
    , m_watchdogTimes(watchdog)
{
    m_watchdog.setSingleShot(true);
    connect(&m_watchdog, &QTimer::timeout, this, [this] {
        fail(CatalogueText(value().initialized ? MessageKey::liveStreamPictureStopped
                                               : MessageKey::liveStreamSendsNoPicture));
    });
    m_pictureWait.setSingleShot(true);
    connect(&m_pictureWait, &QTimer::timeout, this, [this] {
        m_pictureStopped = true;
        reportBuffering();
    });
    connect(&m_video, &media::VideoSource::frameArrived, this, &MpvLivePlayer::onFrame);
}

MpvLivePlayer::~MpvLivePlayer()
{
    release();
}

void MpvLivePlayer::setBufferRange(Milliseconds minimum, Milliseconds maximum)
{
    m_bufferMaximum = maximum;
    // Playback resumes after a stall once the minimum is there again.
    m_options.append({QByteArrayLiteral("cache-pause-wait"), {}, QString::number(double(minimum.count()) / 1000.0)});
}

void MpvLivePlayer::setStreamProperty(const QString &key, const QString &value)
{
    // FFmpeg 5.1 knows neither option (it would warn and ignore it): the watchdog holds to them.
    if (key == QLatin1String("avio.reconnect_max_retries")) {
        m_reconnectLimit = value.toInt();
        return;
    }
    if (key == QLatin1String("avio.reconnect_delay_total_max")) {
        m_reconnectTotal = std::chrono::seconds(value.toInt());
        return;
    }
    if (auto option = mpvOption(key, value))
        m_options.append(std::move(*option));
}

state::Task<void> MpvLivePlayer::setVolume(double volume)
{
    m_volume = std::clamp(volume, 0.0, 1.0);
    applyVolume();
    co_return;
}

void MpvLivePlayer::applyVolume()
{
    update([this](LivePlayerValue &value) { value.volume = m_volume; });
    if (!m_session || !m_session->initialized())
        return;
    // Muted, no audio is decoded or sent to an output at all.
    m_session->setProperty("aid", m_volume > 0 ? QStringLiteral("auto") : QStringLiteral("no"));
    m_session->setProperty("volume", QString::number(m_volume * 100));
}

void MpvLivePlayer::initialize()
{
    if (m_released || m_start || m_session)
        return;
    m_start = m_starter->start(m_video.frames(), startOptions(),
        [this](std::unique_ptr<media::MpvCore> core, const QString &failure) { onStarted(std::move(core), failure); });
}

media::MpvStarter::Options MpvLivePlayer::startOptions() const
{
    media::MpvStarter::Options options;
    for (const auto &[name, value] : kLiveSettings)
        options.plain.append({QByteArray(name), QString::fromLatin1(value)});
    // Key-value lists go to mpv whole; plain options one by one, in the order they were given.
    QMap<QByteArray, QList<std::pair<QString, QString>>> lists;
    for (const auto &entry : kLiveFormatOptions)
        lists[QByteArrayLiteral("demuxer-lavf-o")].append(entry);
    for (const Option &option : std::as_const(m_options)) {
        if (option.key.isEmpty())
            options.plain.append({option.name, option.value});
        else
            lists[option.name].append({option.key, option.value});
    }
    for (auto it = lists.cbegin(); it != lists.cend(); ++it)
        options.lists.append({it.key(), it.value()});
    options.plain.append({QByteArrayLiteral("aid"), m_volume > 0 ? QStringLiteral("auto") : QStringLiteral("no")});
    options.plain.append({QByteArrayLiteral("volume"), QString::number(m_volume * 100)});
    options.plain.append({QByteArrayLiteral("pause"), m_playRequested ? QStringLiteral("no") : QStringLiteral("yes")});
    return options;
}

void MpvLivePlayer::onStarted(std::unique_ptr<media::MpvCore> core, const QString &failure)
{
    if (!core) {
        return fail(failure.isEmpty()
                ? CatalogueText(MessageKey::commonPlayerCannotBeCreated)
                : CatalogueText(MessageKey::commonPlayerCannotStart, {{QStringLiteral("error"), failure}}));
    }
    m_session = std::make_unique<media::MpvSession>(std::move(core));
    connect(m_session.get(), &media::MpvSession::propertyChanged, this, &MpvLivePlayer::onPropertyChanged);
    connect(m_session.get(), &media::MpvSession::logged, this, &MpvLivePlayer::onLogged);
    connect(m_session.get(), &media::MpvSession::fileLoaded, this, [this] { m_loaded = true; });
    connect(m_session.get(), &media::MpvSession::fileEnded, this,
        [this](media::MpvSession::EndReason reason, const QString &error) {
            if (reason == media::MpvSession::EndReason::Error)
                fail(CatalogueText(MessageKey::liveStreamCannotBeOpened, {{QStringLiteral("error"), error}}));
            else if (reason == media::MpvSession::EndReason::Eof)
                fail(CatalogueText(MessageKey::liveStreamEnded));
        });
    m_session->observe("pause", MPV_FORMAT_FLAG);
    m_session->observe("paused-for-cache", MPV_FORMAT_FLAG);
    m_session->observe("demuxer-cache-duration", MPV_FORMAT_DOUBLE);
    // Played, paused or muted while the core was being made.
    m_session->setProperty("pause", m_playRequested ? QStringLiteral("no") : QStringLiteral("yes"));
    applyVolume();
    m_session->command({QStringLiteral("loadfile"), m_address.toString(QUrl::FullyEncoded)});
    m_sinceFrame.start();
    if (m_reconnectTotal)
        m_watchdog.start(*m_reconnectTotal);
    m_pictureWait.start(m_watchdogTimes.firstFrame);
}

void MpvLivePlayer::play()
{
    m_playRequested = true;
    if (m_session)
        m_session->setProperty("pause", QStringLiteral("no"));
    armWatchdog();
}

void MpvLivePlayer::pause()
{
    m_playRequested = false;
    if (m_session)
        m_session->setProperty("pause", QStringLiteral("yes"));
    armWatchdog();
}

void MpvLivePlayer::release()
{
    if (m_released)
        return;
    m_released = true;
    m_start.reset();
    m_watchdog.stop();
    m_pictureWait.stop();
    if (m_session)
        m_session->release();
    update([](LivePlayerValue &value) { value.playing = false; });
}

void MpvLivePlayer::onPropertyChanged(const QByteArray &name, const QVariant &value)
{
    if (name == "pause") {
        update([&](LivePlayerValue &state) { state.playing = !value.toBool(); });
    } else if (name == "paused-for-cache") {
        m_pausedForCache = value.toBool();
        reportBuffering();
    } else if (name == "demuxer-cache-duration") {
        m_bufferedSeconds = value.toDouble();
        keepBufferInRange();
    }
}

void MpvLivePlayer::onFrame()
{
    if (m_released)
        return;
    // Opened: the next player waiting for its start may open.
    m_start.reset();
    m_pictureStopped = false;
    m_reconnecting = false;
    m_reconnects = 0;
    m_sinceFrame.start();
    update([this](LivePlayerValue &value) {
        value.initialized = true;
        value.buffering = m_pausedForCache;
    });
    armWatchdog();
}

void MpvLivePlayer::onLogged(const QByteArray &prefix, const QString &text)
{
    static const QRegularExpression reconnect(QStringLiteral("Will reconnect at \\d+ in (\\d+) second"));
    if (!prefix.startsWith("ffmpeg") || m_released || value().hasError() || !m_playRequested)
        return;
    const QRegularExpressionMatch match = reconnect.match(text);
    if (!match.hasMatch())
        return;
    if (m_reconnectLimit && ++m_reconnects > *m_reconnectLimit)
        return fail(CatalogueText(
            MessageKey::liveStreamNotBack, {{QStringLiteral("count"), QString::number(*m_reconnectLimit)}}));
    m_reconnecting = true;
    reportBuffering();
    // Before the first picture, the wait for it goes on to the end of the total reconnect time.
    if (!value().initialized)
        return;
    // The reconnect gets its delay and the time to show a picture again, never less than the wait
    // already running, and never past the longest a picture may stay frozen.
    using std::chrono::milliseconds;
    const milliseconds reconnectWait = std::chrono::seconds(match.captured(1).toInt()) + m_watchdogTimes.stall;
    const milliseconds running = m_watchdog.remainingTimeAsDuration();
    m_watchdog.start(std::max(milliseconds(0), std::min(std::max(running, reconnectWait), untilGiveUp())));
}

std::chrono::milliseconds MpvLivePlayer::untilGiveUp() const
{
    using std::chrono::milliseconds;
    return m_reconnectTotal ? *m_reconnectTotal - milliseconds(m_sinceFrame.elapsed()) : milliseconds::max();
}

void MpvLivePlayer::keepBufferInRange()
{
    // mpv keeps everything it has read; a live stream that came in a burst (a server's backlog
    // at connect, a network hiccup) would stay that far behind for good.
    constexpr double kJumpLead = 0.2;
    constexpr qint64 kSettleMs = 1500;
    const double maximum = double(m_bufferMaximum.count()) / 1000.0;
    if (maximum <= 0 || m_bufferedSeconds <= maximum || !m_playRequested || !value().initialized)
        return;
    if (m_sinceJump.isValid() && m_sinceJump.elapsed() < kSettleMs)
        return;
    m_sinceJump.start();
    emit jumpedToLiveEdge(m_bufferedSeconds);
    m_session->command({QStringLiteral("seek"), QString::number(m_bufferedSeconds - kJumpLead),
        QStringLiteral("relative+exact")});
}

void MpvLivePlayer::armWatchdog()
{
    if (m_released || value().hasError() || !m_session)
        return;
    if (!value().initialized)
        return; // the first-frame wait started at initialize() goes on
    if (m_playRequested) {
        m_watchdog.start(m_watchdogTimes.stall);
        m_pictureWait.start(m_watchdogTimes.quiet);
    } else {
        // A paused picture stands still on purpose.
        m_watchdog.stop();
        m_pictureWait.stop();
        m_pictureStopped = false;
        m_reconnecting = false;
        reportBuffering();
    }
}

void MpvLivePlayer::reportBuffering()
{
    update([this](LivePlayerValue &value) { value.buffering = m_pausedForCache || m_pictureStopped || m_reconnecting; });
}

void MpvLivePlayer::fail(CatalogueText description)
{
    if (value().hasError())
        return;
    qCInfo(lcLivePlayer).noquote() << m_address.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)
                                   << ":" << description.english();
    m_start.reset();
    m_watchdog.stop();
    m_pictureWait.stop();
    // A failed stream is given up: its connection and decoder stop now, the last picture stays.
    if (m_session)
        m_session->release();
    update([&](LivePlayerValue &value) {
        value.error = description;
        value.playing = false;
        value.buffering = false;
    });
}

void MpvLivePlayer::update(const std::function<void(LivePlayerValue &)> &change)
{
    LivePlayerValue next = value();
    change(next);
    setValue(std::move(next));
}

int MpvLivePlayerFactory::openingAtOnce()
{
    return std::max(4, 2 * QThread::idealThreadCount());
}

MpvLivePlayerFactory::MpvLivePlayerFactory(std::shared_ptr<media::ReleaseQueue> releaseQueue, LiveWatchdog watchdog)
    : m_starter(std::make_shared<media::MpvStarter>(std::move(releaseQueue), openingAtOnce()))
    , m_watchdog(watchdog)
{
}

std::shared_ptr<LivePlayer> MpvLivePlayerFactory::create(const QUrl &address)
{
    return std::make_shared<MpvLivePlayer>(address, m_starter, m_watchdog);
}

} // namespace tolvex::live
