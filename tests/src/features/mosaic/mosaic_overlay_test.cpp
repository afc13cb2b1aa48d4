// The overlay over a video view in a window on the scene graph its run names (testSceneApi()):
// on OpenGL which cells it covers, where, what it lets through and what the pixelated picture
// looks like, with and without the shader; mosaic_overlay_software_test shows the picture without
// the shader on the software scene graph.
#include "core/constant/localization/generated/l10n.h"
#include "core/media/video_source.h"
#include "core/media/video_view.h"
#include "core/state/container.h"
#include "features/devices/application/device_records.h"
#include "features/mosaic/application/mosaic_config.h"
#include "features/mosaic/presentation/mosaic_overlay.h"
#include "support/run_task.h"
#include "support/scene_api.h"

#include <gtest/gtest.h>

#include <QQuickWindow>
#include <QTest>

#include <cstdlib>
#include <thread>

using namespace tolvex;
using namespace tolvex::mosaic;

namespace {

using ExpandInfo = std::optional<hub::ApiDeviceExpandConfigVo>;
const QString kImei = QStringLiteral("D1");
constexpr int kChannel = 2;

/// The stored text of a device whose only grid is the channel's.
hub::Json storedText(const MosaicGrid &grid)
{
    DeviceMosaicConfig config(kImei, {grid});
    QByteArray bytes;
    for (int value : config.encode())
        bytes.append(char(value));
    return bytes.toBase64().toStdString();
}

MosaicGrid oneCell()
{
    MosaicGrid grid = MosaicGrid::empty(kChannel).copy();
    grid.setCell(0, 0, true);
    return grid;
}

/// A picture whose every pixel differs from its neighbours, its fourth bytes zero as the player's
/// frames may leave that padding.
QImage pattern(QSize size)
{
    QImage image(size, QImage::Format_RGBX8888);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y, QColor(x * 255 / size.width(), y * 255 / size.height(), (x * 7 + y * 13) % 256));
        uchar *line = image.scanLine(y);
        for (int x = 0; x < size.width(); ++x)
            line[x * 4 + 3] = 0;
    }
    return image;
}

/// A mouse target below the overlay.
class PressCounter final : public QQuickItem
{
public:
    explicit PressCounter(QQuickItem *parent)
        : QQuickItem(parent)
    {
        setAcceptedMouseButtons(Qt::LeftButton);
    }
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        event->accept();
    }
};

class MosaicOverlayTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        S::load(LocaleId{"en", std::nullopt, "US"});
        QQuickWindow::setGraphicsApi(testSceneApi());
    }

    MosaicOverlayTest()
    {
        m_container.overrideWith(devices::deviceExpandInfoProvider,
                                 state::Family<state::AsyncProvider<ExpandInfo>, QString>(
                                     [this](state::Ref &, QString imei) -> state::Task<ExpandInfo> {
                                         hub::ApiDeviceExpandConfigVo info;
                                         info.id = imei;
                                         info.channelMosaic = m_stored;
                                         co_return info;
                                     },
                                     {.retry = state::noRetry}));
    }
    /// The device's stored text is `stored` from now on (a text that is not Base64 fails).
    void store(hub::Json stored)
    {
        m_stored = std::move(stored);
        m_container.invalidate(devices::deviceExpandInfoProvider);
    }
    /// A configuration that fails fails at once, without the retries of the application.
    void failWithoutRetry()
    {
        m_container.overrideWith(mosaicConfigProvider, state::Family<state::AsyncProvider<DeviceMosaicConfig>, QString>(
                                                           [](state::Ref &ref, QString imei) {
                                                               return mosaicConfigProvider(imei).create()(ref);
                                                           },
                                                           {.retry = state::noRetry}));
    }
    /// A window with a video view of size under an overlay of the same, kOffset from the window's
    /// origin, where a node drawn without the items' position would land.
    void show(QSize size)
    {
        m_window.resize(size + QSize(kOffset.x(), kOffset.y()));
        m_window.setColor(Qt::black);
        m_holder = std::make_unique<QQuickItem>(m_window.contentItem());
        m_holder->setPosition(kOffset);
        m_counter = std::make_unique<PressCounter>(m_holder.get());
        m_video = std::make_unique<media::VideoView>(m_holder.get());
        m_overlay = std::make_unique<MosaicOverlay>(m_holder.get());
        for (QQuickItem *item : {static_cast<QQuickItem *>(m_counter.get()), static_cast<QQuickItem *>(m_video.get()),
                                 static_cast<QQuickItem *>(m_overlay.get())})
            item->setSize(QSizeF(size));
        m_overlay->setVideo(m_video.get());
        m_overlay->setChannelId(kChannel);
        m_overlay->setImei(kImei);
        m_overlay->attach(m_container);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        ASSERT_EQ(m_window.rendererInterface()->graphicsApi(), testSceneApi());
    }
    void publish(QImage image)
    {
        m_video->setSource(&m_source);
        std::thread renderer([&] { m_source.frames()->publish(std::move(image)); });
        renderer.join();
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_video->hasFrame(); }, 5000));
    }
    bool configured()
    {
        return tolvex::testing::waitUntil([&] { return !m_container.read(mosaicConfigProvider(kImei)).isLoading(); });
    }

    /// What the window shows of the items, in their coordinates.
    QImage picture() { return m_window.grabWindow().copy(QRect(kOffset.toPoint(), m_overlay->size().toSize())); }

    static constexpr QPointF kOffset{40, 30};
    hub::Json m_stored;
    state::Container m_container;
    QQuickWindow m_window;
    media::VideoSource m_source;
    std::unique_ptr<QQuickItem> m_holder;
    std::unique_ptr<PressCounter> m_counter;
    std::unique_ptr<media::VideoView> m_video;
    std::unique_ptr<MosaicOverlay> m_overlay;
};

