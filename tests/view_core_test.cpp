#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "formatted_listing.h"
#include "listing/row_formatter.h"
#include "listing/row_index.h"
#include "listing/row_list.h"
#include "test_support.h"
#include "view/listing_characters.h"
#include "view/listing_text.h"
#include "view/text_selection.h"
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

// The rows of `text` as a plain split at its line feeds shows them, line ends taken off.
std::vector<std::string> PlainRows(const std::string& text) {
    std::vector<std::string> rows;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t lf = text.find('\n', at);
        const std::size_t next = lf == std::string::npos ? text.size() : lf + 1;
        std::string row = text.substr(at, next - at);
        if (!row.empty() && row.back() == '\n') {
            row.pop_back();
            if (!row.empty() && row.back() == '\r') {
                row.pop_back();
            }
        }
        rows.push_back(row);
        at = next;
    }
    return rows;
}

// Every row of `listing`, one by one and in runs, against the plain split of `text`; the rows
// are asked for while RowCount() is still what the loaded index says.
void ExpectRows(const ListingText& listing, const std::string& text) {
    const std::vector<std::string> rows = PlainRows(text);
    for (std::size_t i = 0; i < listing.RowCount(); ++i) {
        ASSERT_LT(i, rows.size());
        ASSERT_EQ(listing.Row(i), rows[i]) << "row " << i;
    }
    ASSERT_EQ(listing.RowCount(), rows.size());
    for (std::size_t first :
         {std::size_t{0}, rows.size() / 3, rows.size() - std::min<std::size_t>(rows.size(), 2)}) {
        std::size_t i = first;
        listing.ForEachRow(first, 1000, [&](std::string_view row) { EXPECT_EQ(row, rows[i++]); });
        EXPECT_EQ(i, std::min(rows.size(), first + 1000));
    }
    EXPECT_EQ(listing.Row(rows.size()), "");
}

// A listing and the index its run notes, as the run hands them to the view.
struct IndexedListing {
    std::string text;
    RowIndex index;
};

IndexedListing FormatIndexed(const std::vector<std::vector<std::uint8_t>>& blocks,
                             const LeadByteSet& leads) {
    RowList rows;
    RowIndexBuilder index;
    rows.KeepIndex(&index);
    RowFormatter formatter(rows, leads);
    for (const auto& block : blocks) {
        formatter.FormatBlock(
            block, [] { return false; }, [] {});
    }
    formatter.Finish();
    return {std::string(rows.Text()), index.Finish()};
}

std::vector<std::uint8_t> Pattern(std::size_t size, std::uint8_t from) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(from + i * 7);
    }
    return bytes;
}

TEST(ListingText, FindsRowsThroughTheRunsIndexOrWithoutOne) {
    const LeadByteSet sjis = LeadBytesOf(932);
    struct Case {
        const char* name;
        std::vector<std::vector<std::uint8_t>> blocks;
    };
    const Case cases[] = {
        {"the empty listing", {}},
        {"whole blocks", {Pattern(4096, 0), Pattern(4096, 1), Pattern(4096, 2)}},
        {"a short middle block and odd offsets after it",
         {Pattern(4096, 3), Pattern(21, 0x81), Pattern(4096, 4), Pattern(4095, 5)}},
        {"pairs across blocks", {Pattern(4096, 0x80), Pattern(1, 0x81), Pattern(4096, 0x82)}},
    };
    test::ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IndexedListing listing = FormatIndexed(c.blocks, sjis);
        const std::string path = folder.Write("transfer", listing.text);
        {
            SCOPED_TRACE("with the run's index");
            ListingText text;
            text.LoadFromFile(path, listing.index);
            EXPECT_EQ(text.RowCount(), listing.index.RowCount());
            ExpectRows(text, listing.text);
        }
        {
            SCOPED_TRACE("without an index");
            ListingText text;
            text.LoadFromFile(path);
            ExpectRows(text, listing.text);
        }
    }
}

TEST(ListingText, AnIndexThatDoesNotFitTheFileIsFoundOut) {
    const LeadByteSet single;
    // 2 full rows and a tail row, 79 + 79 + 71 bytes.
    const IndexedListing listing = FormatIndexed({Pattern(40, 0x41)}, single);
    const std::vector<std::string> rows = PlainRows(listing.text);
    ASSERT_EQ(rows.size(), 3u);
    std::string lfInside = listing.text;
    lfInside[79 + 70] = '\n';  // a line feed among the second row's characters
    const std::string cases[] = {
        // Another size: the file is read for its rows.
        listing.text + "more\r\n",
        listing.text.substr(0, 100),
        // The same size, the rows elsewhere: the tail row first.
        rows[2] + "\r\n" + rows[0] + "\r\n" + rows[1] + "\r\n",
        // The same rows, one of them cut in two.
        lfInside,
        // Line feeds without a CR where the index has CR LF.
        rows[0] + "\n\n" + rows[1] + "\r\n" + rows[2] + "\r\n",
    };
    test::ScratchFolder folder;
    for (const std::string& file : cases) {
        SCOPED_TRACE(file.size());
        ListingText text;
        text.LoadFromFile(folder.Write("transfer", file), listing.index);
        ExpectRows(text, file);
        // A copy made before the index was found out shares what was found.
        ListingText copy = text;
        EXPECT_EQ(copy.RowCount(), PlainRows(file).size());
    }
}

