/*
 * Plays recordings through an mpv session that is created on first use. The commands go through
 * session(), which configures, starts and observes the core, and they do nothing when it gives
 * null. They do not set the playback state themselves: position, volume and the like change when
 * mpv reports them to onPropertyChanged, while a playback error and dispose() also clear playing
 * and buffering. Property changes and seeks are matched to mpv's later answers by request number.
 */
#include "features/replay/application/mpv_replay_player.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/media/mpv_session.h"
#include "core/media/release_queue.h"
#include "features/replay/application/replay_logging.h"

#include <mpv/client.h>

#include <cmath>
#include <coroutine>

namespace tolvex::replay {

namespace {

// Settings every replay player runs with: the recording is read ahead into the cache, a dead
// server is given up after ten seconds, and the end of a recording stays open (paused) instead
// of unloading it. Paused until a playlist is opened.
constexpr std::pair<const char *, const char *> kReplaySettings[] = {
    {"cache", "yes"},
    {"keep-open", "yes"},
    {"network-timeout", "10"},
    {"pause", "yes"},
};

// Rounds to the nearest millisecond, so 1.2346 s gives 1235. NaN and infinity give 0, because
// llround has no defined result for them.
qint64 millisecondsOf(const QVariant &seconds)
{
    const double value = seconds.toDouble();
    return std::isfinite(value) ? std::llround(value * 1000) : 0;
}

} // namespace

/// co_await PropertyAnswer{player, request}: resumes when mpv has answered request (at once for 0,
/// a change that was never sent). The wait goes with the awaiting frame.
class MpvReplayPlayer::PropertyAnswer
{
public:
    PropertyAnswer(MpvReplayPlayer &player, quint64 request)
        : m_player(player)
        , m_request(request)
    {
    }
    PropertyAnswer(const PropertyAnswer &) = delete;
    PropertyAnswer &operator=(const PropertyAnswer &) = delete;
    // Without this, an answer arriving after the frame is destroyed would resume a dead handle.
    ~PropertyAnswer() { QObject::disconnect(m_connection); }

