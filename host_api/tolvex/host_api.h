#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QQuickView;

namespace tolvex {

/// The native plug-ins that the host program registered, by name.
///
/// The host owns the plug-ins; the App library looks them up through this interface and casts
/// them to the plug-in interfaces it knows (qobject_cast with Q_DECLARE_INTERFACE).
class PluginRegistry
{
public:
    virtual ~PluginRegistry() = default;
    /// The plug-in registered under name, or null when there is none.
    virtual QObject *plugin(const QString &name) const = 0;
    /// Every registered name, in registration order.
    virtual QStringList names() const = 0;
};

/// Signature of the App library's one exported entry function. It is called once, on the UI
/// thread, with the host's hidden main window and its plug-in registry, after the application
/// object exists and before the event loop runs. It answers kAppEntryContinue when start-up may
/// go on, kAppEntryExitSuccess when the host is to end at once with exit status 0 (a second
/// launch handed over to the running instance), or an exit status from 1 to 255 to end with.
/// Start-up goes on in the event loop after kAppEntryContinue; a failure found there ends the
/// event loop with its exit status (QCoreApplication::exit).
using AppEntryFunction = int (*)(QQuickView *window, PluginRegistry *registry);

/// Entry answer: run the event loop.
inline constexpr int kAppEntryContinue = 0;
/// Entry answer: end now with exit status 0.
inline constexpr int kAppEntryExitSuccess = -1;

/// The exit status the host ends with for an entry answer other than kAppEntryContinue.
constexpr int exitStatusOfEntryAnswer(int answer)
{
    return answer == kAppEntryExitSuccess ? 0 : answer;
}

/// The exported name of the entry function.
inline constexpr char kAppEntrySymbol[] = "tolvexAppMain";

/// The App library's base name; the host looks for it beside its own executable.
inline constexpr char kAppLibraryName[] = "App";

} // namespace tolvex
