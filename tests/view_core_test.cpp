#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "listing/row_formatter.h"
#include "listing/row_list.h"
#include "test_support.h"
#include "view/listing_characters.h"
#include "view/listing_text.h"
#include "view/view_layout.h"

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

// The rows of `blocks` formatted one after the other, as the listing run hands them over.
std::string Listing(const std::vector<std::vector<std::uint8_t>>& blocks,
                    const LeadByteSet& leads) {
    RowList rows;
    RowFormatter formatter(rows, leads);
    for (const auto& block : blocks) {
        formatter.FormatBlock(
            block, [] { return false; }, [] {});
    }
    formatter.Finish();
    std::string text;
    for (std::size_t i = 0; i < rows.Count(); ++i) {
        text += std::string(rows.Row(i)) + "\r\n";
    }
    return text;
}

TEST(ViewCore, PairsFollowTheRowsBefore) {
    // GBK: a lead byte ends a block's last full row and is completed from the next block; that
    // block is short and ends in a lead byte whose trail opens the third block.
    const LeadByteSet gbk = LeadBytesOf(936);
    std::vector<std::uint8_t> first(15, 0x41);
    first.push_back(0xC4);
    ListingText text;
    text.SetText(Listing({first, {0xE3, 0x42, 0xBA}, {0xC3, 0x43, 0xFE, 0xA1}}, gbk));
    ASSERT_EQ(text.RowCount(), 3u);
    ASSERT_EQ(text.Row(0).size(), 78u);
    EXPECT_FALSE(RowStartsWithTrail(text, 0, gbk));
    EXPECT_TRUE(RowStartsWithTrail(text, 1, gbk));
    EXPECT_TRUE(RowStartsWithTrail(text, 2, gbk));
    // The third row: the blank of 0xC3, "C", and the pair FE A1 written as ".\xA1".
    const RowCharacters third = CharactersOfRow(text, 2, gbk);
    EXPECT_EQ(third.Width(61), 1);
    EXPECT_EQ(third.Width(62), 1);
    EXPECT_EQ(third.Width(63), 2);
    EXPECT_EQ(third.Next(61), 62u);
    EXPECT_EQ(third.Previous(65), 63u);
    // In a single-byte code page no row begins with a trail.
    EXPECT_FALSE(RowStartsWithTrail(text, 2, LeadByteSet{}));
}

TEST(ViewCore, DoubleClickSelectsADigitPairTheOffsetOrACharacter) {
    const LeadByteSet sjis = LeadBytesOf(932);
    std::vector<std::uint8_t> bytes = {0x41, 0x82, 0xA0, 0x42};
    ListingText text;
    text.SetText(Listing({bytes}, sjis));
    const RowCharacters row = CharactersOfRow(text, 0, sjis);
    struct Case {
        std::size_t cell;
        std::size_t begin;
        std::size_t end;
    };
    for (Case c : {Case{3, 1, 9}, Case{11, 11, 13}, Case{15, 14, 16}, Case{12, 11, 13},
                   Case{13, 13, 13}, Case{30, 30, 30}, Case{61, 61, 62}, Case{62, 62, 64},
                   Case{63, 62, 64}, Case{64, 64, 65}, Case{200, 65, 65}}) {
        SCOPED_TRACE(c.cell);
        const CellRange word = WordAt(row, c.cell);
        EXPECT_EQ(word.begin, c.begin);
        EXPECT_EQ(word.end, c.end);
    }
    ViewLayout layout(6, 13, 2);
    EXPECT_EQ(layout.CellAt(0), 0u);
    EXPECT_EQ(layout.CellAt(2 + 6 * 11 + 5), 11u);
}

}  // namespace
}  // namespace tarvil
