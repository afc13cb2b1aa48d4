#include "core/media/mpv_core.h"

#include "core/media/frame_renderer.h"
#include "core/media/media_logging.h"
#include "core/media/mpv_library.h"
#include "core/media/release_queue.h"

#include <QFile>

#include <vector>

Q_LOGGING_CATEGORY(lcMedia, "tolvex.media")

namespace tolvex::media {

namespace {

// Debian's bundle of the system's trusted certificates; mpv checks none unless told where they are.
const char *const kSystemCertificates = "/etc/ssl/certs/ca-certificates.crt";

// FFmpeg may only open these protocols for a stream and what it nests (playlist segments, key
// exchange of encrypted segments, RTMP's tunnel over HTTP and its encryption): an address or a
// playlist from the network cannot reach local files or other schemes. The live addresses'
// network schemes are here by FFmpeg's names; rtmpe and rtmpte exist only in FFmpeg builds with
// their encryption.
const char *const kNetworkProtocols =
    "http,https,tcp,tls,crypto,rtmp,rtmps,rtmpt,rtmpts,rtmpe,rtmpte,ffrtmphttp,ffrtmpcrypt,srt";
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

} // namespace

std::unique_ptr<MpvCore> MpvCore::create(std::shared_ptr<ReleaseQueue> releaseQueue, std::shared_ptr<VideoFrames> frames)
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
    auto core = std::unique_ptr<MpvCore>(new MpvCore(handle, std::move(releaseQueue), std::move(frames)));
    core->setOption("stream-lavf-o", QList<std::pair<QString, QString>>{});
    core->setOption("demuxer-lavf-o", QList<std::pair<QString, QString>>{});
    return core;
}

MpvCore::MpvCore(mpv_handle *handle, std::shared_ptr<ReleaseQueue> releaseQueue, std::shared_ptr<VideoFrames> frames)
    : m_handle(handle)
    , m_releaseQueue(std::move(releaseQueue))
    , m_frames(std::move(frames))
{
}

MpvCore::~MpvCore()
{
    // A teardown waits its turn behind the others on the release queue (a layout that drops a
    // hundred cells queues a hundred): paused now, the core decodes nothing meanwhile for a
    // picture nobody will see, and leaves the processor to the players that stay.
    if (started()) {
        char yes[] = "yes";
        char *value = yes;
        mpv().setPropertyAsync(m_handle, 0, "pause", MPV_FORMAT_STRING, &value);
    }
    // The job holds the only reference to the renderer: libmpv aborts the process when a core is
    // destroyed while a render context made for it still exists, so no other owner may outlive
    // the reset below (the worker may run the job before this destructor returns).
    m_releaseQueue->post([handle = m_handle, renderer = std::shared_ptr<FrameRenderer>(std::move(m_renderer))]() mutable {
        renderer.reset();
        mpv().terminateDestroy(handle);
    });
}

bool MpvCore::setOption(const char *name, const QString &value)
{
    if (started())
        return false;
    const int status = mpv().setOptionString(m_handle, name, value.toUtf8().constData());
    if (status < 0)
        qCWarning(lcMedia) << "mpv refuses the option" << name << ":" << mpv().errorString(status);
    return status >= 0;
}

bool MpvCore::setOption(const char *name, const QList<std::pair<QString, QString>> &given)
{
    if (started())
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

QString MpvCore::start()
{
    if (started())
        return {};
    mpv().requestLogMessages(m_handle, "warn");
    const int status = mpv().initialize(m_handle);
    if (status < 0)
        return QString::fromUtf8(mpv().errorString(status));
    m_renderer = FrameRenderer::create(m_handle, m_frames);
    if (!m_renderer)
        return QStringLiteral("mpv has no software renderer");
    return {};
}

void MpvCore::setVideoSize(QSize size)
{
    if (m_renderer)
        m_renderer->setVideoSize(size);
}

QString MpvCore::protocolRestriction(const char *listName)
{
    if (!carriesProtocols(listName))
        return {};
    return QStringLiteral("%1=%2").arg(QLatin1String(kProtocolKey), QLatin1String(kNetworkProtocols));
}

} // namespace tolvex::media