TEST_F(MosaicOverlayTest, runs_followTheChannelsGrid)
{
    MosaicGrid twoRuns = MosaicGrid::empty(kChannel).copy();
    for (int x : {3, 4, 5, 9})
        twoRuns.setCell(x, 7, true);
    struct Case
    {
        const char *what;
        hub::Json stored;
        QList<CellRun> runs;
        qsizetype runCount;
    };
    const Case cases[] = {
        {"no text", nullptr, {}, 0},
        {"another channel only", storedText(MosaicGrid::full(kChannel + 1)), {}, 0},
        {"all clear", storedText(MosaicGrid::empty(kChannel)), {}, 0},
        {"one cell", storedText(oneCell()), {{0, 0, 0}}, 1},
        {"two runs in a row", storedText(twoRuns), {{7, 3, 5}, {7, 9, 9}}, 2},
        {"full", storedText(MosaicGrid::full(kChannel)), {}, 36},
    };
    for (const Case &c : cases) {
        store(c.stored);
        MosaicOverlay overlay;
        overlay.setImei(kImei);
        overlay.setChannelId(kChannel);
        overlay.attach(m_container);
        ASSERT_TRUE(configured()) << c.what;
        EXPECT_EQ(overlay.runs().size(), c.runCount) << c.what;
        if (!c.runs.isEmpty()) {
            EXPECT_EQ(overlay.runs(), c.runs) << c.what;
        }
        if (c.runCount == 36 && !overlay.runs().isEmpty()) {
            EXPECT_EQ(overlay.runs().first(), (CellRun{0, 0, 63})) << c.what;
        }
        EXPECT_TRUE(overlay.errorText().isEmpty()) << c.what;
    }
}

TEST_F(MosaicOverlayTest, failedConfiguration_showsItsErrorAndNoCells)
{
    store("@@not base64@@");
    MosaicOverlay overlay;
    overlay.setImei(kImei);
    overlay.setChannelId(kChannel);
    failWithoutRetry();
    overlay.attach(m_container);
    ASSERT_TRUE(tolvex::testing::waitUntil([&] { return !overlay.errorText().isEmpty(); }));
    EXPECT_TRUE(overlay.errorText().startsWith(QStringLiteral("Error: "))) << overlay.errorText().toStdString();
    EXPECT_TRUE(overlay.runs().isEmpty());
}

TEST_F(MosaicOverlayTest, pictureArea_isTheCentred16by9Rectangle)
{
    MosaicOverlay overlay;
    overlay.setSize(QSizeF(640, 360));
    EXPECT_EQ(overlay.pictureArea(), QRectF(0, 0, 640, 360));
    // Full screen on a 16:10 display: bars above and below.
    overlay.setSize(QSizeF(640, 400));
    EXPECT_EQ(overlay.pictureArea(), QRectF(0, 20, 640, 360));
}

