// The animated mesh as the scene graph its run names draws it (testSceneApi(): OpenGL runs
// the shader, Qt Quick's software renderer paints the gradient computed on the CPU): both show
// the gradient MeshGradient computes, which pins each colour near its corner.
#include "core/widgets/mesh_gradient.h"
#include "support/scene_api.h"

#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

using namespace tolvex;

namespace {

constexpr QSize kBox(320, 180);
constexpr double kTime = 7;

MeshGradient vividMesh()
{
    MeshGradient mesh;
    mesh.colors = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255), QColor(255, 255, 255)};
    return mesh;
}

/// The largest difference of one channel between two colours.
int distance(const QColor &a, const QColor &b)
{
    return std::max(
        {std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

class MeshGradientDrawing : public testing::Test
{
protected:
    static void SetUpTestSuite() { QQuickWindow::setGraphicsApi(testSceneApi()); }

    /// Shows the item of qml alone in a window of the box's size over magenta, and grabs it.
    QImage draw(const QByteArray &qml)
    {
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&m_engine);
        component.setData(qml, QUrl());
        m_item.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!m_item) {
            ADD_FAILURE() << qPrintable(component.errorString());
            return {};
        }
        m_window.setColor(Qt::magenta);
        m_window.resize(kBox);
        m_item->setParentItem(m_window.contentItem());
        m_window.show();
        if (!QTest::qWaitForWindowExposed(&m_window))
            return {};
        QTest::qWait(100);
        EXPECT_EQ(m_window.rendererInterface()->graphicsApi(), testSceneApi());
        return m_window.grabWindow();
    }

    /// Expects picture to show the gradient of mesh at kTime at points of a 5 x 3 grid.
    static void expectGradient(const QImage &picture, const MeshGradient &mesh, int tolerance)
    {
        ASSERT_EQ(picture.size(), kBox);
        const QImage expected = mesh.picture(kBox, QSizeF(kBox), kTime);
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 5; ++column) {
                const QPoint at(kBox.width() * (2 * column + 1) / 10, kBox.height() * (2 * row + 1) / 6);
                EXPECT_LE(distance(picture.pixelColor(at), expected.pixelColor(at)), tolerance)
                    << "at " << at.x() << ", " << at.y() << ": drawn "
                    << qPrintable(picture.pixelColor(at).name()) << ", computed "
                    << qPrintable(expected.pixelColor(at).name());
            }
        }
    }

    QQmlEngine m_engine;
    QQuickWindow m_window;
    std::unique_ptr<QQuickItem> m_item;
};

} // namespace

TEST(MeshGradient, picture_ofAStillGrid_showsEachColourAtItsPoint)
{
    MeshGradient mesh = vividMesh();
    mesh.amplitude = 0;
    // 64 x 36 samples; at time 0 the first point lies at (0.15, 0.5) of the box, the fourth at
    // (0.8 + 0.3 sin 4.7, 0.8 + 0.3 cos 7.99) = (0.5, 0.76), the others outside it.
    const QImage picture = mesh.picture(QSize(64, 36), QSizeF(kBox), 0);
    EXPECT_LE(distance(picture.pixelColor(9, 17), QColor(255, 0, 0)), 2) << "the first colour";
    EXPECT_LE(distance(picture.pixelColor(32, 27), QColor(255, 255, 255)), 2) << "the fourth colour";
    // Between them a blend in which both show.
    const QColor between = picture.pixelColor(20, 22);
    EXPECT_GT(between.red(), between.green() + 20);
    EXPECT_GT(between.green(), 20);
}

TEST_F(MeshGradientDrawing, meshOfVividColours_isTheComputedGradient)
{
    // The shader where the scene runs shaders, the painted still elsewhere, as the animated mesh
    // picks them.
    const QByteArray shader = R"(import QtQuick
ShaderEffect {
    width: 320; height: 180
    property color color0: "#ff0000"
    property color color1: "#00ff00"
    property color color2: "#0000ff"
    property color color3: "#ffffff"
    property real time: 7
    property real frequency: 5
    property real amplitude: 30
    property real speed: 2
    property real softness: 0.4
    property size size: Qt.size(width, height)
    fragmentShader: "qrc:/qt/qml/Tolvex/Core/Widgets/shaders/animated_mesh.frag.qsb"
})";
    const QByteArray still = R"(import Tolvex.Core.Widgets
MeshGradientStill {
    width: 320; height: 180
    color0: "#ff0000"; color1: "#00ff00"; color2: "#0000ff"; color3: "#ffffff"
    time: 7
})";
    const bool software = testSceneApi() == QSGRendererInterface::Software;
    // The still is sampled every 8 points and scaled: a little off between its samples.
    expectGradient(draw(software ? still : shader), vividMesh(), software ? 12 : 3);
}

TEST_F(MeshGradientDrawing, animatedMeshAtATick_showsTheThemesGradient)
{
    const QImage picture = draw(
        "import Tolvex.Core.Widgets\nAnimatedMesh { width: 320; height: 180; ticked: true; tickTime: 7 }");
    auto *still = m_item->findChild<MeshGradientStill *>();
    ASSERT_NE(still, nullptr);
    // The still takes the shader's values, so that it shows what the shader would.
    MeshGradient theme;
    theme.colors = {still->color0(), still->color1(), still->color2(), still->color3()};
    EXPECT_EQ(still->time(), kTime);
    expectGradient(picture, theme, 3);
}

TEST_F(MeshGradientDrawing, stillGivenANewTime_showsItsGradientInTheNextFrame)
{
    draw(R"(import Tolvex.Core.Widgets
MeshGradientStill {
    width: 320; height: 180
    color0: "#ff0000"; color1: "#00ff00"; color2: "#0000ff"; color3: "#ffffff"
})");
    auto *still = qobject_cast<MeshGradientStill *>(m_item.get());
    ASSERT_NE(still, nullptr);

    // The gradient is drawn away from the UI thread; the frame made straight after the change
    // waits for it.
    still->setTime(kTime);
    expectGradient(m_window.grabWindow(), vividMesh(), 12);
}
