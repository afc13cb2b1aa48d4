#include "scene_graph_choice.h"

#include <QCoreApplication>
#include <QDir>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <algorithm>
#include <array>

namespace {

SceneGraphChoice::Choice softwareChoice(const QString &userRenderLoop, bool openGl)
{
    return {.api = SceneGraphChoice::Api::Software,
        .threadedLoop = userRenderLoop.isEmpty(),
        .softwareWebGl = openGl};
}

/// Tells Qt Quick and WebEngine, before the first window and the first web view.
void tell(const SceneGraphChoice::Choice &choice)
{
    if (choice.api == SceneGraphChoice::Api::OpenGL)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    else if (choice.api == SceneGraphChoice::Api::Software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // Qt Quick reads it when it makes its render loop, with the first window.
    if (choice.threadedLoop)
        qputenv("QSG_RENDER_LOOP", "threaded");
    // WebEngine reads its flags when the first web view starts it.
    if (choice.softwareWebGl) {
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        flags += " --enable-webgl-software-rendering --disable-gpu-compositing";
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    }
}

} // namespace

std::optional<SceneGraphChoice::Choice> SceneGraphChoice::chooseBeforeApplication(
    const QString &userBackend, const QString &userRenderLoop, const Machine &machine)
{
    const bool noCard = machine.listsDevices && !machine.renderNode && !machine.nvidiaNode;
    if (!userBackend.isEmpty() || !(noCard || machine.softwareGlForced))
        return std::nullopt;
    return softwareChoice(userRenderLoop, true);
}

bool SceneGraphChoice::mesaFlagSet(const QString &value)
{
    static const QStringList kOn {
        QStringLiteral("1"), QStringLiteral("true"), QStringLiteral("y"), QStringLiteral("yes")};
    return kOn.contains(value, Qt::CaseInsensitive);
}

SceneGraphChoice::Machine SceneGraphChoice::thisMachine()
{
    Machine machine {.softwareGlForced = mesaFlagSet(qEnvironmentVariable("LIBGL_ALWAYS_SOFTWARE"))};
#ifdef Q_OS_LINUX
    machine.listsDevices = true;
    machine.renderNode
        = !QDir(QStringLiteral("/dev/dri"), QStringLiteral("renderD*"), QDir::NoSort, QDir::System).isEmpty();
    machine.nvidiaNode
        = !QDir(QStringLiteral("/dev"), QStringLiteral("nvidia*"), QDir::NoSort, QDir::System).isEmpty();
#endif
    return machine;
}

std::optional<SceneGraphChoice::Choice> SceneGraphChoice::applyBeforeApplication()
{
    const std::optional<Choice> choice = chooseBeforeApplication(
        qEnvironmentVariable("QT_QUICK_BACKEND"), qEnvironmentVariable("QSG_RENDER_LOOP"), thisMachine());
    if (choice)
        tell(*choice);
    else
        // The application object makes the shared context then: apply() reads its renderer, and
        // WebEngine draws the map with it.
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return choice;
}

SceneGraphChoice::Choice SceneGraphChoice::choose(
    const QString &userBackend, const QString &userRenderLoop, const QString &openGlRenderer)
{
    if (!userBackend.isEmpty())
        return {.softwareWebGl = userBackend == QLatin1String("software") && !openGlRenderer.isEmpty()};
    // Mesa's rasterisers name themselves in the renderer string ("llvmpipe (LLVM 15.0.6, 256
    // bits)", "softpipe", "Software Rasterizer" of the swrast driver).
    static constexpr std::array kRasterisers {"llvmpipe", "softpipe", "swrast", "software rasterizer"};
    const bool software = openGlRenderer.isEmpty()
        || std::any_of(kRasterisers.begin(), kRasterisers.end(), [&](const char *name) {
               return openGlRenderer.contains(QLatin1String(name), Qt::CaseInsensitive);
           });
    if (!software)
        return {.api = Api::OpenGL};
    return softwareChoice(userRenderLoop, !openGlRenderer.isEmpty());
}

QString SceneGraphChoice::sharedContextRenderer()
{
    QOpenGLContext *shared = QOpenGLContext::globalShareContext();
    if (!shared)
        return {};
    // The shared context belongs to no window: an offscreen surface of its format lets it be made
    // current without one.
    QOffscreenSurface surface;
    surface.setFormat(shared->format());
    surface.create();
    if (!surface.isValid() || !shared->makeCurrent(&surface))
        return {};
    const auto *renderer = reinterpret_cast<const char *>(shared->functions()->glGetString(GL_RENDERER));
    QString name = renderer ? QString::fromLatin1(renderer) : QString();
    shared->doneCurrent();
    return name;
}

SceneGraphChoice::Choice SceneGraphChoice::apply()
{
    const QString userBackend = qEnvironmentVariable("QT_QUICK_BACKEND");
    const bool userSoftware = userBackend == QLatin1String("software");
    const Choice choice = choose(userBackend, qEnvironmentVariable("QSG_RENDER_LOOP"),
        userBackend.isEmpty() || userSoftware ? sharedContextRenderer() : QString());
    tell(choice);
    return choice;
}
