#pragma once

#include <QString>

namespace tolvex::routing {

/// Names one navigator (the root one or a shell branch's); compared by identity.
class NavigatorKey
{
public:
    explicit NavigatorKey(QString debugLabel)
        : m_debugLabel(std::move(debugLabel))
    {
    }
    NavigatorKey(const NavigatorKey &) = delete;
    NavigatorKey &operator=(const NavigatorKey &) = delete;
    const QString &debugLabel() const { return m_debugLabel; }

private:
    QString m_debugLabel;
};

/// The top-level navigator: sign-in, splash, the shell, every dialog and full-screen page.
const NavigatorKey &rootNavigatorKey();
const NavigatorKey &customersNavigatorKey();
const NavigatorKey &dashboardNavigatorKey();
const NavigatorKey &liveNavigatorKey();
const NavigatorKey &replayNavigatorKey();
const NavigatorKey &downloadsNavigatorKey();

} // namespace tolvex::routing
