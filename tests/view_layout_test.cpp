// The listing view's arithmetic: rows and cells to pixels and back, and the scroll positions
// that show a row.

#include "view/view_layout.h"

#include <gtest/gtest.h>

namespace tarvil {
namespace {

TEST(ViewLayout, RowsAndCellsToPixelsAndBack) {
    ViewLayout layout(6, 13, 2);
    EXPECT_EQ(layout.XOfCell(0), 2);
    EXPECT_EQ(layout.XOfCell(61), 2 + 61 * 6);
    EXPECT_EQ(layout.YOfRow(10, 10), 2);
    EXPECT_EQ(layout.YOfRow(12, 10), 2 + 26);
    struct Case {
        int y;
        std::size_t row;
    };
    for (Case c :
         {Case{2, 100}, Case{14, 100}, Case{15, 101}, Case{1, 99}, Case{-11, 99}, Case{-12, 98}}) {
        EXPECT_EQ(layout.RowAt(c.y, 100), c.row) << c.y;
    }
    EXPECT_EQ(layout.RowAt(-1000, 3), 0u);
    // Boundaries: the nearest one, clamped to the row.
    EXPECT_EQ(layout.BoundaryAt(0, 77), 0u);
    EXPECT_EQ(layout.BoundaryAt(2 + 6 * 10 + 2, 77), 10u);
    EXPECT_EQ(layout.BoundaryAt(2 + 6 * 10 + 3, 77), 11u);
    EXPECT_EQ(layout.BoundaryAt(5000, 77), 77u);
    EXPECT_EQ(layout.FullRows(2 + 13 * 5 + 12), 5u);
    EXPECT_EQ(layout.FullRows(0), 1u);
}

TEST(ViewLayout, CellsUnderPoints) {
    ViewLayout layout(6, 13, 2);
    EXPECT_EQ(layout.CellAt(0), 0u);
    EXPECT_EQ(layout.CellAt(2 + 6 * 11 + 5), 11u);
}

TEST(ViewLayout, ScrollPositionsThatShowARow) {
    ViewLayout layout(6, 13, 2);
    const int height = 2 + 13 * 5 + 12;  // five whole rows and part of a sixth
    EXPECT_EQ(layout.LastFirstRow(100, height), 95u);
    EXPECT_EQ(layout.LastFirstRow(3, height), 0u);
    struct Case {
        std::size_t row;
        std::size_t first;
        std::size_t wanted;
    };
    for (Case c : {Case{10, 20, 10}, Case{20, 20, 20}, Case{24, 20, 20}, Case{25, 20, 21},
                   Case{90, 20, 86}}) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(layout.FirstRowShowing(c.row, c.first, height), c.wanted);
    }
}

}  // namespace
}  // namespace tarvil
