/*
 * Predicts from the user id, environment and command line whether WebEngine would refuse to start,
 * without starting it.
 */
#include "core/widgets/map/web_engine_sandbox.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

#include <unistd.h>

namespace tolvex::map {

bool webEngineRefusesToStart(
    unsigned effectiveUserId, const QStringList &environment, const QStringList &arguments)
{
#ifdef Q_OS_LINUX
    if (effectiveUserId != 0)
        return false;
    const QString noSandbox = QStringLiteral("--no-sandbox");
    QStringList switches = arguments;
    for (const QString &entry : environment) {
        // Only the name is matched, so any value after the equals sign counts.
        if (entry.startsWith(QLatin1String("QTWEBENGINE_DISABLE_SANDBOX=")))
            return false;
        // Everything after the first "=" is split at spaces, so "--no-sandbox --a=b" adds two
        // switches, the second with its own "=" intact.
        if (entry.startsWith(QLatin1String("QTWEBENGINE_CHROMIUM_FLAGS=")))
            switches += entry.section(u'=', 1).split(u' ', Qt::SkipEmptyParts);
    }
    return !switches.contains(noSandbox);
#else
    Q_UNUSED(effectiveUserId)
    Q_UNUSED(environment)
    Q_UNUSED(arguments)
    return false;
#endif
}

bool webEngineRefusesToStart()
{
    return webEngineRefusesToStart(
        ::geteuid(), QProcessEnvironment::systemEnvironment().toStringList(), QCoreApplication::arguments());
}

} // namespace tolvex::map
