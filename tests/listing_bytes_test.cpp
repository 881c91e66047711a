// The bytes a listing shows, found from its rows: offsets, positions, selections, the cells of
// bytes in both fields, a match's text and hex, the status text.

#include "view/listing_bytes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "listing/row_layout.h"
#include "view_listing.h"

namespace tarvil {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ListingBytes, RowsAreFoundByOffsetAlsoAfterAShortBlock) {
    // A short block in the middle (the file grew while it was read): the rows after it start at
    // offsets that are no multiples of 16.
    const LeadByteSet none;
    const ListingText text =
        test::ListingOf({Bytes(40, 0x41), Bytes(5, 0x42), Bytes(33, 0x43)}, none);
    ASSERT_EQ(text.RowCount(), 3u + 1u + 3u);
    EXPECT_EQ(ListingEnd(text), 78u);
    struct Case {
        ByteOffset offset;
        std::optional<std::size_t> row;
    };
    for (Case c : {Case{0, 0}, Case{15, 0}, Case{16, 1}, Case{39, 2}, Case{40, 3}, Case{44, 3},
                   Case{45, 4}, Case{60, 4}, Case{61, 5}, Case{77, 6}, Case{78, std::nullopt},
                   Case{1000, std::nullopt}}) {
        SCOPED_TRACE(c.offset);
        const std::optional<ListedRow> row = RowOfOffset(text, c.offset);
        ASSERT_EQ(row.has_value(), c.row.has_value());
        if (row) {
            EXPECT_EQ(row->index, *c.row);
            EXPECT_LE(row->Offset(), c.offset);
            EXPECT_GT(row->End(), c.offset);
        }
    }
    EXPECT_FALSE(RowOfOffset(ListingText(), 0).has_value());
    EXPECT_EQ(ListingEnd(ListingText()), 0u);
}

// The listing of PairAcrossRowsBytes: row 0 ends in the Shift-JIS pair 82 A0, whose trail is
// row 1's first byte; row 2 is a tail row "A", "あ", "B" at offsets 32 to 35.
class PairAcrossRows : public ::testing::Test {
protected:
    const LeadByteSet leads = LeadBytesOf(932);
    const CharacterSet& decoder = *character_sets::FromCodePage(932);
    const ListingText text = test::ListingOf({test::PairAcrossRowsBytes()}, leads);
};

TEST_F(PairAcrossRows, PositionsStandAtBytes) {
    ASSERT_EQ(text.Row(0).size(), kLongestRow);
    struct Case {
        TextPosition position;
        ByteOffset offset;
    };
    const Case cases[] = {
        {{0, 0}, 0},    // the offset field comes before the first byte
        {{0, 10}, 0},   // the blank before the first byte's digits
        {{0, 11}, 0},   // before the digits
        {{0, 12}, 0},   // between them
        {{0, 13}, 1},   // after them
        {{0, 35}, 8},   // the extra blank before the ninth byte
        {{0, 59}, 16},  // the blanks before the characters: after the last byte
        {{0, 61}, 0},   // the first character
        {{0, 76}, 15},  // the pair's lead
        {{0, 78}, 17},  // after the trail, which is row 1's first byte
        {{1, 61}, 16},  // the trail's blank
        {{2, 62}, 33},  // "あ" in the tail row
        {{2, 65}, 36},  // the end of the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.position.row << ":" << c.position.cell);
        EXPECT_EQ(OffsetAtPosition(text, c.position), c.offset);
    }
}

TEST_F(PairAcrossRows, SelectionsCoverTheBytesTheyTouch) {
    struct Case {
        TextPosition from;
        TextPosition to;
        ByteRange bytes;
    };
    const Case cases[] = {
        {{0, 11}, {0, 13}, {0, 1}},    // one byte's digits
        {{0, 12}, {0, 15}, {0, 2}},    // part of two bytes' digits
        {{0, 13}, {0, 14}, {}},        // only the blank between them
        {{0, 76}, {0, 78}, {15, 17}},  // the pair across the rows, by its characters
        {{0, 61}, {1, 0}, {0, 17}},    // a row and its line end
        {{0, 57}, {1, 13}, {15, 17}},  // digits across the row end
        {{2, 62}, {2, 64}, {33, 35}},  // "あ" in the tail row
        {{0, 0}, {2, 65}, {0, 36}},    // everything
        {{0, 2}, {0, 9}, {}},          // the offset digits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.from.row << ":" << c.from.cell << " to " << c.to.row << ":" << c.to.cell);
        EXPECT_EQ(BytesBetween(text, c.from, c.to), c.bytes);
    }
}

