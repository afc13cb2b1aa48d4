#pragma once

#include <QSGRendererInterface>
#include <QString>

/// The scene graph a drawing test runs on, as its CTest entry names it (TOLVEX_TEST_SCENE):
/// Qt Quick's software renderer for "software", OpenGL otherwise.
inline QSGRendererInterface::GraphicsApi testSceneApi()
{
    return qEnvironmentVariable("TOLVEX_TEST_SCENE") == QLatin1String("software") ? QSGRendererInterface::Software
                                                                                    : QSGRendererInterface::OpenGL;
}
