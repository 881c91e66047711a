#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"
#include "ui/listing_text.h"
#include "ui/view_layout.h"

namespace tarvil {
namespace {

TEST(ListingText, IndexesRowsOfAnyLength) {
    std::string text;
    std::vector<std::string> rows;
    for (int i = 0; i < 1000; ++i) {
        // Mostly 77-character rows, as listings have, with some of other lengths between.
        std::string row(i % 13 == 0 ? static_cast<std::size_t>(i % 90) : 77,
                        static_cast<char>('a' + i % 26));
        rows.push_back(row);
        text += row + "\r\n";
    }
    ListingText listing;
    listing.SetText(text);
    ASSERT_EQ(listing.RowCount(), rows.size());
    for (std::size_t i : {0u, 1u, 63u, 64u, 65u, 500u, 999u}) {
        EXPECT_EQ(listing.Row(i), rows[i]) << i;
    }
    std::size_t index = 130;
    listing.ForEachRow(130, 200, [&](std::string_view row) { EXPECT_EQ(row, rows[index++]); });
    EXPECT_EQ(index, 330u);
    EXPECT_EQ(listing.Row(1000), "");
}

TEST(ListingText, LineEndsAndEmptyText) {
    ListingText listing;
    EXPECT_EQ(listing.RowCount(), 0u);
    listing.SetText("");
    EXPECT_EQ(listing.RowCount(), 0u);
    listing.SetText("one\ntwo\r\nthree");
    ASSERT_EQ(listing.RowCount(), 3u);
    EXPECT_EQ(listing.Row(0), "one");
    EXPECT_EQ(listing.Row(1), "two");
    EXPECT_EQ(listing.Row(2), "three");
    listing.SetText("\r\n\r\n");
    EXPECT_EQ(listing.RowCount(), 2u);
    EXPECT_EQ(listing.Row(1), "");
}

TEST(ListingText, KeepsAMappedFileAfterItsNameIsGone) {
    test::ScratchFolder folder;
    std::string path = folder.Write("transfer", " row one\r\n row two\r\n");
    ListingText listing;
    listing.LoadFromFile(path);
    std::filesystem::remove(path);
    ListingText copy = listing;  // shares the text
    listing.Clear();
    ASSERT_EQ(copy.RowCount(), 2u);
    EXPECT_EQ(copy.Row(1), " row two");
}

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
    EXPECT_EQ(layout.TouchedRows(2 + 13 * 5 + 12), 6u);
    EXPECT_EQ(layout.FullRows(0), 1u);
}

TEST(ViewLayout, DoubleByteCharactersAreOneStepOfTwoCells) {
    const LeadByteSet sjis = LeadBytesOf(932);
    // "  A" then a pair, a lone "B", a pair, and a lead byte without trail at the end.
    const std::string row =
        "  A\x82\xA0"
        "B\x93\xFA\x81";
    EXPECT_EQ(ViewLayout::NextBoundary(row, 3, sjis), 5u);
    EXPECT_EQ(ViewLayout::NextBoundary(row, 5, sjis), 6u);
    EXPECT_EQ(ViewLayout::NextBoundary(row, 8, sjis), 9u);
    EXPECT_EQ(ViewLayout::CharacterStart(row, 4, sjis), 3u);
    EXPECT_EQ(ViewLayout::CharacterStart(row, 7, sjis), 6u);
    EXPECT_EQ(ViewLayout::PreviousBoundary(row, 5, sjis), 3u);
    EXPECT_EQ(ViewLayout::PreviousBoundary(row, 8, sjis), 6u);
    EXPECT_EQ(ViewLayout::PreviousBoundary(row, 0, sjis), 0u);
    // In a single-byte code page every byte is its own character.
    EXPECT_EQ(ViewLayout::NextBoundary(row, 3, LeadByteSet{}), 4u);
}

}  // namespace
}  // namespace tarvil
