// The editor's canvas under the pointer, and the editor against the local hub: what it starts
// from, what the hub receives, and what a failure leaves.
#include "features/devices/application/device_selection.h"
#include "features/initialization/iot_hub_provider.h"
#include "features/mosaic/application/mosaic_config.h"
#include "features/mosaic/editor/mosaic_canvas.h"
#include "features/mosaic/editor/mosaic_editor_model.h"
#include "src/features/devices/fleet_fixture.h"
#include "support/failure_rules.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace tolvex;
using namespace tolvex::mosaic;
using tolvex::testing::failure;

namespace {

/// Stored: channels 2 and 3 of model TVX-MDVR4.
const QString kDevice = QStringLiteral("862030000041123");
const QString kSavePath = QStringLiteral("/gps/v2/openapi/device/expand/save/channel/mosaic");

// Collects the marked cells as an unordered set, so two grids can be compared by set difference
// whatever the order of their cells.
QSet<QPoint> markedCells(const MosaicGrid &grid)
{
    QSet<QPoint> cells;
    for (int y = 0; y < MosaicGrid::kRows; ++y)
        for (int x = 0; x < MosaicGrid::kColumns; ++x)
            if (grid.isCellSet(x, y))
                cells.insert(QPoint(x, y));
    return cells;
}

// Both corners are included, and `first` must be the top left one, as a reversed pair gives an
// empty set. The span from (10, 5) to (12, 6) is 3 x 2 = 6 cells.
QSet<QPoint> span(QPoint first, QPoint last)
{
    QSet<QPoint> cells;
    for (int y = first.y(); y <= last.y(); ++y)
        for (int x = first.x(); x <= last.x(); ++x)
            cells.insert(QPoint(x, y));
    return cells;
}

/// The canvas filling a window of 640 x 360: cells of 10 x 10.
struct ShownCanvas
{
    // Returns false if the window isn't exposed in time. Callers assert on it, because the pointer
    // and key events that follow go through this window.
    bool show()
    {
        window.resize(640, 360);
        canvas.setSize(QSizeF(640, 360));
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
    // Declared before the canvas, whose initialiser needs the window's content item. Destruction
    // runs in reverse, so the canvas goes before the window.
    QQuickWindow window;
    MosaicCanvas canvas {window.contentItem()};
};

TEST(MosaicCanvas, drag_marksOrClearsTheCellsItSpans)
{
    // 640 x 360: cells of 10 x 10; (105, 55) is the middle of cell (10, 5).
    struct Case
    {
        const char *what;
        bool startFull;
        bool erasing;
        QPoint from;
        QPoint to;
        // Cells whose state differs after the drag, whether they were marked or cleared.
        QSet<QPoint> changed;
        bool edits;
    };
    // In the corner case the press at (605, 335) is in cell (60, 33), while the release at (700,
    // 420) is outside the canvas. The span ends at the last cell, (63, 35), which gives 4 x 3 = 12
    // cells. In the full grid case a move of one pixel already counts as a drag and erases the
    // cell under it.
    const Case cases[] = {
        {"brush, down right", false, false, {105, 55}, {125, 65}, span({10, 5}, {12, 6}), true},
        {"brush, up left", false, false, {125, 65}, {105, 55}, span({10, 5}, {12, 6}), true},
        {"brush past the corner", false, false, {605, 335}, {700, 420}, span({60, 33}, {63, 35}), true},
        {"eraser over clear cells", false, true, {105, 55}, {125, 65}, {}, false},
        {"eraser over one cell of a full grid", true, true, {105, 55}, {106, 56}, {{10, 5}}, true},
        {"a click without movement", false, false, {105, 55}, {105, 55}, {}, false},
    };
    for (const Case &c : cases) {
        ShownCanvas shown;
        ASSERT_TRUE(shown.show());
        QQuickWindow &window = shown.window;
        MosaicCanvas &canvas = shown.canvas;
        const MosaicGrid start = c.startFull ? MosaicGrid::full(1) : MosaicGrid::empty(1).copy();
        canvas.setCells(start.toBytes());
        canvas.setErasing(c.erasing);
        // Created after the setup calls, so it counts only what the drag emits.
        QSignalSpy edited(&canvas, &MosaicCanvas::edited);
        QTest::mousePress(&window, Qt::LeftButton, {}, c.from);
        if (c.to != c.from)
            QTest::mouseMove(&window, c.to);
        // The rectangle depends on movement alone: an eraser over clear cells has one during the
        // drag although it ends without an edit.
        EXPECT_EQ(canvas.dragRect().has_value(), c.to != c.from) << c.what;
        QTest::mouseRelease(&window, Qt::LeftButton, {}, c.to);
        EXPECT_FALSE(canvas.dragRect()) << c.what;
        ASSERT_EQ(edited.count(), c.edits ? 1 : 0) << c.what;
        const QSet<QPoint> before = markedCells(start);
        const QSet<QPoint> after = markedCells(canvas.grid());
        // The symmetric difference covers both tools: brushed cells come from `after - before`,
        // erased ones from `before - after`. Erasing (10, 5) on a full grid leaves exactly that
        // cell.
        const QSet<QPoint> changed = (before - after) + (after - before);
        EXPECT_EQ(changed, c.changed) << c.what;
        if (c.edits) {
            EXPECT_EQ(edited.first().first().toByteArray(), canvas.grid().toBytes()) << c.what;
        }
    }
}

TEST(MosaicCanvas, keyboard_arrowsMoveTheCellCursorWithinTheGrid_spaceAndReturnTurnItsMaskOver)
{
    ShownCanvas shown;
    ASSERT_TRUE(shown.show());
    QQuickWindow &window = shown.window;
    MosaicCanvas &canvas = shown.canvas;
    canvas.setCells(MosaicGrid::empty(1).toBytes());
    // Key events sent to the window go to the item with the active focus, so the presses below
    // would miss the canvas without this.
    canvas.forceActiveFocus();
    ASSERT_TRUE(canvas.hasActiveFocus());
    QSignalSpy edited(&canvas, &MosaicCanvas::edited);
    const auto press = [&](Qt::Key key, int times = 1) {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(&window, key);
    };

    press(Qt::Key_Left);
    press(Qt::Key_Up);
    EXPECT_EQ(canvas.cursor(), QPoint(0, 0)) << "not past the top left corner";
    press(Qt::Key_Right, 3);
    press(Qt::Key_Down, 2);
    EXPECT_EQ(canvas.cursor(), QPoint(3, 2));
    EXPECT_EQ(edited.count(), 0) << "moving changes no cell";
    press(Qt::Key_Space);
    EXPECT_EQ(markedCells(canvas.grid()), (QSet<QPoint> {{3, 2}}));
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.last().first().toByteArray(), canvas.grid().toBytes());
    press(Qt::Key_Right);
    press(Qt::Key_Return);
    EXPECT_EQ(markedCells(canvas.grid()), (QSet<QPoint> {{3, 2}, {4, 2}}));
    // Return has just marked (4, 2) and the cursor hasn't moved, so Enter turns the same cell
    // back. With Space that makes three edits, one for each turned cell.
    press(Qt::Key_Enter);
    EXPECT_EQ(markedCells(canvas.grid()), (QSet<QPoint> {{3, 2}})) << "a marked cell is cleared";
    EXPECT_EQ(edited.count(), 3);

