/*
 * Builds each navigator's key once, on the first call to its function, as a static local, so that
 * later calls return the same object and comparing addresses tells navigators apart.
 */
#include "core/routing/navigator_key.h"

namespace tolvex::routing {

#define TOLVEX_NAVIGATOR_KEY(function, label) \
    const NavigatorKey &function() \
    { \
        static const NavigatorKey key(QStringLiteral(label)); \
        return key; \
    }
TOLVEX_NAVIGATOR_KEY(rootNavigatorKey, "root")
TOLVEX_NAVIGATOR_KEY(customersNavigatorKey, "customers")
TOLVEX_NAVIGATOR_KEY(dashboardNavigatorKey, "dashboard")
TOLVEX_NAVIGATOR_KEY(liveNavigatorKey, "live")
TOLVEX_NAVIGATOR_KEY(replayNavigatorKey, "replay")
TOLVEX_NAVIGATOR_KEY(downloadsNavigatorKey, "downloads")
#undef TOLVEX_NAVIGATOR_KEY

} // namespace tolvex::routing