TEST_F(PairAcrossRows, BytesAreShownInBothFields) {
    const RowBytes row0 = *ReadRowBytes(text.Row(0));
    const RowBytes row1 = *ReadRowBytes(text.Row(1));
    struct Case {
        const char* name;
        const RowBytes& row;
        std::size_t length;
        bool trailShownAbove;
        ByteRange range;
        CellRange hex;
        CellRange characters;
    };
    const Case cases[] = {
        {"two bytes", row0, kLongestRow, false, {1, 3}, {14, 19}, {62, 64}},
        {"across the extra blank", row0, kLongestRow, false, {7, 9}, {32, 38}, {68, 70}},
        {"the pair, in the row that shows it",
         row0,
         kLongestRow,
         false,
         {15, 17},
         {57, 59},
         {76, 78}},
        {"the pair, in the row of its trail",
         row1,
         text.Row(1).size(),
         true,
         {15, 17},
         {11, 13},
         {62, 62}},
        {"the trail alone, above", row0, kLongestRow, false, {16, 17}, {}, {77, 78}},
        {"none", row1, text.Row(1).size(), true, {40, 50}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RowByteCells cells = CellsOfBytes(c.row, c.length, c.range, c.trailShownAbove);
        EXPECT_EQ(cells.hex.begin, c.hex.begin);
        EXPECT_EQ(cells.hex.end, c.hex.end);
        if (c.characters.end > c.characters.begin) {
            EXPECT_EQ(cells.characters.begin, c.characters.begin);
            EXPECT_EQ(cells.characters.end, c.characters.end);
        } else {
            EXPECT_LE(cells.characters.end, cells.characters.begin);
        }
    }
}

TEST_F(PairAcrossRows, MatchedBytesGiveTheirCharactersAndHex) {
    EXPECT_EQ(DecodeBytes(text, decoder, {14, 17}), u"A\u3042");
    EXPECT_EQ(DecodeBytes(text, decoder, {14, 18}), u"A\u3042B");
    EXPECT_EQ(DecodeBytes(text, decoder, {31, 36}), u"CA\u3042B");
    EXPECT_EQ(DecodeBytes(text, decoder, {36, 40}), u"");
    EXPECT_EQ(HexOfBytes(text, {14, 18}), "41 82 A0 42");
    EXPECT_EQ(HexOfBytes(text, {35, 99}), "42");
    EXPECT_EQ(HexOfBytes(text, {}), "");
    const BytePositions digits = DigitsOfByte(*RowOfOffset(text, 33), 33);
    EXPECT_EQ(digits.anchor, (TextPosition{2, HexColumn(1) + 2}));
    EXPECT_EQ(digits.caret, (TextPosition{2, HexColumn(1)}));
}

// A UTF-8 listing whose row 0 ends in 😀 (F0 9F 98 80) from its last byte, carrying its other
// three bytes from row 1, which shows blanks for them, then "é" (C3 A9) and "xyz".
class CharacterAcrossRows : public ::testing::Test {
protected:
    CharacterAcrossRows() {
        Bytes bytes(15, 0x61);
        bytes.insert(bytes.end(), {0xF0, 0x9F, 0x98, 0x80, 0xC3, 0xA9, 'x', 'y', 'z'});
        text = test::ListingOf({bytes}, set);
    }

    const CharacterSet& set = test::SetNamed("utf-8");
    ListingText text;
};

TEST_F(CharacterAcrossRows, ItsBytesAreShownWhereItIs) {
    ASSERT_EQ(text.Row(0).size(), 80u);
    ASSERT_EQ(text.Row(1).size(), 69u);
    const RowBytes row0 = *ReadRowBytes(text.Row(0));
    const RowBytes row1 = *ReadRowBytes(text.Row(1));
    struct Case {
        const char* name;
        const RowBytes& row;
        std::size_t length;
        std::size_t carriedAbove;
        ByteRange range;
        CellRange hex;
        CellRange characters;
    };
    const Case cases[] = {
        {"the character, in the row that shows it", row0, 80, 0, {15, 19}, {57, 59}, {76, 80}},
        {"the character, in the next row", row1, 69, 3, {15, 19}, {11, 19}, {64, 64}},
        {"its last two bytes, above", row0, 80, 0, {17, 19}, {}, {78, 80}},
        {"its last two bytes, below", row1, 69, 3, {17, 19}, {14, 19}, {64, 64}},
        {"into the next character", row0, 80, 0, {18, 20}, {}, {79, 80}},
        {"the next character", row1, 69, 3, {18, 21}, {17, 25}, {64, 66}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RowByteCells cells = CellsOfBytes(c.row, c.length, c.range, c.carriedAbove);
        EXPECT_EQ(cells.hex.begin, c.hex.begin);
        EXPECT_EQ(cells.hex.end, c.hex.end);
        if (c.characters.end > c.characters.begin) {
            EXPECT_EQ(cells.characters.begin, c.characters.begin);
            EXPECT_EQ(cells.characters.end, c.characters.end);
        } else {
            EXPECT_LE(cells.characters.end, cells.characters.begin);
        }
    }
    // A selection to the start of row 1 takes the bytes row 0 shows of it; one from the blanks
    // takes the character's bytes there.
    EXPECT_EQ(BytesBetween(text, {0, 76}, {1, 0}), (ByteRange{15, 19}));
    EXPECT_EQ(BytesBetween(text, {0, 61}, {0, 80}), (ByteRange{0, 19}));
    EXPECT_EQ(OffsetAtPosition(text, {0, 80}), std::optional<ByteOffset>(19));
    // A match's characters alone: the character once, then é, whatever row shows them.
    EXPECT_EQ(DecodeBytes(text, set, {15, 21}), u"\U0001F600\u00E9");
    EXPECT_EQ(DecodeBytes(text, set, {14, 19}), u"a\U0001F600");
    EXPECT_EQ(DecodeBytes(text, set, {19, 24}), u"\u00E9xyz");
}

TEST(ListingBytes, StatusText) {
    struct Case {
        std::optional<ByteOffset> caret;
        ByteRange selected;
        std::string text;
    };
    const Case cases[] = {
        {std::nullopt, {}, ""},
        {0, {}, "Offset: 0x00000000 (0)"},
        {0x1A2B, {}, "Offset: 0x00001A2B (6699)"},
        {0x10,
         {0x10, 0x11},
         "Offset: 0x00000010 (16)  Selection: 0x00000010 - 0x00000010 (1 byte)"},
        {0x20,
         {0x10, 0x20},
         "Offset: 0x00000020 (32)  Selection: 0x00000010 - 0x0000001F (16 bytes)"},
        {0x7FFFFFFF, {}, "Offset: 0x7FFFFFFF (2147483647)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StatusText(c.caret, c.selected), c.text);
    }
}

}  // namespace
}  // namespace tarvil
