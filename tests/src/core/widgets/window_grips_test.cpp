/*
 * Checks the model of resize grips around a window frame: four edges and four corners, each with
 * its area and pointer shape. The tests read the rows by role name, compare them with a fixed
 * layout, probe the frame pixel by pixel, and then resize it to see which changes are announced.
 */
#include "core/widgets/window_grips.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <algorithm>

namespace tolvex {
namespace {

constexpr QSizeF kFrame(200, 100);

struct Grip
{
    // Identifies the grip: one flag for a side, two for a corner. The tests look grips up by it,
    // so the row order is free.
    Qt::Edges edges;
    QRectF area;
    Qt::CursorShape cursor;
};

/// Every grip of the model, read through its role names as the view reads them.
QList<Grip> gripsOf(const WindowGrips &grips)
{
    const QHash<int, QByteArray> roles = grips.roleNames();
    // Looks a role up by its name. QHash::key() gives 0 for a name that is not there, which is
    // Qt::DisplayRole and not an error.
    const int edgesRole = roles.key("edges");
    const int areaRole = roles.key("area");
    const int shapeRole = roles.key("pointerShape");
    QList<Grip> result;
    for (int row = 0; row < grips.rowCount(); ++row) {
        const QModelIndex index = grips.index(row);
        result.append({Qt::Edges::fromInt(grips.data(index, edgesRole).toInt()), grips.data(index, areaRole).toRectF(),
                       Qt::CursorShape(grips.data(index, shapeRole).toInt())});
    }
    return result;
}

TEST(WindowGrips, grips_eachEdgeAndCorner_layAlongItsBorderWithItsPointer)
{
    // Sides stop 5 short of both ends to leave room for the corners: the top one runs from x = 5
    // to 195, so it is 190 wide.
    const std::vector<Grip> expected = {
        {Qt::LeftEdge, {0, 5, 5, 90}, Qt::SizeHorCursor},
        {Qt::RightEdge, {195, 5, 5, 90}, Qt::SizeHorCursor},
        {Qt::TopEdge, {5, 0, 190, 5}, Qt::SizeVerCursor},
        {Qt::BottomEdge, {5, 95, 190, 5}, Qt::SizeVerCursor},
        {Qt::LeftEdge | Qt::TopEdge, {0, 0, 5, 5}, Qt::SizeFDiagCursor},
        {Qt::RightEdge | Qt::BottomEdge, {195, 95, 5, 5}, Qt::SizeFDiagCursor},
        {Qt::RightEdge | Qt::TopEdge, {195, 0, 5, 5}, Qt::SizeBDiagCursor},
        {Qt::LeftEdge | Qt::BottomEdge, {0, 95, 5, 5}, Qt::SizeBDiagCursor},
    };
    WindowGrips grips;
    grips.setFrameSize(kFrame);
    const QList<Grip> shown = gripsOf(grips);
    // With equal counts and every expected grip found below, there can be no extra or repeated
    // one.
    ASSERT_EQ(shown.size(), qsizetype(expected.size()));
    for (const Grip &want : expected) {
        const auto found = std::find_if(shown.begin(), shown.end(), [&](const Grip &g) { return g.edges == want.edges; });
        ASSERT_NE(found, shown.end()) << want.edges.toInt();
        EXPECT_EQ(found->area, want.area) << want.edges.toInt();
        EXPECT_EQ(found->cursor, want.cursor) << want.edges.toInt();
    }
}

TEST(WindowGrips, grips_ofAWindow_coverItsBorderBandOnceAndLeaveItsInsideFree)
{
    WindowGrips grips;
    grips.setFrameSize(kFrame);
    const QList<Grip> shown = gripsOf(grips);
    const qreal band = WindowGrips::kGripWidth;
    for (int x = 0; x < int(kFrame.width()); ++x) {
        for (int y = 0; y < int(kFrame.height()); ++y) {
            // Pixel centres keep the probe off shared borders. QRectF::contains() includes the
            // edges, so a point at x = 5, y = 0 would count for both the corner and the top grip.
            const QPointF pixel(x + 0.5, y + 0.5);
            const auto under = std::count_if(shown.begin(), shown.end(), [&](const Grip &g) { return g.area.contains(pixel); });
            const bool onBorder = x < band || y < band || x >= kFrame.width() - band || y >= kFrame.height() - band;
            // Two grips over one pixel would compete for the press, none would leave a gap, and
            // one further inside would cover the window's content.
            ASSERT_EQ(under, onBorder ? 1 : 0) << x << "," << y;
        }
    }
}

TEST(WindowGrips, setFrameSize_newSize_movesEveryGripAndNothingElse)
{
    WindowGrips grips;
    QAbstractItemModelTester tester(&grips, QAbstractItemModelTester::FailureReportingMode::Fatal);
    grips.setFrameSize(kFrame);
    // Both spies start after the first size is set, so they count the second change alone.
    QSignalSpy changed(&grips, &WindowGrips::dataChanged);
    QSignalSpy sized(&grips, &WindowGrips::frameSizeChanged);

    grips.setFrameSize({300, 120});
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 0);
    EXPECT_EQ(changed.at(0).at(1).toModelIndex().row(), grips.rowCount() - 1);
    // Edges and pointer shapes do not depend on the size, so one signal over all rows names the
    // area role only.
    EXPECT_EQ(changed.at(0).at(2).value<QList<int>>(), QList<int>({WindowGrips::AreaRole}));
    EXPECT_EQ(sized.size(), 1);
    // The corner follows the new frame: 300 - 5 = 295 and 120 - 5 = 115.
    EXPECT_EQ(WindowGrips::area(Qt::RightEdge | Qt::BottomEdge, grips.frameSize()), QRectF(295, 115, 5, 5));

    // The same size again must stay silent, so both counts remain at 1.
    grips.setFrameSize({300, 120});
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(sized.size(), 1);
}

} // namespace
} // namespace tolvex
