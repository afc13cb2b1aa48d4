#pragma once

#include <mpv/client.h>
#include <mpv/render.h>

#include <QString>

namespace tolvex::media {

/// The libmpv functions the players call. libmpv is loaded at run time, not linked: it maps a
/// few hundred shared libraries, which would otherwise all load before the first frame.
struct MpvFunctions
{
    decltype(&::mpv_client_api_version) clientApiVersion;
    decltype(&::mpv_error_string) errorString;
    decltype(&::mpv_create) create;
    decltype(&::mpv_initialize) initialize;
    decltype(&::mpv_terminate_destroy) terminateDestroy;
    decltype(&::mpv_set_option) setOption;
    decltype(&::mpv_set_option_string) setOptionString;
    decltype(&::mpv_set_property_async) setPropertyAsync;
    decltype(&::mpv_command_async) commandAsync;
    decltype(&::mpv_observe_property) observeProperty;
    decltype(&::mpv_request_log_messages) requestLogMessages;
    decltype(&::mpv_set_wakeup_callback) setWakeupCallback;
    decltype(&::mpv_wait_event) waitEvent;
    decltype(&::mpv_render_context_create) renderContextCreate;
    decltype(&::mpv_render_context_free) renderContextFree;
    decltype(&::mpv_render_context_render) renderContextRender;
    decltype(&::mpv_render_context_set_update_callback) renderContextSetUpdateCallback;
    decltype(&::mpv_render_context_update) renderContextUpdate;
};

/// libmpv loaded at run time, with its functions resolved.
class MpvLibrary
{
public:
    /// The process's library, "mpv" of major version 2, loaded by the first call on whichever
    /// thread makes it; calls made meanwhile on other threads wait for that load, and every call
    /// answers the same.
    static const MpvLibrary &instance();

    /// Loads fileName of majorVersion (for instance() and for tests).
    MpvLibrary(const QString &fileName, int majorVersion);
    MpvLibrary(const MpvLibrary &) = delete;
    MpvLibrary &operator=(const MpvLibrary &) = delete;

    /// The functions, or null when the library is missing, has another client API or lacks a
    /// function; errorString() then says which.
    const MpvFunctions *functions() const { return m_loaded ? &m_functions : nullptr; }
    const QString &errorString() const { return m_error; }

private:
    MpvFunctions m_functions {};
    bool m_loaded = false;
    QString m_error;
};

/// The loaded functions; only for code that holds a player core or render context, which exist
/// only once the library has loaded.
inline const MpvFunctions &mpv()
{
    return *MpvLibrary::instance().functions();
}

} // namespace tolvex::media
