/*
 * Carries requests from the UI thread to an mpv core and turns the core's events into Qt signals.
 * A wake-up on one of mpv's threads queues a read on the session's own thread, which drains mpv's
 * event queue and emits a signal for the events it handles. Options go in before the core starts;
 * property changes, commands and observations are ignored until it runs. Releasing drops the core,
 * and from then on its absence turns every request away.
 */
#include "core/media/mpv_session.h"

#include "core/media/media_logging.h"
#include "core/media/mpv_library.h"

#include <vector>

namespace tolvex::media {

namespace {

// The format says what type data points to. An empty variant stands for a property without a value
// at the moment or for a format not listed here.
QVariant valueOf(const mpv_event_property &property)
{
    if (!property.data)
        return {};
    switch (property.format) {
    case MPV_FORMAT_FLAG:
        return bool(*static_cast<int *>(property.data));
    case MPV_FORMAT_INT64:
        return qint64(*static_cast<int64_t *>(property.data));
    case MPV_FORMAT_DOUBLE:
        return *static_cast<double *>(property.data);
    case MPV_FORMAT_STRING:
        return QString::fromUtf8(*static_cast<char **>(property.data));
    default:
        return {};
    }
}

// A reason that matches no case also comes out as Redirect.
MpvSession::EndReason endReasonOf(mpv_end_file_reason reason)
{
    switch (reason) {
    case MPV_END_FILE_REASON_EOF:
        return MpvSession::EndReason::Eof;
    case MPV_END_FILE_REASON_STOP:
        return MpvSession::EndReason::Stop;
    case MPV_END_FILE_REASON_QUIT:
        return MpvSession::EndReason::Quit;
    case MPV_END_FILE_REASON_ERROR:
        return MpvSession::EndReason::Error;
    case MPV_END_FILE_REASON_REDIRECT:
        break;
    }
    return MpvSession::EndReason::Redirect;
}

} // namespace

std::unique_ptr<MpvSession> MpvSession::create(std::shared_ptr<ReleaseQueue> releaseQueue,
                                               std::shared_ptr<VideoFrames> frames)
{
    std::unique_ptr<MpvCore> core = MpvCore::create(std::move(releaseQueue), std::move(frames));
    if (!core)
        return nullptr;
    return std::make_unique<MpvSession>(std::move(core));
}

// The core must not be null: it is dereferenced at once.
MpvSession::MpvSession(std::unique_ptr<MpvCore> core)
    : m_core(std::move(core))
{
    if (m_core->started())
        takeStartedCore();
}

MpvSession::~MpvSession()
{
    // The wake-up callback holds a raw pointer to this session, so it has to be cleared before the
    // members go.
    release();
}

bool MpvSession::setOption(const char *name, const QString &value)
{
    return m_core && !m_initialized && m_core->setOption(name, value);
}

bool MpvSession::setOption(const char *name, const QList<std::pair<QString, QString>> &entries)
{
    return m_core && !m_initialized && m_core->setOption(name, entries);
}

QString MpvSession::initialize()
{
    if (!m_core)
        return QStringLiteral("the player is released");
    if (m_initialized)
        return {};
    // After a failure m_initialized stays false, so property changes and commands keep returning
    // 0.
    if (const QString failure = m_core->start(); !failure.isEmpty())
        return failure;
    takeStartedCore();
    return {};
}

void MpvSession::takeStartedCore()
{
    // Set before the calls below, since observe() does nothing while it is false.
    m_initialized = true;
    observe("dwidth", MPV_FORMAT_INT64);
    observe("dheight", MPV_FORMAT_INT64);
    mpv().setWakeupCallback(m_core->handle(), &MpvSession::onWakeup, this);
    // What a core started elsewhere logged meanwhile waits in its queue without a wake-up.
    onWakeup(this);
}

quint64 MpvSession::setProperty(const char *name, const QString &value)
{
    if (!m_initialized || !m_core)
        return 0;
    // Counted up before use, so the first number is 1 and 0 stays free for "not sent". Commands
    // share the counter: if an option list is set as request 5, the appended restriction goes out
    // as 6, and commandDone reports a 6 that the caller was never given.
    const quint64 request = ++m_lastRequest;
    QByteArray text = value.toUtf8();
    char *data = text.data();
    mpv().setPropertyAsync(m_core->handle(), request, name, MPV_FORMAT_STRING, &data);
    if (const QString restriction = MpvCore::protocolRestriction(name); !restriction.isEmpty()) {
        // Setting a list replaces it whole; "append" replaces an entry of the same key and takes
        // the value as it is, commas included.
        command({QStringLiteral("change-list"), QString::fromLatin1(name), QStringLiteral("append"), restriction});
    }
    return request;
}

quint64 MpvSession::command(const QStringList &arguments)
{
    if (!m_initialized || !m_core)
        return 0;
    // Owns the UTF-8 bytes that argv points into, so it must live until the call below returns.
    std::vector<QByteArray> texts;
    texts.reserve(std::size_t(arguments.size()));
    std::vector<const char *> argv;
    for (const QString &argument : arguments) {
        texts.push_back(argument.toUtf8());
        argv.push_back(texts.back().constData());
    }
    // mpv takes no count; it reads the arguments up to this null.
    argv.push_back(nullptr);
    const quint64 request = ++m_lastRequest;
    mpv().commandAsync(m_core->handle(), request, argv.data());
    return request;
}

void MpvSession::observe(const char *name, int mpvFormat)
{
    if (m_initialized && m_core)
        mpv().observeProperty(m_core->handle(), 0, name, mpv_format(mpvFormat));
}

void MpvSession::release()
{
    if (!m_core)
        return;
    // mpv holds its lock while it calls back: after this no wake-up reaches this object.
    mpv().setWakeupCallback(m_core->handle(), nullptr, nullptr);
    // m_initialized stays true from here on, which is why requests test m_core as well.
    m_core.reset();
}

void MpvSession::onWakeup(void *self)
{
    // One of mpv's threads: hand over to the UI thread, where events are read.
    auto *session = static_cast<MpvSession *>(self);
    // Only the wake-up that finds the flag clear queues a read: three in a row before the UI
    // thread gets to it cost one call.
    if (session->m_readPending.exchange(true))
        return;
    QMetaObject::invokeMethod(session, &MpvSession::readEvents, Qt::QueuedConnection);
}

void MpvSession::readEvents()
{
    // Cleared before the queue is drained: an event arriving during the loop then queues another
    // read, which at worst finds nothing. Cleared afterwards, a wake-up between the last look and
    // the clearing would be lost.
    m_readPending = false;
    // Tested again for each event, because a slot called from dispatch(), or a shutdown event, may
    // have released the core.
    while (m_core) {
        // A timeout of 0 returns at once instead of blocking the UI thread. The event stays valid
        // only until the next call.
        const mpv_event *event = mpv().waitEvent(m_core->handle(), 0);
        if (event->event_id == MPV_EVENT_NONE)
            return;
        dispatch(*event);
    }
}

void MpvSession::dispatch(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto &property = *static_cast<const mpv_event_property *>(event.data);
        const QByteArray name(property.name);
        const QVariant value = valueOf(property);
        if (name == "dwidth" || name == "dheight") {
            const int extent = value.toInt();
            if (name == "dwidth")
                m_videoSize.setWidth(extent);
            else
                m_videoSize.setHeight(extent);
            // Width and height come as separate events, so a change from 1280x720 to 1920x1080 may
            // pass through 1920x720. This runs before the signal below, whose slots may release
            // the core.
            m_core->setVideoSize(m_videoSize);
        }
        emit propertyChanged(name, value);
        return;
    }
    case MPV_EVENT_SET_PROPERTY_REPLY:
        if (event.reply_userdata != 0)
            emit propertySet(event.reply_userdata, event.error < 0 ? QString::fromUtf8(mpv().errorString(event.error))
                                                                   : QString());
        return;
    case MPV_EVENT_COMMAND_REPLY:
        if (event.reply_userdata != 0)
            emit commandDone(event.reply_userdata);
        return;
    case MPV_EVENT_FILE_LOADED:
        emit fileLoaded();
        return;
    case MPV_EVENT_PLAYBACK_RESTART:
        emit playbackRestarted();
        return;
    case MPV_EVENT_END_FILE: {
        // The error code has a meaning only when the reason is an error, so other endings carry an
        // empty text.
        const auto &end = *static_cast<const mpv_event_end_file *>(event.data);
        const QString text = end.reason == MPV_END_FILE_REASON_ERROR ? QString::fromUtf8(mpv().errorString(end.error))
                                                                     : QString();
        emit fileEnded(endReasonOf(end.reason), text);
        return;
    }
    case MPV_EVENT_LOG_MESSAGE: {
        const auto &message = *static_cast<const mpv_event_log_message *>(event.data);
        const QString text = QString::fromUtf8(message.text).trimmed();
        qCDebug(lcMedia).noquote() << message.prefix << ":" << text;
        emit logged(QByteArray(message.prefix), text);
        return;
    }
    // The core is quitting by itself; releasing it here also ends the loop in readEvents().
    case MPV_EVENT_SHUTDOWN:
        release();
        return;
    default:
        return;
    }
}

} // namespace tolvex::media