TEST_F(MosaicOverlayTest, pointerInput_reachesTheItemBelow)
{
    store(storedText(MosaicGrid::full(kChannel)));
    show(QSize(320, 180));
    ASSERT_TRUE(configured());
    QTest::mouseClick(&m_window, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(m_counter->presses, 1);
}

class OverlayPicture : public MosaicOverlayTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(OverlayPicture, oneCell_isFlatAndTintedWhileTheRestIsUntouched)
{
    store(storedText(oneCell()));
    show(QSize(640, 360));
    m_overlay->setShaderAllowed(GetParam());
    const QImage frame = pattern(QSize(640, 360));
    publish(frame);
    ASSERT_TRUE(configured());
    QImage shot;
    const auto cellIsFlat = [&] {
        shot = picture();
        return shot.pixelColor(0, 0) == shot.pixelColor(9, 9) && shot.pixelColor(9, 0) == shot.pixelColor(0, 9);
    };
    ASSERT_TRUE(QTest::qWaitFor(cellIsFlat, 5000));
    const QColor block = shot.pixelColor(0, 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(shot.pixelColor(x, y), block) << x << "," << y;
    // The colour of a point of the block, under the 12 % black layer.
    const QColor centre = frame.pixelColor(5, 5);
    EXPECT_NEAR(block.red(), centre.red() * 224 / 255, 3);
    EXPECT_NEAR(block.green(), centre.green() * 224 / 255, 3);
    EXPECT_NEAR(block.blue(), centre.blue() * 224 / 255, 3);
    for (QPoint outside : {QPoint(10, 0), QPoint(0, 10), QPoint(15, 15), QPoint(400, 300)}) {
        const QColor expected = frame.pixelColor(outside);
        const QColor got = shot.pixelColor(outside);
        EXPECT_NEAR(got.red(), expected.red(), 2) << outside.x() << "," << outside.y();
        EXPECT_NEAR(got.blue(), expected.blue(), 2) << outside.x() << "," << outside.y();
    }

    // The player's next frame reaches the marked cells too.
    QImage next(frame.size(), QImage::Format_RGB32);
    next.fill(QColor(200, 40, 120));
    std::thread renderer([&] { m_source.frames()->publish(next); });
    renderer.join();
    const auto tinted = [](const QColor &colour) {
        return std::abs(colour.red() - 200 * 224 / 255) <= 3 && std::abs(colour.blue() - 120 * 224 / 255) <= 3;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return tinted(picture().pixelColor(0, 0)); }, 5000));

    // Another grid while shown: its cell, and only it, in place.
    MosaicGrid moved = MosaicGrid::empty(kChannel).copy();
    moved.setCell(5, 3, true);
    store(storedText(moved));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tinted(picture().pixelColor(5, 5)); }, 5000));
    const QImage after = picture();
    for (const QPoint inside : {QPoint(50, 30), QPoint(55, 35), QPoint(59, 39)})
        EXPECT_TRUE(tinted(after.pixelColor(inside))) << "the new cell at " << inside.x() << "," << inside.y();
    for (const QPoint outside : {QPoint(49, 35), QPoint(60, 35), QPoint(15, 5)})
        EXPECT_FALSE(tinted(after.pixelColor(outside))) << "beside it at " << outside.x() << "," << outside.y();
}

// A refetch that fails keeps the last known mask drawn under its error: a passing fault never
// uncovers the marked cells. Without a mask ever loaded, the failure shows its error alone.
TEST_P(OverlayPicture, failedRefetch_keepsTheLastMaskUnderTheError)
{
    failWithoutRetry();
    store(storedText(oneCell()));
    show(QSize(640, 360));
    m_overlay->setShaderAllowed(GetParam());
    publish(pattern(QSize(640, 360)));
    ASSERT_TRUE(configured());
    const auto cellIsFlat = [&] {
        const QImage shot = picture();
        return shot.pixelColor(0, 0) == shot.pixelColor(9, 9) && shot.pixelColor(9, 0) == shot.pixelColor(0, 9);
    };
    ASSERT_TRUE(QTest::qWaitFor(cellIsFlat, 5000));

    store("@@not base64@@");
    ASSERT_TRUE(tolvex::testing::waitUntil([&] { return !m_overlay->errorText().isEmpty(); }));
    EXPECT_TRUE(m_overlay->errorText().startsWith(QStringLiteral("Error: "))) << m_overlay->errorText().toStdString();
    EXPECT_EQ(m_overlay->runs(), (QList<CellRun>{{0, 0, 0}}));
    QTest::qWait(300);
    EXPECT_TRUE(cellIsFlat()) << "the marked cell shows the picture";

    MosaicOverlay neverLoaded;
    neverLoaded.setImei(QStringLiteral("D2"));
    neverLoaded.setChannelId(kChannel);
    neverLoaded.attach(m_container);
    ASSERT_TRUE(tolvex::testing::waitUntil([&] { return !neverLoaded.errorText().isEmpty(); }));
    EXPECT_TRUE(neverLoaded.runs().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(ShaderAndCopy, OverlayPicture, ::testing::Values(true, false),
                         [](const auto &info) { return info.param ? "shader" : "copy"; });

} // namespace