    // From (4, 2) the last column is 59 steps away and the last row 33, so 80 and 50 presses run
    // well past both edges.
    press(Qt::Key_Right, 80);
    press(Qt::Key_Down, 50);
    EXPECT_EQ(canvas.cursor(), QPoint(MosaicGrid::kColumns - 1, MosaicGrid::kRows - 1))
        << "not past the bottom right corner";
    QTest::keyClick(&window, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(edited.count(), 3) << "with a modifier the key is not the canvas's";
}

TEST(MosaicCanvas, givenCells_replaceTheWorkingCopyOnlyWhenTheyDiffer)
{
    MosaicCanvas canvas;
    canvas.setSize(QSizeF(640, 360));
    canvas.setCells(MosaicGrid::full(1).toBytes());
    // 64 columns x 36 rows.
    EXPECT_EQ(markedCells(canvas.grid()).size(), 2304);
    canvas.setCells(MosaicGrid::empty(1).toBytes());
    EXPECT_TRUE(markedCells(canvas.grid()).isEmpty());
}

class MosaicEditor : public tolvex::testing::FleetFixture
{
protected:
    // Selects the channel before attaching the editor, and returns without waiting, so a test can
    // look at the loading state.
    std::unique_ptr<MosaicEditorModel> open(qint64 channel)
    {
        container.notifier(devices::globalDeviceSelectedControllerProvider).select(channel, kDevice);
        auto editor = std::make_unique<MosaicEditorModel>();
        editor->attach(container);
        return editor;
    }
    // Uses EXPECT because gtest's ASSERT macros can't be used in a function that returns a value.
    // A failed load is reported and the test goes on.
    std::unique_ptr<MosaicEditorModel> openLoaded(qint64 channel)
    {
        auto editor = open(channel);
        EXPECT_TRUE(settle([&] { return !editor->loading(); }));
        EXPECT_TRUE(editor->canSave());
        return editor;
    }
    /// The stored configuration as the hub has it now.
    DeviceMosaicConfig stored()
    {
        // Asks the hub directly instead of reading the configuration provider, so a cached value
        // can't hide what was really saved.
        const auto answer = tolvex::testing::runTask(
            container.read(initialization::iotHubProvider)->v2OpenapiDeviceExpandInfoPost({.deviceId = kDevice}));
        const QString text = QString::fromStdString(answer.body->data->channelMosaic.get<std::string>());
        return DeviceMosaicConfig::fromEncoded(kDevice, *DeviceMosaicConfig::decodeBase64(text));
    }
    /// What a second client saves through the hub.
    void saveElsewhere(const DeviceMosaicConfig &config)
    {
        // The save command takes the encoded bytes as a list of numbers, whereas the hub hands the
        // configuration back as Base64 text.
        const QList<int> bytes = config.encode();
        const hub::ApiDeviceChannelMosaicSaveCommand command{.deviceId = kDevice,
                                                             .channelMosaic = QList<qint64>(bytes.cbegin(), bytes.cend())};
        // A failed assertion leaves only this helper; the calling test continues.
        ASSERT_TRUE(tolvex::testing::runTask(
                        container.read(initialization::iotHubProvider)->v2OpenapiDeviceExpandSaveChannelMosaicPost(command))
                        .succeeded());
    }
};

TEST_F(MosaicEditor, open_fetchesTheExpandInformationAnew)
{
    // Cached before the editor opens, then changed behind it.
    const auto cached = tolvex::testing::record(container, mosaicConfigProvider(kDevice));
    // The old configuration must be cached before the hub's copy changes, or this first fetch
    // could already bring the new grid and the test would prove nothing.
    ASSERT_TRUE(settle([&] { return cached->last().isData(); }));
    saveElsewhere(DeviceMosaicConfig(kDevice, {MosaicGrid::full(2)}));
    // Counted after the caching fetch, so the one extra request is the editor's own.
    const int before = requests(tolvex::testing::fleet::kExpandInfo);

    const auto editor = openLoaded(2);
    EXPECT_EQ(requests(tolvex::testing::fleet::kExpandInfo), before + 1);
    EXPECT_EQ(editor->cells(), MosaicGrid::full(2).toBytes());
}

TEST_F(MosaicEditor, ok_savesThisChannelOverWhatIsStoredNow)
{
    const DeviceMosaicConfig original = stored();
    const auto editor = openLoaded(1);
    QSignalSpy finished(editor.get(), &MosaicEditorModel::finished);
    editor->fill();
    // A second client changes channel 3 while the editor is open.
    saveElsewhere(DeviceMosaicConfig(kDevice, {MosaicGrid::full(3)}));

    editor->save();
    // Checked before any event loop runs: the editor is busy as soon as `save()` returns.
    EXPECT_TRUE(editor->busy());
    EXPECT_FALSE(editor->canSave());
    ASSERT_TRUE(settle([&] { return finished.count() == 1; }));
    const DeviceMosaicConfig now = stored();
    EXPECT_EQ(now.grid(1), MosaicGrid::full(1));
    // Writing back the configuration loaded at opening would have restored the old channel 3.
    EXPECT_EQ(now.grid(3), MosaicGrid::full(3));
    // Makes sure the second client's save changed something, without which the check above would
    // pass trivially.
    EXPECT_NE(original.grid(3), now.grid(3));
}

TEST_F(MosaicEditor, ok_untouched_savesTheStoredConfigurationAsItIs)
{
    const DeviceMosaicConfig original = stored();
    const auto editor = openLoaded(1);
    QSignalSpy finished(editor.get(), &MosaicEditorModel::finished);
    editor->save();
    ASSERT_TRUE(settle([&] { return finished.count() == 1; }));
    EXPECT_EQ(stored(), original);
    // Channel 1 had no stored grid, and saving it untouched doesn't add an empty one.
    EXPECT_FALSE(stored().grid(1));
}

TEST_F(MosaicEditor, failedSave_keepsTheEditorOpenWithTheEditAndWhy)
{
    const auto editor = openLoaded(2);
    QSignalSpy finished(editor.get(), &MosaicEditorModel::finished);
    editor->clear();
    // Fails one save only: the second attempt below succeeds with the rule still in place.
    hub.addFailure(failure(kSavePath, testhub::FailureMode::BodyCode, [](auto &r) { r.message = "denied"; }));
    editor->save();
    // Waits on `busy()`, since a failed save never emits `finished`.
    ASSERT_TRUE(settle([&] { return !editor->busy(); }));
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(editor->failure(), QStringLiteral("Failed to save: denied"));
    EXPECT_EQ(editor->cells(), QByteArray(MosaicGrid::kByteCount, '\0'));
    EXPECT_TRUE(editor->canSave());
    // Trying again succeeds and stores the edit.
    editor->save();
    ASSERT_TRUE(settle([&] { return finished.count() == 1; }));
    // A cleared channel is stored as a grid without marks, unlike an untouched one that had none.
    EXPECT_EQ(stored().grid(2), MosaicGrid::empty(2).copy());
}

TEST_F(MosaicEditor, failedFetch_keepsOkOff)
{
    // Persistent, so that the automatic retries fail as well and the load error finally appears.
    hub.addFailure(failure(tolvex::testing::fleet::kExpandInfo, testhub::FailureMode::Status,
                           [](auto &r) { r.persistent = true; }));
    const auto editor = open(2);
    EXPECT_TRUE(editor->loading());
    ASSERT_TRUE(retriesSpent([&] { return !editor->loadError().isEmpty(); }));
    EXPECT_FALSE(editor->canSave());
    // Calls the editor directly, past a disabled OK: `save()` itself must refuse to start while
    // nothing is loaded.
    editor->fill();
    editor->save();
    EXPECT_FALSE(editor->busy());
}

} // namespace
