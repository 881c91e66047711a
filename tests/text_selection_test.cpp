// The caret's steps and the selection of a listing view, by whole characters and across row ends;
// points to positions.

#include "view/text_selection.h"

#include <gtest/gtest.h>

#include <string>

#include "view/view_layout.h"
#include "view_listing.h"

namespace tarvil {
namespace {

// A Shift-JIS listing: row 0 ends in a pair whose trail is the first byte of row 1 (78
// characters), row 1 starts with that trail's blank, row 2 is a tail row "A", "あ", "B".
class CaretSteps : public ::testing::Test {
protected:
    const LeadByteSet leads = LeadBytesOf(932);
    const CharacterSet& set = *character_sets::FromCodePage(932);
    const ListingText text = test::ListingOf({test::PairAcrossRowsBytes()}, leads);
};

TEST_F(CaretSteps, TheListingIsAsDescribed) {
    ASSERT_EQ(text.RowCount(), 3u);
    EXPECT_EQ(text.Row(0).size(), 78u);
    EXPECT_EQ(text.Row(1).substr(61), " " + std::string(14, 'B') + "C");
    EXPECT_EQ(text.Row(2).substr(61),
              "A\x82\xA0"
              "B");
}

TEST_F(CaretSteps, EachStepFromEachPlace) {
    struct Case {
        TextPosition from;
        CaretStep step;
        std::size_t page;
        TextPosition to;
    };
    const Case cases[] = {
        // Left and right go by whole characters, and across the row ends.
        {{0, 76}, CaretStep::kRight, 1, {0, 78}},
        {{0, 78}, CaretStep::kRight, 1, {1, 0}},
        {{1, 0}, CaretStep::kLeft, 1, {0, 78}},
        {{0, 78}, CaretStep::kLeft, 1, {0, 76}},
        {{1, 61}, CaretStep::kRight, 1, {1, 62}},  // the trail's blank is a cell of its own
        {{2, 64}, CaretStep::kLeft, 1, {2, 62}},
        {{2, 62}, CaretStep::kRight, 1, {2, 64}},
        {{2, 65}, CaretStep::kRight, 1, {2, 65}},  // the end of the text
        {{0, 0}, CaretStep::kLeft, 1, {0, 0}},     // its start
        // Up and down keep the cell, moved to the start of the character that covers it.
        {{1, 77}, CaretStep::kUp, 1, {0, 76}},
        {{1, 63}, CaretStep::kDown, 1, {2, 62}},
        {{1, 77}, CaretStep::kDown, 1, {2, 65}},
        {{2, 3}, CaretStep::kDown, 1, {2, 3}},
        {{0, 3}, CaretStep::kUp, 1, {0, 3}},
        // Pages stop at the first and the last row.
        {{0, 5}, CaretStep::kPageDown, 10, {2, 5}},
        {{2, 5}, CaretStep::kPageUp, 10, {0, 5}},
        {{2, 5}, CaretStep::kPageUp, 1, {1, 5}},
        {{0, 5}, CaretStep::kPageDown, 1, {1, 5}},
        // Home and End, alone and with Ctrl.
        {{2, 64}, CaretStep::kStartOfRow, 1, {2, 0}},
        {{0, 3}, CaretStep::kEndOfRow, 1, {0, 78}},
        {{2, 64}, CaretStep::kStartOfText, 1, {0, 0}},
        {{0, 3}, CaretStep::kEndOfText, 1, {2, 65}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.from.row << ":" << c.from.cell << " step " << static_cast<int>(c.step));
        for (bool extend : {false, true}) {
            TextSelection selection;
            selection.Set(text, set, {1, 5}, c.from);
            selection.Step(text, set, c.step, c.page, extend);
            EXPECT_EQ(selection.Caret(), c.to);
            // Extending keeps where the selection began; a plain step leaves none.
            EXPECT_EQ(selection.Anchor(), extend ? (TextPosition{1, 5}) : c.to);
        }
    }
}

TEST_F(CaretSteps, PositionsAreClampedToCharacters) {
    struct Case {
        TextPosition given;
        TextPosition clamped;
    };
    for (Case c : {Case{{5, 3}, {2, 3}}, Case{{0, 77}, {0, 76}}, Case{{2, 63}, {2, 62}},
                   Case{{0, 200}, {0, 78}}, Case{{1, 61}, {1, 61}}}) {
        SCOPED_TRACE(::testing::Message() << c.given.row << ":" << c.given.cell);
        EXPECT_EQ(ClampToCharacter(text, set, c.given), c.clamped);
    }
    EXPECT_EQ(ClampToCharacter(ListingText(), set, {3, 3}), (TextPosition{0, 0}));
    EXPECT_EQ(EndOfText(ListingText()), (TextPosition{0, 0}));
    TextSelection empty;
    empty.Step(ListingText(), set, CaretStep::kPageDown, 10, true);
    EXPECT_EQ(empty.Caret(), (TextPosition{0, 0}));
    EXPECT_FALSE(empty.HasSelection());
}

TEST_F(CaretSteps, PointsToPositionsAndCells) {
    const ViewLayout layout(6, 13, 2);
    const int middle = layout.YOfRow(2, 0) + 6;
    // The nearest boundary, moved to the start of a pair.
    EXPECT_EQ(PositionAt(text, set, layout, 0, layout.XOfCell(63) + 1, middle),
              (TextPosition{2, 62}));
    EXPECT_EQ(PositionAt(text, set, layout, 0, layout.XOfCell(64) - 2, middle),
              (TextPosition{2, 64}));
    // Below the text: its last row; right of a row: its end; scrolled down by a row.
    EXPECT_EQ(PositionAt(text, set, layout, 0, 5000, 5000), (TextPosition{2, 65}));
    EXPECT_EQ(PositionAt(text, set, layout, 1, layout.XOfCell(3), layout.YOfRow(1, 1) + 1),
              (TextPosition{1, 3}));
    EXPECT_EQ(PositionAt(ListingText(), set, layout, 0, 40, 40), (TextPosition{0, 0}));
    EXPECT_EQ(CellUnder(text, layout, 0, layout.XOfCell(63) + 1, 5000), (TextPosition{2, 63}));
}

TEST_F(CaretSteps, DoubleClickAndSelectAll) {
    TextSelection selection;
    ASSERT_TRUE(selection.SelectWord(text, set, {2, 63}));
    EXPECT_EQ(selection.Anchor(), (TextPosition{2, 62}));
    EXPECT_EQ(selection.Caret(), (TextPosition{2, 64}));
    // A blank between the hex digits of a tail row selects nothing and keeps the selection.
    EXPECT_FALSE(selection.SelectWord(text, set, {2, 13}));
    EXPECT_EQ(selection.Anchor(), (TextPosition{2, 62}));
    ASSERT_TRUE(selection.SelectWord(text, set, {1, 5}));
    EXPECT_EQ(selection.Anchor(), (TextPosition{1, 1}));
    EXPECT_EQ(selection.Caret(), (TextPosition{1, 9}));
    selection.SelectAll(text);
    EXPECT_EQ(selection.Begin(), (TextPosition{0, 0}));
    EXPECT_EQ(selection.End(), (TextPosition{2, 65}));
    selection.Reset();
    EXPECT_FALSE(selection.HasSelection());
}

TEST_F(CaretSteps, SelectedCellsOfEachRow) {
    TextSelection selection;
    selection.Set(text, set, {2, 62}, {0, 70});  // made backwards
    EXPECT_EQ(selection.Begin(), (TextPosition{0, 70}));
    EXPECT_EQ(selection.End(), (TextPosition{2, 62}));
    struct Case {
        std::size_t row;
        std::size_t begin;
        std::size_t end;
    };
    // A row selected to its end includes its line end, the cell after its last.
    for (Case c : {Case{0, 70, 79}, Case{1, 0, 78}, Case{2, 0, 62}, Case{3, 0, 0}}) {
        SCOPED_TRACE(c.row);
        const CellRange cells = selection.CellsOfRow(c.row, c.row < 3 ? text.Row(c.row).size() : 0);
        EXPECT_EQ(cells.begin, c.begin);
        EXPECT_EQ(cells.end, c.end);
    }
    selection.Set(text, set, {1, 4}, {1, 4});
    const CellRange none = selection.CellsOfRow(1, text.Row(1).size());
    EXPECT_EQ(none.end, none.begin);
}

}  // namespace
}  // namespace tarvil
