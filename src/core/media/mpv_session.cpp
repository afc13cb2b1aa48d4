#include "core/media/mpv_session.h"

#include "core/media/frame_renderer.h"
#include "core/media/mpv_library.h"
#include "core/media/release_queue.h"

#include <QFile>
#include <QLoggingCategory>

#include <vector>

Q_LOGGING_CATEGORY(lcMedia, "tolvex.media")

namespace tolvex::media {

namespace {

// Debian's bundle of the system's trusted certificates; mpv checks none unless told where they are.
const char *const kSystemCertificates = "/etc/ssl/certs/ca-certificates.crt";

// FFmpeg may only open these protocols for a stream and what it nests (playlist segments, key
// exchange of encrypted segments): an address or a playlist from the network cannot reach
// local files or other schemes.
const char *const kNetworkProtocols = "http,https,tcp,tls,crypto";
const char *const kProtocolKey = "protocol_whitelist";

// The option lists of FFmpeg that carry the restriction: the stream's own opening and the
// demuxer's nested openings.
bool carriesProtocols(const char *name)
{
    return qstrcmp(name, "stream-lavf-o") == 0 || qstrcmp(name, "demuxer-lavf-o") == 0;
}

struct Setting
{
    const char *name;
    const char *value;
};

// What every player runs with: nothing from the user's mpv set-up, no scripts or site
// extractors that would fetch and run code, software decoding only (hardware decoders differ
// per machine and fail in odd ways), certificates checked, and no window, input or terminal of
// mpv's own: the application draws and controls every player.
constexpr Setting kSafeSettings[] = {
    {"config", "no"},
    {"load-scripts", "no"},
    {"ytdl", "no"},
    {"hwdec", "no"},
    {"tls-verify", "yes"},
    {"vo", "libmpv"},
    {"terminal", "no"},
    {"input-default-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"osc", "no"},
    {"osd-level", "0"},
    {"idle", "yes"},
    {"audio-display", "no"},
    {"sub-auto", "no"},
    {"audio-file-auto", "no"},
    {"load-stats-overlay", "no"},
    {"load-osd-console", "no"},
    {"load-auto-profiles", "no"},
};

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
    const MpvLibrary &library = MpvLibrary::instance();
    if (!library.functions()) {
        qCWarning(lcMedia).noquote() << library.errorString();
        return nullptr;
    }
    mpv_handle *handle = mpv().create();
    if (!handle)
        return nullptr;
    for (const Setting &setting : kSafeSettings) {
        if (mpv().setOptionString(handle, setting.name, setting.value) < 0)
            qCWarning(lcMedia) << "mpv refuses the setting" << setting.name;
    }
    if (QFile::exists(QString::fromLatin1(kSystemCertificates)))
        mpv().setOptionString(handle, "tls-ca-file", kSystemCertificates);
    auto session = std::unique_ptr<MpvSession>(new MpvSession(handle, std::move(releaseQueue), std::move(frames)));
    session->setOption("stream-lavf-o", QList<std::pair<QString, QString>>{});
    session->setOption("demuxer-lavf-o", QList<std::pair<QString, QString>>{});
    return session;
}

MpvSession::MpvSession(mpv_handle *handle, std::shared_ptr<ReleaseQueue> releaseQueue,
                       std::shared_ptr<VideoFrames> frames)
    : m_handle(handle)
    , m_releaseQueue(std::move(releaseQueue))
    , m_frames(std::move(frames))
{
}

MpvSession::~MpvSession()
{
    release();
}

bool MpvSession::setOption(const char *name, const QString &value)
{
    if (!m_handle || m_initialized)
        return false;
    const int status = mpv().setOptionString(m_handle, name, value.toUtf8().constData());
    if (status < 0)
        qCWarning(lcMedia) << "mpv refuses the option" << name << ":" << mpv().errorString(status);
    return status >= 0;
}

bool MpvSession::setOption(const char *name, const QList<std::pair<QString, QString>> &given)
{
    if (!m_handle || m_initialized)
        return false;
    QList<std::pair<QString, QString>> entries = given;
    if (carriesProtocols(name)) {
        entries.removeIf([](const auto &entry) { return entry.first == QLatin1String(kProtocolKey); });
        entries.append({QString::fromLatin1(kProtocolKey), QString::fromLatin1(kNetworkProtocols)});
    }
    std::vector<QByteArray> keys;
    std::vector<QByteArray> texts;
    keys.reserve(std::size_t(entries.size()));
    texts.reserve(std::size_t(entries.size()));
    std::vector<mpv_node> values(std::size_t(entries.size()));
    std::vector<char *> names(std::size_t(entries.size()));
    for (std::size_t i = 0; i < std::size_t(entries.size()); ++i) {
        keys.push_back(entries[qsizetype(i)].first.toUtf8());
        texts.push_back(entries[qsizetype(i)].second.toUtf8());
        names[i] = keys.back().data();
        values[i].format = MPV_FORMAT_STRING;
        values[i].u.string = texts.back().data();
    }
    mpv_node_list list{int(entries.size()), values.data(), names.data()};
    mpv_node map{};
    map.format = MPV_FORMAT_NODE_MAP;
    map.u.list = &list;
    const int status = mpv().setOption(m_handle, name, MPV_FORMAT_NODE, &map);
    if (status < 0)
        qCWarning(lcMedia) << "mpv refuses the option" << name << ":" << mpv().errorString(status);
    return status >= 0;
}

QString MpvSession::initialize()
{
    if (!m_handle)
        return QStringLiteral("the player is released");
    if (m_initialized)
        return {};
    mpv().requestLogMessages(m_handle, "warn");
    const int status = mpv().initialize(m_handle);
    if (status < 0)
        return QString::fromUtf8(mpv().errorString(status));
    m_renderer = FrameRenderer::create(m_handle, m_frames);
    if (!m_renderer)
        return QStringLiteral("mpv has no software renderer");
    m_initialized = true;
    observe("dwidth", MPV_FORMAT_INT64);
    observe("dheight", MPV_FORMAT_INT64);
    mpv().setWakeupCallback(m_handle, &MpvSession::onWakeup, this);
    return {};
}

quint64 MpvSession::setProperty(const char *name, const QString &value)
{
    if (!m_initialized || !m_handle)
        return 0;
    const quint64 request = ++m_lastRequest;
    QByteArray text = value.toUtf8();
    char *data = text.data();
    mpv().setPropertyAsync(m_handle, request, name, MPV_FORMAT_STRING, &data);
    if (carriesProtocols(name)) {
        // Setting a list replaces it whole; "append" replaces an entry of the same key and takes
        // the value as it is, commas included.
        command({QStringLiteral("change-list"), QString::fromLatin1(name), QStringLiteral("append"),
                 QStringLiteral("%1=%2").arg(QLatin1String(kProtocolKey), QLatin1String(kNetworkProtocols))});
    }
    return request;
}

quint64 MpvSession::command(const QStringList &arguments)
{
    if (!m_initialized || !m_handle)
        return 0;
    std::vector<QByteArray> texts;
    texts.reserve(std::size_t(arguments.size()));
    std::vector<const char *> argv;
    for (const QString &argument : arguments) {
        texts.push_back(argument.toUtf8());
        argv.push_back(texts.back().constData());
    }
    argv.push_back(nullptr);
    const quint64 request = ++m_lastRequest;
    mpv().commandAsync(m_handle, request, argv.data());
    return request;
}

void MpvSession::observe(const char *name, int mpvFormat)
{
    if (m_initialized && m_handle)
        mpv().observeProperty(m_handle, 0, name, mpv_format(mpvFormat));
}

void MpvSession::release()
{
    if (!m_handle)
        return;
    // mpv holds its lock while it calls back: after this no wake-up reaches this object.
    mpv().setWakeupCallback(m_handle, nullptr, nullptr);
    mpv_handle *handle = std::exchange(m_handle, nullptr);
    // The job holds the only reference to the renderer: libmpv aborts the process when a core is
    // destroyed while a render context made for it still exists, so no other owner may outlive
    // the reset below (the worker may run the job before this function returns).
    m_releaseQueue->post([handle, renderer = std::shared_ptr<FrameRenderer>(std::move(m_renderer))]() mutable {
        renderer.reset();
        mpv().terminateDestroy(handle);
    });
}

void MpvSession::onWakeup(void *self)
{
    // One of mpv's threads: hand over to the UI thread, where events are read.
    auto *session = static_cast<MpvSession *>(self);
    if (session->m_readPending.exchange(true))
        return;
    QMetaObject::invokeMethod(session, &MpvSession::readEvents, Qt::QueuedConnection);
}

void MpvSession::readEvents()
{
    m_readPending = false;
    while (m_handle) {
        const mpv_event *event = mpv().waitEvent(m_handle, 0);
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
            if (m_renderer)
                m_renderer->setVideoSize(m_videoSize);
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
    case MPV_EVENT_SHUTDOWN:
        release();
        return;
    default:
        return;
    }
}

} // namespace tolvex::media