    bool await_ready() const { return m_request == 0; }
    void await_suspend(std::coroutine_handle<> awaiting)
    {
        m_connection = QObject::connect(&m_player, &MpvReplayPlayer::propertyAnswered, [this, awaiting](quint64 answered) {
            // Every waiter on this player hears each answer and must pick out its own number.
            if (answered != m_request)
                return;
            // Comes before the resume, which may run the coroutine to its end and destroy this
            // object; nothing may touch a member after it.
            QObject::disconnect(m_connection);
            awaiting.resume();
        });
    }
    void await_resume() const {}

private:
    MpvReplayPlayer &m_player;
    quint64 m_request;
    QMetaObject::Connection m_connection;
};

MpvReplayPlayer::MpvReplayPlayer(std::shared_ptr<media::ReleaseQueue> releaseQueue)
    : m_releaseQueue(std::move(releaseQueue))
{
}

MpvReplayPlayer::~MpvReplayPlayer()
{
    dispose();
}

media::MpvSession *MpvReplayPlayer::session()
{
    // An existing session is handed back even with an error set, so that a recording that failed
    // does not stop the next load. Without a session, a standing error or a disposal gives null
    // instead of another attempt.
    if (m_session || m_disposed || !errorText().isEmpty())
        return m_session.get();
    m_session = media::MpvSession::create(m_releaseQueue, m_video.frames());
    if (!m_session) {
        setError(CatalogueText(MessageKey::commonPlayerCannotBeCreated));
        return nullptr;
    }
    // Options go in before initialize(), so that the core already starts paused and with its cache
    // settings.
    for (const auto &[name, value] : kReplaySettings)
        m_session->setOption(name, QString::fromLatin1(value));
    if (const QString failure = m_session->initialize(); !failure.isEmpty()) {
        m_session->release();
        setError(CatalogueText(MessageKey::commonPlayerCannotStart, {{QStringLiteral("error"), failure}}));
        return nullptr;
    }
    connect(m_session.get(), &media::MpvSession::propertyChanged, this, &MpvReplayPlayer::onPropertyChanged);
    connect(m_session.get(), &media::MpvSession::propertySet, this, [this](quint64 request, const QString &error) {
        // A refused change counts as answered too, or a coroutine waiting in setProperty would
        // never go on.
        if (!error.isEmpty())
            qCWarning(lcReplay).noquote() << "mpv refuses a property:" << error;
        emit propertyAnswered(request);
    });
    connect(m_session.get(), &media::MpvSession::fileEnded, this,
            [this](media::MpvSession::EndReason reason, const QString &error) {
                // Other ends, such as a file replaced by the next loadfile, leave the state alone.
                // Reaching the end of a recording is told by eof-reached, since keep-open holds
                // the file.
                if (reason != media::MpvSession::EndReason::Error)
                    return;
                // mpv goes idle without pausing: nothing plays any more.
                setPlaying(false);
                setBuffering(false);
                setError(CatalogueText(
                    MessageKey::replayRecordingCannotBePlayed, {{QStringLiteral("error"), error}}));
            });
    connect(m_session.get(), &media::MpvSession::commandDone, this, [this](quint64 request) {
        if (request == m_untakenSeek)
            m_untakenSeek = 0;
    });
    // A restart that comes while a seek is unanswered belongs to something earlier and is not
    // passed on. If seeks 7 and 8 follow each other quickly, m_untakenSeek is 8: the answer to 7
    // changes nothing, the answer to 8 sets it to 0, and the next restart emits seekRestarted.
    connect(m_session.get(), &media::MpvSession::playbackRestarted, this, [this] {
        if (m_untakenSeek == 0)
            emit seekRestarted();
    });
    // mpv reports the present value of a property once it is observed, so the connections above
    // have to stand first.
    m_session->observe("pause", MPV_FORMAT_FLAG);
    m_session->observe("eof-reached", MPV_FORMAT_FLAG);
    m_session->observe("paused-for-cache", MPV_FORMAT_FLAG);
    m_session->observe("time-pos", MPV_FORMAT_DOUBLE);
    m_session->observe("duration", MPV_FORMAT_DOUBLE);
    m_session->observe("volume", MPV_FORMAT_DOUBLE);
    m_session->observe("demuxer-cache-time", MPV_FORMAT_DOUBLE);
    return m_session.get();
}

// Ends once mpv has answered, without telling the caller whether the change was taken. The texts
// are passed by value so that the coroutine's frame owns them. Without a session the request stays
// 0 and nothing is awaited.
state::Task<void> MpvReplayPlayer::setProperty(QString name, QString value)
{
    media::MpvSession *core = session();
    const quint64 request = core ? core->setProperty(name.toUtf8().constData(), value) : 0;
    // Named: GCC 12 destroys a temporary of an awaited expression twice.
    PropertyAnswer answer(*this, request);
    co_await answer;
}

void MpvReplayPlayer::load(const QUrl &address)
{
    media::MpvSession *core = session();
    if (!core)
        return;
    // The log leaves out user info and query, which can carry credentials; mpv gets the full
    // address.
    qCDebug(lcReplay).noquote() << "opening" << address.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
    core->command({QStringLiteral("loadfile"), address.toString(QUrl::FullyEncoded)});
    // loadfile does not lift a pause, and the core is paused at its start and again at the end of
    // a recording.
    core->setProperty("pause", QStringLiteral("no"));
}

void MpvReplayPlayer::play()
{
    if (media::MpvSession *core = session())
        core->setProperty("pause", QStringLiteral("no"));
}

void MpvReplayPlayer::pause()
{
    if (media::MpvSession *core = session())
        core->setProperty("pause", QStringLiteral("yes"));
}

void MpvReplayPlayer::seek(qint64 positionMs)
{
    // mpv takes seconds: 12345 ms is sent as "12.345". A newer seek overwrites the number of the
    // one before, so only the latest is waited for.
    if (media::MpvSession *core = session())
        m_untakenSeek = core->command({QStringLiteral("seek"), QString::number(double(positionMs) / 1000.0, 'f', 3),
                                       QStringLiteral("absolute")});
}

void MpvReplayPlayer::setVolume(double volume)
{
    // Values outside the range go to its nearer end, so 130 is sent as 100.
    if (media::MpvSession *core = session())
        core->setProperty("volume", QString::number(std::clamp(volume, 0.0, 100.0)));
}

void MpvReplayPlayer::dispose()
{
    if (m_disposed)
        return;
    // Set before the release, so that from here on session() creates no core and a nested
    // dispose() returns at once.
    m_disposed = true;
    if (m_session)
        m_session->release();
    // Set here directly instead of waiting for a report from the released session.
    setPlaying(false);
    setBuffering(false);
}

void MpvReplayPlayer::onPropertyChanged(const QByteArray &name, const QVariant &value)
{
    // A name handled here needs its observe() call in session(). Times arrive in seconds, and
    // demuxer-cache-time is the point in the recording up to which data is cached, not a length.
    if (name == "pause")
        setPlaying(!value.toBool());
    else if (name == "eof-reached")
        setCompleted(value.toBool());
    else if (name == "paused-for-cache")
        setBuffering(value.toBool());
    else if (name == "time-pos")
        setPosition(millisecondsOf(value));
    else if (name == "duration")
        setDuration(millisecondsOf(value));
    else if (name == "volume")
        setReportedVolume(value.toDouble());
    else if (name == "demuxer-cache-time")
        setBuffer(millisecondsOf(value));
}

MpvReplayPlayerFactory::MpvReplayPlayerFactory(std::shared_ptr<media::ReleaseQueue> releaseQueue)
    : m_releaseQueue(std::move(releaseQueue))
{
}

// The players of one factory share its release queue; a new player has no mpv core until its first
// command.
std::shared_ptr<ReplayPlayer> MpvReplayPlayerFactory::create()
{
    return std::make_shared<MpvReplayPlayer>(m_releaseQueue);
}

} // namespace tolvex::replay
