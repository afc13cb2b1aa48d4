// The control bar's fill as the scene graph its run names draws it (testSceneApi(): OpenGL
// runs its shader, Qt Quick's software renderer paints a rounded rectangle): the same stadium or
// circle on both, translucent as its colour.
#include "support/scene_api.h"

#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace {

struct FillCase
{
    const char *name;
    QSize size;
    QPoint at;
    /// Inside the shape: the fill's colour over the window's; outside: the window's.
    bool inside;
};

class StadiumFillDrawing : public testing::TestWithParam<FillCase>
{
protected:
    static void SetUpTestSuite() { QQuickWindow::setGraphicsApi(testSceneApi()); }
};

TEST_P(StadiumFillDrawing, pointOfTheItem_isFilledInsideTheShapeOnly)
{
    const FillCase &c = GetParam();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(
        "import Tolvex.Core.PlayerControls\nStadiumFill { color: Qt.rgba(1, 0, 0, 0.5) }", QUrl());
    std::unique_ptr<QQuickItem> fill(qobject_cast<QQuickItem *>(component.create()));
    ASSERT_NE(fill, nullptr) << qPrintable(component.errorString());
    QQuickWindow window;
    window.setColor(Qt::blue);
    window.resize(c.size);
    fill->setSize(c.size);
    fill->setParentItem(window.contentItem());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(100);
    ASSERT_EQ(window.rendererInterface()->graphicsApi(), testSceneApi());
    const QColor pixel = window.grabWindow().pixelColor(c.at);
    if (c.inside) {
        // Half red over blue.
        EXPECT_NEAR(pixel.red(), 128, 4) << qPrintable(pixel.name());
        EXPECT_NEAR(pixel.blue(), 128, 4) << qPrintable(pixel.name());
    } else {
        EXPECT_EQ(pixel, QColor(Qt::blue));
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, StadiumFillDrawing,
    testing::Values(FillCase {"stadiumCentre", {120, 40}, {60, 20}, true},
        FillCase {"stadiumTopEdge", {120, 40}, {60, 1}, true},
        FillCase {"stadiumLeftEnd", {120, 40}, {2, 20}, true},
        FillCase {"stadiumCorner", {120, 40}, {3, 3}, false},
        FillCase {"stadiumLowerRightCorner", {120, 40}, {116, 36}, false},
        FillCase {"circleCentre", {40, 40}, {20, 20}, true},
        FillCase {"circleCorner", {40, 40}, {3, 3}, false},
        FillCase {"circleTopEdge", {40, 40}, {20, 1}, true}),
    [](const testing::TestParamInfo<FillCase> &info) { return std::string(info.param.name); });

} // namespace
