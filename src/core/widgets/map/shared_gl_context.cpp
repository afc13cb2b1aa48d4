#include "core/widgets/map/shared_gl_context.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QOpenGLContext>

#include <utility>

QT_BEGIN_NAMESPACE
// Qt Gui's setter of the context QOpenGLContext::globalShareContext() returns: the application
// object calls it for Qt::AA_ShareOpenGLContexts, and it has no public declaration.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

Q_DECLARE_LOGGING_CATEGORY(lcMapBridge)

namespace tolvex::map {

void ensureSharedGlContext()
{
    auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    // A platform without OpenGL stays without it: every further map would only try again.
    static bool tried = false;
    if (!application || QOpenGLContext::globalShareContext() || std::exchange(tried, true))
        return;
    auto *context = new QOpenGLContext(application);
    if (!context->create()) {
        qCWarning(lcMapBridge) << "no OpenGL context to share with the map's web view: it has no WebGL";
        delete context;
        return;
    }
    qt_gl_set_global_share_context(context);
    // The application object deletes it as it ends; Qt's pointer must not outlive it.
    QObject::connect(context, &QObject::destroyed, [] { qt_gl_set_global_share_context(nullptr); });
}

} // namespace tolvex::map