TEST(ListingText, RowsReadAgainAfterTheirMemoryWentAreTheSame) {
    // More than the stretches kept in memory: a walk over all rows lets the first ones go.
    std::vector<std::vector<std::uint8_t>> blocks;
    blocks.reserve(1280);
    for (int b = 0; b < 1280; ++b) {
        blocks.push_back(Pattern(4096, static_cast<std::uint8_t>(b)));
    }
    const IndexedListing listing = FormatIndexed(blocks, LeadBytesOf(936));
    ASSERT_GT(listing.text.size(), std::size_t{20} << 20);
    test::ScratchFolder folder;
    ListingText text;
    text.LoadFromFile(folder.Write("transfer", listing.text), listing.index);
    const std::vector<std::string> rows = PlainRows(listing.text);
    const std::string first(text.Row(0));
    std::size_t i = 0;
    bool same = true;
    text.ForEachRow(0, rows.size(), [&](std::string_view row) { same = same && row == rows[i++]; });
    EXPECT_TRUE(same);
    EXPECT_EQ(i, rows.size());
    EXPECT_EQ(text.Row(0), first);
    EXPECT_EQ(text.Row(1), rows[1]);
    EXPECT_EQ(text.Row(rows.size() - 1), rows.back());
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
    EXPECT_EQ(layout.FullRows(0), 1u);
}

using test::FormattedListing;

TEST(ViewCore, PairsFollowTheRowsBefore) {
    // GBK: a lead byte ends a block's last full row and is completed from the next block; that
    // block is short and ends in a lead byte whose trail opens the third block.
    const LeadByteSet gbk = LeadBytesOf(936);
    std::vector<std::uint8_t> first(15, 0x41);
    first.push_back(0xC4);
    ListingText text;
    text.SetText(FormattedListing({first, {0xE3, 0x42, 0xBA}, {0xC3, 0x43, 0xFE, 0xA1}}, gbk));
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
    text.SetText(FormattedListing({bytes}, sjis));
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

// Rows carried from row to row give the same characters as each row worked out on its own.
TEST(ViewCore, RowsInTurnPairAsEachRowAlone) {
    const LeadByteSet gbk = LeadBytesOf(936);
    std::vector<std::uint8_t> first(15, 0x41);
    first.push_back(0xC4);
    ListingText text;
    text.SetText(
        FormattedListing({first, {0xE3, 0x42, 0xBA}, {0xC3, 0x43, 0xFE, 0xA1}, {0xFE, 0x41}}, gbk));
    ASSERT_EQ(text.RowCount(), 4u);
    std::vector<std::size_t> visited;
    ForEachRowCharacters(
        text, gbk, 1, 10,
        [&](std::size_t index, std::string_view row, const RowCharacters& characters) {
            SCOPED_TRACE(index);
            visited.push_back(index);
            EXPECT_EQ(row, text.Row(index));
            const RowCharacters alone = CharactersOfRow(text, index, gbk);
            for (std::size_t cell = 0; cell <= row.size(); ++cell) {
                EXPECT_EQ(characters.Width(cell), alone.Width(cell)) << cell;
            }
        });
    EXPECT_EQ(visited, (std::vector<std::size_t>{1, 2, 3}));
}

// A Shift-JIS listing: row 0 ends in a pair whose trail is the first byte of row 1 (78
// characters), row 1 starts with that trail's blank, row 2 is a tail row "A", "あ", "B".
class CaretSteps : public ::testing::Test {
protected:
    CaretSteps() {
        std::vector<std::uint8_t> bytes(15, 0x41);
        bytes.push_back(0x82);
        bytes.push_back(0xA0);
        bytes.insert(bytes.end(), 14, 0x42);
        bytes.push_back(0x43);
        bytes.insert(bytes.end(), {0x41, 0x82, 0xA0, 0x42});
        text.SetText(FormattedListing({bytes}, leads));
    }

    const LeadByteSet leads = LeadBytesOf(932);
    ListingText text;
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
            selection.Set(text, leads, {1, 5}, c.from);
            selection.Step(text, leads, c.step, c.page, extend);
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
        EXPECT_EQ(ClampToCharacter(text, leads, c.given), c.clamped);
    }
    EXPECT_EQ(ClampToCharacter(ListingText(), leads, {3, 3}), (TextPosition{0, 0}));
    EXPECT_EQ(EndOfText(ListingText()), (TextPosition{0, 0}));
    TextSelection empty;
    empty.Step(ListingText(), leads, CaretStep::kPageDown, 10, true);
    EXPECT_EQ(empty.Caret(), (TextPosition{0, 0}));
    EXPECT_FALSE(empty.HasSelection());
}

