#include "core/media/mpv_library.h"

#include <QLibrary>

#include <type_traits>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tolvex::media {

namespace {

/// The libmpv major version whose client API these headers describe.
constexpr int kMpvSoVersion = 2;

#ifdef __GLIBC__
// Blocks from this size up are mapped on their own and given back to the system when freed. A
// player's large blocks (its demuxer's buffers, its decoder's context and picture planes) would
// otherwise, once glibc has raised its threshold to the largest block freed so far, come from the
// arenas of the player threads that made them, which keep what is freed between blocks in use:
// a grid of 144 players held a quarter more resident memory so, with no gain in speed.
constexpr int kMmapThreshold = 128 * 1024;
#endif

} // namespace

const MpvLibrary &MpvLibrary::instance()
{
    // A function-local static: its first caller loads, the others wait for it.
#ifdef Q_OS_MACOS
    // The bundle carries libmpv in Frameworks, beside App, whose run path names that folder.
    static const MpvLibrary library(QStringLiteral("@rpath/mpv"), kMpvSoVersion);
#else
    static const MpvLibrary library(QStringLiteral("mpv"), kMpvSoVersion);
#endif
    return library;
}

MpvLibrary::MpvLibrary(const QString &fileName, int majorVersion)
{
    // QLibrary leaves the library loaded when it goes: players may run until the very end.
    QLibrary library(fileName, majorVersion);
    if (!library.load()) {
        m_error = QStringLiteral("the video player library cannot be loaded: %1").arg(library.errorString());
        return;
    }
    const auto take = [&](const char *name, auto &function) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
        if (!function && m_error.isEmpty())
            m_error = QStringLiteral("the video player library lacks %1").arg(QLatin1String(name));
    };
    MpvFunctions &f = m_functions;
    take("mpv_client_api_version", f.clientApiVersion);
    take("mpv_error_string", f.errorString);
    take("mpv_create", f.create);
    take("mpv_initialize", f.initialize);
    take("mpv_terminate_destroy", f.terminateDestroy);
    take("mpv_set_option", f.setOption);
    take("mpv_set_option_string", f.setOptionString);
    take("mpv_set_property_async", f.setPropertyAsync);
    take("mpv_command_async", f.commandAsync);
    take("mpv_observe_property", f.observeProperty);
    take("mpv_request_log_messages", f.requestLogMessages);
    take("mpv_set_wakeup_callback", f.setWakeupCallback);
    take("mpv_wait_event", f.waitEvent);
    take("mpv_render_context_create", f.renderContextCreate);
    take("mpv_render_context_free", f.renderContextFree);
    take("mpv_render_context_render", f.renderContextRender);
    take("mpv_render_context_set_update_callback", f.renderContextSetUpdateCallback);
    take("mpv_render_context_update", f.renderContextUpdate);
    if (!m_error.isEmpty())
        return;
    // The same major version as the headers, and at least their minor one.
    const unsigned long version = f.clientApiVersion();
    if (version >> 16 != MPV_CLIENT_API_VERSION >> 16 || version < MPV_CLIENT_API_VERSION) {
        m_error
            = QStringLiteral("the video player library has client API %1.%2; %3.%4 or a later %3.x is needed")
                  .arg(version >> 16)
                  .arg(version & 0xffff)
                  .arg(MPV_CLIENT_API_VERSION >> 16)
                  .arg(MPV_CLIENT_API_VERSION & 0xffff);
        return;
    }
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
#endif
    m_loaded = true;
}

} // namespace tolvex::media
