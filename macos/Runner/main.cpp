#include "host_plugin_registry.h"
#include "host_window_manager.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QQuickView>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <cstdio>

int main(int argc, char *argv[])
{
    // The map view and the video players draw with OpenGL, and the map view runs in WebEngine,
    // which needs its contexts shared: both must be settled before any window or the
    // application object exists.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QtWebEngineQuick::initialize();

    // A QApplication, not a QGuiApplication: the menu-bar icon needs Qt Widgets.
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tolvex"));
    QApplication::setApplicationName(QStringLiteral("TolvexIoT"));
    QApplication::setQuitOnLastWindowClosed(true);

    QQuickView window;
    window.setResizeMode(QQuickView::SizeRootObjectToView);

    HostPluginRegistry registry;
    HostWindowManager windowManager(window);
    registry.add(QString::fromLatin1(tolvex::kWindowManagerPluginName), &windowManager);

    QLibrary library(
        QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(tolvex::kAppLibraryName)));
    auto entry = reinterpret_cast<tolvex::AppEntryFunction>(library.resolve(tolvex::kAppEntrySymbol));
    if (!entry) {
        std::fprintf(stderr, "Cannot start: %s\n", qPrintable(library.errorString()));
        return 1;
    }
    if (const int answer = entry(&window, &registry); answer != tolvex::kAppEntryContinue)
        return tolvex::exitStatusOfEntryAnswer(answer);
    return app.exec();
}