TEST_F(CaretSteps, PointsToPositionsAndCells) {
    const ViewLayout layout(6, 13, 2);
    const int middle = layout.YOfRow(2, 0) + 6;
    // The nearest boundary, moved to the start of a pair.
    EXPECT_EQ(PositionAt(text, leads, layout, 0, layout.XOfCell(63) + 1, middle),
              (TextPosition{2, 62}));
    EXPECT_EQ(PositionAt(text, leads, layout, 0, layout.XOfCell(64) - 2, middle),
              (TextPosition{2, 64}));
    // Below the text: its last row; right of a row: its end; scrolled down by a row.
    EXPECT_EQ(PositionAt(text, leads, layout, 0, 5000, 5000), (TextPosition{2, 65}));
    EXPECT_EQ(PositionAt(text, leads, layout, 1, layout.XOfCell(3), layout.YOfRow(1, 1) + 1),
              (TextPosition{1, 3}));
    EXPECT_EQ(PositionAt(ListingText(), leads, layout, 0, 40, 40), (TextPosition{0, 0}));
    EXPECT_EQ(CellUnder(text, layout, 0, layout.XOfCell(63) + 1, 5000), (TextPosition{2, 63}));
}

TEST_F(CaretSteps, DoubleClickAndSelectAll) {
    TextSelection selection;
    ASSERT_TRUE(selection.SelectWord(text, leads, {2, 63}));
    EXPECT_EQ(selection.Anchor(), (TextPosition{2, 62}));
    EXPECT_EQ(selection.Caret(), (TextPosition{2, 64}));
    // A blank between the hex digits of a tail row selects nothing and keeps the selection.
    EXPECT_FALSE(selection.SelectWord(text, leads, {2, 13}));
    EXPECT_EQ(selection.Anchor(), (TextPosition{2, 62}));
    ASSERT_TRUE(selection.SelectWord(text, leads, {1, 5}));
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
    selection.Set(text, leads, {2, 62}, {0, 70});  // made backwards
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
    selection.Set(text, leads, {1, 4}, {1, 4});
    const CellRange none = selection.CellsOfRow(1, text.Row(1).size());
    EXPECT_EQ(none.end, none.begin);
}

TEST(ViewCore, DecodedTextInASingleBytePageAndOfLongRows) {
    // Code page 1252: 0x80 is the euro sign, 0x81 has no character.
    ListingText text;
    text.SetText(FormattedListing({{0x41, 0x80, 0x81, 0xE9}}, LeadByteSet{}) +
                 std::string(200, 'x') + "\x80\n");
    const CodePageDecoder cp1252(1252);
    EXPECT_EQ(DecodeText(text, cp1252, {0, 10}, {0, 22}), u" 41 80 81 E9");
    EXPECT_EQ(DecodeText(text, cp1252, {0, 61}, {1, 3}), u"A\u20AC\uFFFD\u00E9\nxxx");
    // A row longer than any listing row, whole, in a single-byte page and a double-byte one.
    EXPECT_EQ(DecodeText(text, cp1252, {1, 0}, {1, 201}), std::u16string(200, u'x') + u"\u20AC");
    const CodePageDecoder cp932(932);
    ListingText japanese;
    japanese.SetText(std::string(100, 'y') + "\x82\xA0" + std::string(100, 'z'));
    EXPECT_EQ(DecodeText(japanese, cp932, {0, 0}, {0, 202}),
              std::u16string(100, u'y') + u"\u3042" + std::u16string(100, u'z'));
}

TEST_F(CaretSteps, DecodedTextFollowsThePairs) {
    const CodePageDecoder decoder(932);
    EXPECT_EQ(DecodeText(text, decoder, {0, 61}, {1, 63}),
              u"AAAAAAAAAAAAAAA\u3042\n"
              u" 00000010  A0 42 42 42 42 42 42 42  42 42 42 42 42 42 42 43   B");
    EXPECT_EQ(DecodeText(text, decoder, {2, 62}, {2, 65}), u"\u3042B");
    EXPECT_EQ(DecodeText(text, decoder, {0, 78}, {1, 0}), u"\n");
    EXPECT_EQ(DecodeText(text, decoder, {2, 10}, {2, 16}), u" 41 82");
}

}  // namespace
}  // namespace tarvil
