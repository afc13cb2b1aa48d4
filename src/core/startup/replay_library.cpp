#include "core/startup/replay_library.h"

#include <mpv/client.h>

#include <clocale>

namespace tolvex::startup {

QString initializeReplayPlayerLibrary()
{
    // libmpv refuses to create players unless numbers are formatted the C way, and the Qt
    // application object has switched the process to the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle *player = mpv_create();
    if (!player)
        return QStringLiteral("the replay player library cannot create a player");
    mpv_set_option_string(player, "config", "no");
    const int status = mpv_initialize(player);
    mpv_terminate_destroy(player);
    if (status < 0)
        return QStringLiteral("the replay player library failed to start: %1")
            .arg(QString::fromUtf8(mpv_error_string(status)));
    return {};
}

} // namespace tolvex::startup
