// The listing view's document: its selection, text or a match, and what it answers about it
// (the caret's offset, the selected bytes and text, the status line, where a search starts, Go
// to Offset, the marks of painted rows), the bytes at an offset, places that survive a reload,
// and rows from a source of another kind.

#include "view/listing_document.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "listing/row_index.h"
#include "test_support.h"
#include "view_listing.h"

namespace tarvil {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::optional<ByteRange> RunToEnd(ListingSearch search, bool* wrapped = nullptr) {
    while (!search.Step()) {
    }
    if (wrapped != nullptr) {
        *wrapped = search.Wrapped();
    }
    return search.Match();
}

// The listing of PairAcrossRowsBytes, in code page 932: row 0 is 15 "A"s and あ (82 A0) whose
// trail is row 1's first byte (offset 16); row 1 is that trail's blank, 14 "B"s and "C"; row 2
// the tail row "A", "あ", "B" at offsets 32 to 35.
class Document : public ::testing::Test {
protected:
    Document() {
        document.SetCharacterSet(*character_sets::FromCodePage(932));
        document.Load(test::ListingOf({test::PairAcrossRowsBytes()}, LeadBytesOf(932)));
    }

    ListingDocument document;
};

TEST_F(Document, ASelectionIsTextOrAMatch) {
    document.Select({0, 61}, {0, 63});
    EXPECT_TRUE(document.HasSelection());
    EXPECT_FALSE(document.IsMatch());
    EXPECT_EQ(document.SelectedBytes(), (ByteRange{0, 2}));
    EXPECT_EQ(document.SelectedText(), u"AA");

    // The match "Aあ", whose last byte is the trail that row 0 shows at its end: the caret before
    // its first character, the anchor after the trail, in row 0.
    const std::optional<RowSpan> rows = document.SelectMatch({14, 17});
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(rows->first, 0u);
    EXPECT_EQ(rows->last, 1u);
    EXPECT_TRUE(document.IsMatch());
    EXPECT_EQ(document.Caret(), (TextPosition{0, 75}));
    EXPECT_EQ(document.Anchor(), (TextPosition{0, 78}));
    EXPECT_EQ(document.SelectedBytes(), (ByteRange{14, 17}));
    EXPECT_EQ(document.SelectedText(), u"A\u3042");
    EXPECT_EQ(document.SelectedRows(), 1u);
    EXPECT_EQ(document.CaretOffset(), std::optional<ByteOffset>(14));

    // Any other selection ends the match; one that does not show is refused.
    document.MoveCaret({2, 61}, true);
    EXPECT_FALSE(document.IsMatch());
    EXPECT_EQ(document.SelectedBytes(), (ByteRange{17, 32}));  // from after the trail
    EXPECT_FALSE(document.SelectMatch({36, 38}).has_value());
    EXPECT_FALSE(document.SelectMatch({5, 5}).has_value());
    EXPECT_FALSE(document.IsMatch());
    EXPECT_TRUE(document.SelectMatch({33, 35}).has_value());
    document.SelectAll();
    EXPECT_FALSE(document.IsMatch());
    EXPECT_EQ(document.SelectedBytes(), (ByteRange{0, 36}));
    EXPECT_TRUE(document.SelectMatch({33, 35}).has_value());
    document.Step(CaretStep::kLeft, 1, false);
    EXPECT_FALSE(document.HasSelection());
    EXPECT_TRUE(document.SelectMatch({33, 35}).has_value());
    ASSERT_TRUE(document.SelectWord({0, 12}));
    EXPECT_FALSE(document.IsMatch());
    EXPECT_EQ(document.SelectedText(), u"41");
}

TEST_F(Document, GoToOffsetSelectsTheDigitsOfItsByte) {
    EXPECT_EQ(document.StatusText(), "Offset: 0x00000000 (0)");
    const Parsed<ByteOffset> target = document.GoToTarget(" 0x21 ");
    ASSERT_TRUE(target);
    EXPECT_EQ(document.SelectByteDigits(target.Value()), std::optional<std::size_t>(2));
    EXPECT_EQ(document.SelectedText(), u"82");
    EXPECT_EQ(document.StatusText(),
              "Offset: 0x00000021 (33)  Selection: 0x00000021 - 0x00000021 (1 byte)");
    EXPECT_EQ(document.GoToTarget("36").Reason(), "Past the end: the last offset is 0x00000023");
    EXPECT_EQ(document.ListingEnd(), 36u);
    EXPECT_FALSE(document.SelectByteDigits(36).has_value());
}

TEST_F(Document, WhereASearchStarts) {
    struct Case {
        const char* name;
        TextPosition anchor;
        TextPosition caret;
        std::optional<ByteRange> match;
        ByteOffset forward;
        ByteOffset backward;
    };
    const Case cases[] = {
        {"the caret alone", {1, 70}, {1, 70}, std::nullopt, 25, 25},
        {"selected text, from its start", {2, 65}, {0, 61}, std::nullopt, 1, 0},
        {"selected text made backwards", {0, 61}, {2, 65}, std::nullopt, 1, 0},
        {"a match", {}, {}, ByteRange{14, 17}, 15, 14},
        {"the end of the text", {2, 65}, {2, 65}, std::nullopt, 36, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document.Select(c.anchor, c.caret);
        if (c.match) {
            ASSERT_TRUE(document.SelectMatch(*c.match).has_value());
        }
        EXPECT_EQ(document.SearchStart(ListingSearch::Direction::kForward), c.forward);
        EXPECT_EQ(document.SearchStart(ListingSearch::Direction::kBackward), c.backward);
    }
    // From a match of "B", the next is the one after it; backward, none is before it, so the
    // search goes on from the end.
    ASSERT_TRUE(document.SelectMatch({17, 18}).has_value());
    const CharacterSet& decoder = document.Set();
    EXPECT_EQ(RunToEnd(document.Search(SearchPattern::FromText(U"B", decoder, true).Value(),
                                       ListingSearch::Direction::kForward)),
              (ByteRange{18, 19}));
    bool wrapped = false;
    EXPECT_EQ(RunToEnd(document.Search(SearchPattern::FromText(U"B", decoder, true).Value(),
                                       ListingSearch::Direction::kBackward),
                       &wrapped),
              (ByteRange{35, 36}));
    EXPECT_TRUE(wrapped);
}

TEST_F(Document, PaintedRowsAreMarkedAsSelected) {
    // Row by row, from `first` on: the selected cells and the highlighted ones.
    auto marks = [this](std::size_t first) {
        std::vector<RowMarks> all;
        document.ForEachPaintedRow(
            first, 10, [&](std::size_t, std::string_view, const RowCharacters&, RowMarks m) {
                all.push_back(m);
            });
        return all;
    };
    auto expect = [](const CellRange& cells, std::size_t begin, std::size_t end) {
        if (end > begin) {
            EXPECT_EQ(cells.begin, begin);
            EXPECT_EQ(cells.end, end);
        } else {
            EXPECT_LE(cells.end, cells.begin);
        }
    };
    // A match marks its characters and its digits, and the trail's blank in row 1 not.
    ASSERT_TRUE(document.SelectMatch({14, 17}).has_value());
    std::vector<RowMarks> match = marks(0);
    ASSERT_EQ(match.size(), 3u);
    expect(match[0].selected, 75, 78);
    expect(match[0].highlighted, HexColumn(14), HexColumn(15) + 2);
    expect(match[1].selected, 0, 0);
    expect(match[1].highlighted, HexColumn(0), HexColumn(0) + 2);
    expect(match[2].selected, 0, 0);
    expect(match[2].highlighted, 0, 0);
    // Painted from row 1 on, row 1 is marked the same: the row above is looked at.
    match = marks(1);
    ASSERT_EQ(match.size(), 2u);
    expect(match[0].selected, 0, 0);
    expect(match[0].highlighted, HexColumn(0), HexColumn(0) + 2);

    // A match that ends on a lead byte, or begins on a trail, of a pair inside a row (row 2:
    // 41 82 A0 42) marks the whole glyph in the character field, its own digits alone.
    struct PairCase {
        ByteRange bytes;
        std::size_t begin;  // the character cells marked in row 2
        std::size_t end;
    };
    for (const PairCase& c :
         {PairCase{{32, 34}, 61, 64}, PairCase{{34, 36}, 62, 65}, PairCase{{33, 34}, 62, 64},
          PairCase{{32, 33}, 61, 62}, PairCase{{33, 35}, 62, 64}}) {
        SCOPED_TRACE(c.bytes.first);
        ASSERT_TRUE(document.SelectMatch(c.bytes).has_value());
        const std::vector<RowMarks> row2 = marks(2);
        ASSERT_EQ(row2.size(), 1u);
        expect(row2[0].selected, c.begin, c.end);
        expect(row2[0].highlighted, HexColumn(static_cast<std::size_t>(c.bytes.first - 32)),
               HexColumn(static_cast<std::size_t>(c.bytes.end - 1 - 32)) + 2);
    }

    // Text: the cells between the ends, a row's line end included; nothing highlighted.
    document.Select({0, 70}, {1, 5});
    const std::vector<RowMarks> text = marks(0);
    expect(text[0].selected, 70, 79);
    expect(text[1].selected, 0, 5);
    expect(text[2].selected, 0, 0);
    for (const RowMarks& m : text) {
        expect(m.highlighted, 0, 0);
    }
}

TEST_F(Document, AnotherDecoderMovesTheCaretOntoItsCharacters) {
    document.Select({2, 63}, {2, 63});
    EXPECT_EQ(document.Caret(), (TextPosition{2, 62}));  // inside あ: before it
    document.SetCharacterSet(*character_sets::FromCodePage(1252));
    document.Select({2, 63}, {2, 63});
    EXPECT_EQ(document.Caret(), (TextPosition{2, 63}));  // each byte a character of its own
    EXPECT_EQ(document.SelectedText(), u"");
    document.SetCharacterSet(*character_sets::FromCodePage(932));
    EXPECT_EQ(document.Caret(), (TextPosition{2, 62}));
    EXPECT_EQ(document.Set().CodePage(), 932);
}

TEST_F(Document, BytesAtAnOffset) {
    struct Case {
        ByteOffset offset;
        std::size_t asked;
        Bytes bytes;
    };
    const Case cases[] = {
        {0, 3, {0x41, 0x41, 0x41}},
        {14, 5, {0x41, 0x82, 0xA0, 0x42, 0x42}},  // across the row end, the pair whole
        {31, 8, {0x43, 0x41, 0x82, 0xA0, 0x42}},  // into the tail row, up to the end
        {35, 1, {0x42}},
        {36, 4, {}},
        {1000, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        Bytes got(c.asked, 0xEE);
        got.resize(document.BytesAt(c.offset, got));
        EXPECT_EQ(got, c.bytes);
    }
}

TEST_F(Document, EveryPositionHasAPlaceThatLeadsBackToItsByte) {
    const ListingText& text = document.Text();
    for (std::size_t row = 0; row < text.RowCount(); ++row) {
        const std::size_t length = text.Row(row).size();
        for (std::size_t cell = 0; cell <= length; ++cell) {
            SCOPED_TRACE(::testing::Message() << row << ":" << cell);
            // Where the caret can stand: at a character's start.
            const TextPosition position = ClampToCharacter(text, document.Set(), {row, cell});
            const std::optional<BytePlace> place = document.PlaceOf(position);
            ASSERT_TRUE(place.has_value());
            const TextPosition back = document.PositionOf(*place);
            EXPECT_EQ(OffsetAtPosition(text, back), OffsetAtPosition(text, position));
            // Once placed, a position stays where it is.
            EXPECT_EQ(document.PlaceOf(back), place);
            EXPECT_EQ(document.PositionOf(*document.PlaceOf(back)), back);
        }
    }
    EXPECT_EQ(document.PlaceOf({0, 12}), (BytePlace{0, RowField::kHex}));
    EXPECT_EQ(document.PlaceOf({1, 61}), (BytePlace{16, RowField::kCharacters}));
    EXPECT_EQ(document.PlaceOf({0, 3}), (BytePlace{0, RowField::kOffset}));
    EXPECT_EQ(document.PositionOf({33, RowField::kHex}), (TextPosition{2, HexColumn(1)}));
    EXPECT_EQ(document.PositionOf({34, RowField::kCharacters}), (TextPosition{2, 62}));
    EXPECT_EQ(document.PositionOf({36, RowField::kCharacters}), (TextPosition{2, 65}));
    EXPECT_EQ(document.PositionOf({36, RowField::kHex}), (TextPosition{2, HexColumn(3) + 2}));
    EXPECT_EQ(document.PositionOf({37, RowField::kHex}), (TextPosition{2, 65}));
    EXPECT_EQ(document.RowOfByte(16), std::optional<std::size_t>(1));
    EXPECT_EQ(document.OffsetOfRow(2), std::optional<ByteOffset>(32));
    EXPECT_FALSE(document.RowOfByte(36).has_value());
}

// The same bytes listed anew in another code page have other rows (no pair across the row end:
// row 0 is 77 characters) but the same offsets: the selection stays on the same bytes.
TEST_F(Document, ASelectionKeepsItsBytesOverAReload) {
    auto reload = [this](int codePage) {
        document.SetCharacterSet(*character_sets::FromCodePage(codePage));
        document.Load(test::ListingOf({test::PairAcrossRowsBytes()}, LeadBytesOf(codePage)));
    };
    struct Case {
        const char* name;
        TextPosition anchor;
        TextPosition caret;
    };
    const Case cases[] = {
        {"characters across the row end", {0, 76}, {1, 64}},
        {"digits, made backwards", {2, HexColumn(3) + 2}, {0, HexColumn(2)}},
        {"the caret alone, in the tail row", {2, 64}, {2, 64}},
        {"from the offset field to the end", {1, 4}, {2, 65}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reload(932);
        document.Select(c.anchor, c.caret);
        const ByteRange bytes = document.SelectedBytes();
        const std::optional<ByteOffset> caret = document.CaretOffset();
        const BytePlaces places = document.Places();
        reload(1252);
        ASSERT_EQ(document.Text().Row(0).size(), kFullRowLength);
        document.Restore(places);
        EXPECT_EQ(document.SelectedBytes(), bytes);
        EXPECT_EQ(document.CaretOffset(), caret);
        // And back again.
        const BytePlaces again = document.Places();
        reload(932);
        document.Restore(again);
        EXPECT_EQ(document.SelectedBytes(), bytes);
        EXPECT_EQ(document.CaretOffset(), caret);
    }
    // A match stays a match.
    reload(932);
    ASSERT_TRUE(document.SelectMatch({14, 17}).has_value());
    const BytePlaces places = document.Places();
    reload(1252);
    document.Restore(places);
    EXPECT_TRUE(document.IsMatch());
    EXPECT_EQ(document.SelectedBytes(), (ByteRange{14, 17}));
    EXPECT_EQ(document.SelectedText(), u"A\u201A.");  // 1252 writes A0 alone as "."
}

TEST_F(Document, ALaterCopyKeepsTheRowsOfItsTime) {
    document.Select({2, 61}, {2, 65});
    const std::function<std::u16string()> text = document.SelectedTextLater();
    const std::function<std::string()> hex = document.SelectedHexLater();
    document.Load(test::ListingOf({Bytes(40, 0x5A)}, LeadBytesOf(932)));
    EXPECT_EQ(text(), u"A\u3042B");
    EXPECT_EQ(hex(), "41 82 A0 42");
    EXPECT_EQ(document.SelectedText(), u"");
}

// A UTF-8 document: row 0 is 15 "a" and 😀 (F0 9F 98 80) from its last byte, carrying three
// bytes of row 1, which shows blanks for them, then é (C3 A9), "xyz" and 日 (E6 97 A5).
class Utf8Document : public ::testing::Test {
protected:
    Utf8Document() {
        Bytes bytes(15, 0x61);
        bytes.insert(bytes.end(), {0xF0, 0x9F, 0x98, 0x80, 0xC3, 0xA9, 'x', 'y', 'z'});
        bytes.insert(bytes.end(), {0xE6, 0x97, 0xA5});
        data = bytes;
        document.SetCharacterSet(test::SetNamed("utf-8"));
        document.Load(test::ListingOf({bytes}, test::SetNamed("utf-8")));
    }

    Bytes data;
    ListingDocument document;
};

TEST_F(Utf8Document, TheCaretAndASelectionGoByCharacters) {
    // From the row's last "a" the caret steps over the whole character, then to the next row,
    // over the blanks of the character's bytes as one, and over é.
    document.MoveCaret({0, 75}, false);
    document.Step(CaretStep::kRight, 1, false);
    EXPECT_EQ(document.Caret(), (TextPosition{0, 76}));
    EXPECT_EQ(document.CaretOffset(), std::optional<ByteOffset>(15));
    document.Step(CaretStep::kRight, 1, true);
    EXPECT_EQ(document.Caret(), (TextPosition{0, 80}));
    EXPECT_EQ(document.SelectedBytes(), (ByteRange{15, 19}));
    // 😀 is wide: it fills two cells of its four, so two blanks follow it.
    EXPECT_EQ(document.SelectedText(), u"\U0001F600  ");
    // On from the row's end: the next row's start, then (with the mouse) its characters.
    document.Step(CaretStep::kRight, 1, true);
    EXPECT_EQ(document.Caret(), (TextPosition{1, 0}));
    document.MoveCaret({1, 62}, true);
    EXPECT_EQ(document.Caret(), (TextPosition{1, 61}));
    document.Step(CaretStep::kRight, 1, true);
    EXPECT_EQ(document.Caret(), (TextPosition{1, 64}));
    document.Step(CaretStep::kRight, 1, true);
    EXPECT_EQ(document.Caret(), (TextPosition{1, 66}));
    EXPECT_EQ(document.SelectedText(), u"\U0001F600  \n" + std::u16string(u" 00000010  ") +
                                           u"9F 98 80 C3 A9 78 79 7A  E6 97 A5" +
                                           std::u16string(17, u' ') + u"   \u00E9 ");
    EXPECT_EQ(document.SelectedBytes(), (ByteRange{15, 21}));
    // A position inside a character stands at its start; a double-click selects it whole.
    document.Select({0, 78}, {1, 65});
    EXPECT_EQ(document.Anchor(), (TextPosition{0, 76}));
    EXPECT_EQ(document.Caret(), (TextPosition{1, 64}));
    ASSERT_TRUE(document.SelectWord({0, 79}));
    EXPECT_EQ(document.Anchor(), (TextPosition{0, 76}));
    EXPECT_EQ(document.Caret(), (TextPosition{0, 80}));
    ASSERT_TRUE(document.SelectWord({1, 71}));
    EXPECT_EQ(document.SelectedText(), u"\u65E5 ");
    EXPECT_EQ(document.StatusText(),
              "Offset: 0x0000001B (27)  Selection: 0x00000018 - 0x0000001A (3 bytes)");
}

TEST_F(Utf8Document, AMatchSelectsItsCharacters) {
    // The character whose bytes end in the next row: caret before it, anchor after it, both in
    // row 0; its text alone.
    const std::optional<RowSpan> rows = document.SelectMatch({15, 21});
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(rows->first, 0u);
    EXPECT_EQ(rows->last, 1u);
    EXPECT_EQ(document.Caret(), (TextPosition{0, 76}));
    EXPECT_EQ(document.SelectedText(), u"\U0001F600\u00E9");
    ASSERT_TRUE(document.SelectMatch({14, 19}).has_value());
    EXPECT_EQ(document.Anchor(), (TextPosition{0, 80}));
    EXPECT_EQ(document.SelectedText(), u"a\U0001F600");
    // Painted: the character's cells in row 0 and its digits in both rows; nothing of it among
    // row 1's characters.
    std::vector<RowMarks> marks;
    document.ForEachPaintedRow(
        0, 2, [&](std::size_t, std::string_view, const RowCharacters&, RowMarks m) {
            marks.push_back(m);
        });
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].selected.begin, 75u);
    EXPECT_EQ(marks[0].selected.end, 80u);
    EXPECT_EQ(marks[0].highlighted.begin, HexColumn(14));
    EXPECT_EQ(marks[1].highlighted.end, HexColumn(2) + 2);
    EXPECT_LE(marks[1].selected.end, marks[1].selected.begin);
}

// The same bytes listed in Shift-JIS and then in UTF-8: other rows and characters, the same
// offsets. A selection of whole characters in both keeps its bytes; a caret inside a character
// of the new set goes to its start.
TEST_F(Utf8Document, ASelectionKeepsItsBytesInAnotherSet) {
    const CharacterSet& sjis = test::SetNamed("shift_jis");
    const CharacterSet& utf8 = test::SetNamed("utf-8");
    auto reload = [&](const CharacterSet& set) {
        document.SetCharacterSet(set);
        document.Load(test::ListingOf({data}, set));
    };
    reload(sjis);
    document.Select({0, 62}, {0, 70});  // "aaaaaaaa"
    BytePlaces places = document.Places();
    reload(utf8);
    document.Restore(places);
    EXPECT_EQ(document.SelectedBytes(), (ByteRange{1, 9}));
    EXPECT_EQ(document.SelectedText(), u"aaaaaaaa");
    // In Shift-JIS 98 80 is a pair: the caret before its first byte (offset 17) stands, in
    // UTF-8, inside 😀, whose row 1 shows its blanks: at their start.
    reload(sjis);
    document.MoveCaret({1, 62}, false);
    ASSERT_EQ(document.CaretOffset(), std::optional<ByteOffset>(17));
    places = document.Places();
    reload(utf8);
    document.Restore(places);
    EXPECT_EQ(document.Caret(), (TextPosition{1, 61}));
    // A match stays a match.
    ASSERT_TRUE(document.SelectMatch({19, 24}).has_value());
    places = document.Places();
    reload(sjis);
    document.Restore(places);
    EXPECT_TRUE(document.IsMatch());
    EXPECT_EQ(document.SelectedBytes(), (ByteRange{19, 24}));
}

TEST(ListingDocument, AnEmptyOneAnswersNothing) {
    ListingDocument document;
    EXPECT_EQ(document.Set().CodePage(), 1252);
    const ViewLayout layout(6, 13, 2);
    EXPECT_EQ(document.PositionAt(layout, 0, 40, 40), (TextPosition{}));
    EXPECT_EQ(document.CellUnder(layout, 0, 40, 40), (TextPosition{}));
    EXPECT_FALSE(document.SelectWord({0, 0}));
    document.Step(CaretStep::kEndOfText, 10, true);
    document.SelectAll();
    EXPECT_FALSE(document.HasSelection());
    EXPECT_FALSE(document.CaretOffset().has_value());
    EXPECT_EQ(document.StatusText(), "");
    EXPECT_EQ(document.SelectedText(), u"");
    EXPECT_TRUE(document.SelectedBytes().Empty());
    EXPECT_EQ(document.SelectedRows(), 0u);
    EXPECT_FALSE(document.SelectMatch({0, 1}).has_value());
    EXPECT_FALSE(document.SelectByteDigits(0).has_value());
    EXPECT_EQ(document.GoToTarget("0").Reason(), "Nothing is listed");
    EXPECT_EQ(document.SearchStart(ListingSearch::Direction::kForward), 0u);
    EXPECT_EQ(document.ListingEnd(), 0u);
    Bytes none(4);
    EXPECT_EQ(document.BytesAt(0, none), 0u);
    EXPECT_EQ(document.PositionOf({5, RowField::kHex}), (TextPosition{}));
    EXPECT_FALSE(document.PlaceOf({}).has_value());
}

// A listed empty file is no "Nothing is listed": Go to Offset says the file is empty; cleared,
// nothing is listed again.
TEST(ListingDocument, AListedEmptyFileIsSaidToBeEmpty) {
    ListingDocument document;
    EXPECT_FALSE(document.HasListing());
    document.Load(test::ListingOf({}, LeadByteSet()));
    EXPECT_TRUE(document.HasListing());
    EXPECT_EQ(document.RowCount(), 0u);
    EXPECT_EQ(document.GoToTarget("0").Reason(), "The file is empty");
    EXPECT_FALSE(document.OffsetToCopy().has_value());
    document.Clear();
    EXPECT_FALSE(document.HasListing());
    EXPECT_EQ(document.GoToTarget("0").Reason(), "Nothing is listed");
}

// Copy Offset copies an offset Go to Offset goes to: the caret's, and at the listing's end
// (Ctrl+A, Ctrl+End) the last byte's, also in a file of one byte.
TEST(ListingDocument, TheOffsetToCopyIsOneGoToOffsetTakes) {
    for (const std::size_t size : {std::size_t{1}, std::size_t{16}, std::size_t{37}}) {
        SCOPED_TRACE(size);
        ListingDocument document;
        document.Load(test::ListingOf({Bytes(size, 0x41)}, LeadByteSet()));
        EXPECT_EQ(document.OffsetToCopy(), std::optional<ByteOffset>(0));
        document.SelectAll();
        EXPECT_EQ(document.CaretOffset(), std::optional<ByteOffset>(size));
        ASSERT_TRUE(document.OffsetToCopy().has_value());
        EXPECT_EQ(*document.OffsetToCopy(), size - 1);
        const Parsed<ByteOffset> back = document.GoToTarget(HexOffset(*document.OffsetToCopy()));
        ASSERT_TRUE(back) << back.Reason();
        EXPECT_EQ(back.Value(), size - 1);
        document.Step(CaretStep::kEndOfText, 10, false);
        EXPECT_EQ(document.OffsetToCopy(), std::optional<ByteOffset>(size - 1));
    }
}

// A listing whose index says other rows than its file has is found out as rows are read: the
// selection is fitted to the rows found.
TEST(ListingDocument, RowsFoundAnewAreFittedTo) {
    const std::string rows =
        test::FormattedListing({Bytes(std::size_t{300} * 16, 0x41)}, LeadByteSet{});
    std::string file = rows;
    for (std::size_t at = 0; (at = file.find("\r\n", at)) != std::string::npos; at += 2) {
        file[at] = 'Z';  // every row goes on into the next: 150 rows of 156 and LF LF
        at = file.find("\r\n", at);
        if (at == std::string::npos) {
            break;
        }
        file[at] = '\n';
    }
    test::ScratchFolder folder;
    ListingText text;
    text.LoadFromFile(folder.Write("transfer", file), RowIndex::OfText(rows));
    ListingDocument document;
    document.Load(text);
    EXPECT_FALSE(document.RowsChanged());
    EXPECT_EQ(document.RowCount(), 300u);  // as the index says, until a row is read
    EXPECT_EQ(std::string(document.Text().Row(0)), file.substr(0, file.find('\n')));
    EXPECT_TRUE(document.RowsChanged());
    document.Refit();
    EXPECT_FALSE(document.RowsChanged());
    EXPECT_EQ(document.RowCount(), RowIndex::OfText(file).RowCount());
    document.Step(CaretStep::kEndOfText, 1, false);
    EXPECT_EQ(document.Caret().row, document.RowCount() - 1);
}

// The core over rows that a source makes when asked, each valid only until its next call: the
// same answers as over the run's text.
TEST(ListingDocument, RowsFromAnotherSourceGiveTheSameAnswers) {
    Bytes bytes;
    for (int i = 0; i < 700 * 16; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(i % 7 == 0 ? 0x82 : 0x41 + i % 26));
    }
    const LeadByteSet leads = LeadBytesOf(932);
    const std::string formatted = test::FormattedListing({bytes}, leads);
    auto made = std::make_shared<test::MadeRows>(test::RowsOf(formatted));
    ListingDocument fromText;
    ListingDocument fromSource;
    for (ListingDocument* document : {&fromText, &fromSource}) {
        document->SetCharacterSet(*character_sets::FromCodePage(932));
    }
    fromText.Load(test::ListingOf({bytes}, leads));
    fromSource.Load(ListingText(made));
    ASSERT_EQ(fromSource.RowCount(), fromText.RowCount());
    EXPECT_EQ(fromSource.ListingEnd(), bytes.size());
    for (ListingDocument* document : {&fromText, &fromSource}) {
        document->Select({3, 70}, {620, 65});
    }
    EXPECT_EQ(fromSource.SelectedBytes(), fromText.SelectedBytes());
    EXPECT_EQ(fromSource.SelectedText(), fromText.SelectedText());
    EXPECT_EQ(fromSource.SelectedHexLater()(), fromText.SelectedHexLater()());
    EXPECT_EQ(fromSource.StatusText(), fromText.StatusText());
    const Parsed<SearchPattern> pattern = SearchPattern::FromText(U"XYZ", fromText.Set(), true);
    ASSERT_TRUE(pattern);
    EXPECT_EQ(RunToEnd(fromSource.Search(pattern.Value(), ListingSearch::Direction::kForward)),
              RunToEnd(fromText.Search(pattern.Value(), ListingSearch::Direction::kForward)));
    EXPECT_EQ(fromSource.SelectMatch({5000, 5004})->first,
              fromText.SelectMatch({5000, 5004})->first);
    std::vector<std::string> painted;
    fromSource.ForEachPaintedRow(
        310, 5, [&](std::size_t, std::string_view row, const RowCharacters&, RowMarks) {
            painted.emplace_back(row);
        });
    ASSERT_EQ(painted.size(), 5u);
    EXPECT_EQ(painted[4], fromText.Text().Row(314));
    EXPECT_GT(made->calls, 0u);
}

}  // namespace
}  // namespace tarvil
