#include "core/constant/localization/generated/l10n.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QStandardPaths>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

// Web views need their graphics API and shared contexts settled before the application object
// exists, as the host program does.
int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QtWebEngineQuick::initialize();
    QApplication app(argc, argv);
    // Failures are shown in the operator's language.
    S::load(LocaleId {"en", std::nullopt, "US"});
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
