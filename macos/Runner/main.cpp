#include "main_window.h"

#ifdef Q_OS_MACOS
#include "app_delegate.h"
#endif

#include <tolvex/host_api.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLibrary>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <cstdio>

namespace {

/// The start-up diagnostics the App library writes too (QT_LOGGING_RULES="tolvex.startup.debug=true").
Q_LOGGING_CATEGORY(lcStartup, "tolvex.startup", QtInfoMsg)

/// Where the App library lives: beside the executable, or in the bundle's Frameworks folder.
QString appLibraryPath()
{
    QDir folder(QCoreApplication::applicationDirPath());
#ifdef Q_OS_MACOS
    folder.cd(QStringLiteral("../Frameworks"));
#endif
    return folder.filePath(QString::fromLatin1(tolvex::kAppLibraryName));
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer clock;
    clock.start();
#ifdef Q_OS_MACOS
    installAppDelegate();
#endif
    // The map view and the video players draw with OpenGL, and the map view runs in WebEngine,
    // which the App library brings and which needs its contexts shared: both settled before any
    // window or the application object exists, so the application makes the shared context.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);

    // A QApplication, not a QGuiApplication: the menu-bar icon needs Qt Widgets.
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tolvex"));
    QApplication::setApplicationName(QStringLiteral("TolvexIoT"));
    // Closing the one window ends the application.
    QApplication::setQuitOnLastWindowClosed(true);
    qCDebug(lcStartup) << "application object made after" << clock.elapsed() << "ms";

    MainWindow window;
    qCDebug(lcStartup) << "host window made after" << clock.elapsed() << "ms";

    QLibrary library(appLibraryPath());
    auto entry = reinterpret_cast<tolvex::AppEntryFunction>(library.resolve(tolvex::kAppEntrySymbol));
    if (!entry) {
        std::fprintf(stderr, "Cannot start: %s\n", qPrintable(library.errorString()));
        return 1;
    }
    qCDebug(lcStartup) << "App library loaded after" << clock.elapsed() << "ms";
    if (const int answer = entry(&window.view(), &window.registry()); answer != tolvex::kAppEntryContinue)
        return tolvex::exitStatusOfEntryAnswer(answer);
    return app.exec();
}
