#pragma once

#include <QObject>
#include <QString>

namespace tolvex {

/// The host's report of a start-up that cannot go on: a person who started the program from the
/// desktop sees no standard error, so the host shows the reason on screen. Registered in the
/// plug-in registry under kStartupFailurePluginName; reached with qobject_cast.
class StartupFailureReporter
{
public:
    virtual ~StartupFailureReporter() = default;
    /// Shows that the application cannot start, with reason (a text from the system or a
    /// library, not translated), and returns once the person has dismissed it.
    virtual void report(const QString &reason) = 0;
};

/// The registry name of the start-up failure plug-in.
inline constexpr char kStartupFailurePluginName[] = "startup_failure";

} // namespace tolvex

#define TOLVEX_STARTUP_FAILURE_IID "org.tolvex.StartupFailureReporter/1.0"
Q_DECLARE_INTERFACE(tolvex::StartupFailureReporter, TOLVEX_STARTUP_FAILURE_IID)
