// The inspector's character rows (the character that covers the inspected byte, in the set in
// use and as UTF-8 and UTF-16 LE) and the rows of a document: where they read, a selection, the
// file's end.
#include "view/document_inspector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "view/listing_document.h"
#include "view_listing.h"

namespace tarvil {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Knows two characters and gives an empty name for all others, so the expected rows can hold fixed
// names and also show that a character without a name leaves its row empty.
std::string FakeName(char32_t c) {
    if (c == U'日') {
        return "CJK UNIFIED IDEOGRAPH-65E5";
    }
    if (c == U'A') {
        return "LATIN CAPITAL LETTER A";
    }
    return "";
}

// Answers 0 whatever time is asked about, which keeps the rows from depending on the time zone of
// the machine that runs the tests.
std::optional<std::int32_t> Utc(std::int64_t /*unixSeconds*/) {
    return 0;
}

const CharacterSet& Set(int codePage) {
    const CharacterSet* set = character_sets::FromCodePage(codePage);
    EXPECT_NE(set, nullptr) << codePage;
    return *set;
}

// The character rows as "label: value" lines.
std::vector<std::string> Lines(const std::vector<InspectorRow>& rows) {
    // Label and value are joined so that a failed comparison prints whole rows. A row's selection
    // mark is left out here; DocumentRows checks it.
    std::vector<std::string> lines;
    lines.reserve(rows.size());
    for (const InspectorRow& row : rows) {
        lines.push_back(std::string(row.label) + ": " + row.value);
    }
    return lines;
}

TEST(InspectCharacter, TheCharacterInTheSetAndAsUnicode) {
    struct Case {
        const char* what;
        int codePage;
        Bytes window;
        // An index into the window, so the inspected byte is at offset + at in the file: 9 + 2 =
        // 11 in the second case, whose character starts one byte earlier, at 0x0A.
        std::size_t at;
        ByteOffset offset;  // where the window starts in the file
        bool atEnd;
        std::vector<std::string> expected;
    };
    // The "As" rows are read from the character's first byte, not from the inspected one: with the
    // trail FA inspected they still start at 93. The encoding in use gets no such row, so the
    // UTF-8 cases have no "As UTF-8" and the UTF-16 LE cases no "As UTF-16 LE". The "from" offset
    // appears when the inspected byte is not the character's first.
    const Case cases[] = {
        {"Shift-JIS 日 from its lead",
         932,
         {0x93, 0xFA, 0x41},
         0,
         9,
         true,
         {"Character: 日 U+65E5", "Character name: CJK UNIFIED IDEOGRAPH-65E5",
          "Character bytes: 93 FA", "As UTF-8: Invalid (93)",
          "As UTF-16 LE: \xEF\xAA\x93 U+FA93 (93 FA)"}},
        {"Shift-JIS 日 from its trail, the file's 11th byte",
         932,
         {0x41, 0x93, 0xFA, 0x41},
         2,
         9,
         true,
         {"Character: 日 U+65E5", "Character name: CJK UNIFIED IDEOGRAPH-65E5",
          "Character bytes: 93 FA, from 0x0000000A", "As UTF-8: Invalid (93)",
          "As UTF-16 LE: \xEF\xAA\x93 U+FA93 (93 FA)"}},
        {"a trail byte that is a lead byte too, from the file's start: 93 93 is one pair, 93 FA "
         "another",
         932,
         {0x93, 0x93, 0x93, 0xFA},
         1,
         0,
         true,
         {"Character: 涛 U+6D9B", "Character name: ", "Character bytes: 93 93, from 0x00000000",
          "As UTF-8: Invalid (93)", "As UTF-16 LE: \xE9\x8E\x93 U+9393 (93 93)"}},
        {"UTF-8 日 from its last byte, a lead byte before it",
         65001,
         {0x41, 0xE6, 0x97, 0xA5},
         3,
         9,
         true,
         {"Character: 日 U+65E5", "Character name: CJK UNIFIED IDEOGRAPH-65E5",
          "Character bytes: E6 97 A5, from 0x0000000A",
          "As UTF-16 LE: \xE9\x9F\xA6 U+97E6 (E6 97)"}},
        {"UTF-8 cut off by the file's end",
         65001,
         {0xE6, 0x97},
         0,
         9,
         true,
         {"Character: No character", "Character name: ", "Character bytes: E6",
          "As UTF-16 LE: \xE9\x9F\xA6 U+97E6 (E6 97)"}},
        {"UTF-16 LE A, read from the unit's second byte (the file's 14th)",
         1200,
         {0x42, 0x00, 0x41, 0x00},
         3,
         10,
         true,
         {"Character: A U+0041", "Character name: LATIN CAPITAL LETTER A",
          "Character bytes: 41 00, from 0x0000000C", "As UTF-8: A U+0041 (41)"}},
        {"UTF-16 LE surrogate pair",
         1200,
         {0x3D, 0xD8, 0x00, 0xDE},
         0,
         10,
         true,
         {"Character: 😀 U+1F600", "Character name: ", "Character bytes: 3D D8 00 DE",
          "As UTF-8: = U+003D (3D)"}},
        {"1252 control: no glyph",
         1252,
         {0x0A},
         0,
         9,
         true,
         {"Character: U+000A", "Character name: ", "Character bytes: 0A", "As UTF-8: U+000A (0A)",
          "As UTF-16 LE: -"}},
        {"1252 byte of no character",
         1252,
         {0x81, 0x00},
         0,
         9,
         true,
         {"Character: No character", "Character name: ", "Character bytes: 81",
          "As UTF-8: Invalid (81)", "As UTF-16 LE: U+0081 (81 00)"}},
        {"1252 é, in UTF-8 the start of a cut-off sequence",
         1252,
         {0xE9, 0x41},
         0,
         9,
         false,
         {"Character: é U+00E9", "Character name: ", "Character bytes: E9",
          "As UTF-8: Invalid (E9)", "As UTF-16 LE: 䇩 U+41E9 (E9 41)"}},
        {"1252 éé: as UTF-16 LE a private-use character, drawn by no font as meant, so no glyph",
         1252,
         {0xE9, 0xE9},
         0,
         9,
         true,
         {"Character: é U+00E9", "Character name: ", "Character bytes: E9",
          "As UTF-8: Invalid (E9)", "As UTF-16 LE: U+E9E9 (E9 E9)"}},
        {"UTF-16 LE, a lone low surrogate",
         1200,
         {0x00, 0xDC, 0x41, 0x00},
         0,
         10,
         true,
         {"Character: No character", "Character name: ", "Character bytes: 00 DC",
          "As UTF-8: U+0000 (00)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The lists are compared whole, so a missing, extra or reordered row fails as well as a
        // wrong value.
        EXPECT_EQ(
            Lines(InspectCharacter(Set(c.codePage), c.window, c.at, c.offset, c.atEnd, FakeName)),
            c.expected);
    }
}

TEST(InspectCharacter, AtNoByteEveryValueIsADash) {
    // The name row is the exception: it is empty where the other rows hold a dash.
    EXPECT_EQ(Lines(InspectCharacter(Set(932), {}, 0, 0, true, FakeName)),
              (std::vector<std::string>{"Character: -", "Character name: ", "Character bytes: -",
                                        "As UTF-8: -", "As UTF-16 LE: -"}));
}

TEST(InspectCharacter, ALongRunOfLeadBytesIsReadFromTheInspectedByte) {
    // 40 bytes 0x81: no place within the look-back where a character surely starts.
    Bytes run(40, 0x81);
    // Pairing from the window's start would join bytes 38 and 39 and give "81 81" for the last
    // byte. The single 81 expected here shows that reading starts at byte 39 itself when the bytes
    // before it settle nothing.
    const std::vector<InspectorRow> rows = InspectCharacter(Set(932), run, 39, 0, false, FakeName);
    EXPECT_EQ(rows[2].value, "81");  // a lead byte alone at the window's end: no character
}

// A document decoded and listed with the same code page, 932. The tests rely on its bytes 41 82 A0
// 42 at offsets 14 to 17, where あ has its lead byte at the end of row 0 and its trail at the start
// of row 1, and on A0 42 being its last two bytes.
class DocumentRows : public ::testing::Test {
protected:
    DocumentRows() {
        document.SetDecoder(std::make_shared<const CodePageDecoder>(932));
        document.Load(test::ListingOf({test::PairAcrossRowsBytes()}, LeadBytesOf(932)));
    }
    // Inspects anew at each call, so the rows follow the caret and the selection as they stand at
    // that moment.
    [[nodiscard]] std::vector<InspectorRow> Rows() const {
        return InspectDocument(document, Set(932), FakeName, Utc);
    }
    // An unknown label records a failure and gives an empty text, which cannot be mistaken for the
    // dash of a value that does not fit.
    [[nodiscard]] std::string Value(std::string_view label) const {
        for (const InspectorRow& row : Rows()) {
            if (row.label == label) {
                return row.value;
            }
        }
        ADD_FAILURE() << "no row " << label;
        return {};
    }
    ListingDocument document;
};

// With the caret on a trail byte the rows start at different places: the character rows go back to
// the lead at offset 15, while the numbers begin at offset 16 itself, giving 0xA0 = 160 and 0x42A0
// = 17056.
TEST_F(DocumentRows, ReadsAtTheCaretAndFromASelectionsFirstByte) {
    // The caret on the trail of あ (offset 16, row 1's first byte, whose digits are at cell 11).
    document.MoveCaret({1, HexColumn(0)}, false);
    EXPECT_EQ(Value("Character"), "あ U+3042");
    EXPECT_EQ(Value("Character bytes"), "82 A0, from 0x0000000F");
    EXPECT_EQ(Value("Unsigned 8 bits"), "160");
    EXPECT_EQ(Value("Unsigned 16 bits"), "17056");  // A0 42
    // Four bytes selected from offset 14 ("A" and あ and "B"): the rows of four bytes are marked.
    document.Select({0, HexColumn(14)}, {1, HexColumn(2)});
    // The range's end is exclusive: the selection stops before the first digit of byte 18, which
    // leaves bytes 14 to 17. It is asserted because the values below rest on it.
    ASSERT_EQ(document.SelectedBytes(), (ByteRange{14, 18}));
    EXPECT_EQ(Value("Unsigned 32 bits"), "1117815361");  // 41 82 A0 42 little-endian
    EXPECT_EQ(Value("Character"), "A U+0041");
    for (const InspectorRow& row : Rows()) {
        SCOPED_TRACE(row.label);
        // Checked in both directions: a row as wide as the selection must be marked, and a row of
        // another width must not be.
        EXPECT_EQ(row.ofSelection, row.width == 4);
    }
}

TEST_F(DocumentRows, ValuesThatDoNotFitBeforeTheEndAreDashes) {
    // The listing's last two bytes, A0 42, at offsets 34 and 35: the caret on the first of them.
    const std::optional<std::size_t> row = document.SelectByteDigits(34);
    ASSERT_TRUE(row.has_value());
    document.MoveCaret(document.Caret(), false);
    EXPECT_EQ(Value("Character"), "あ U+3042");
    EXPECT_EQ(Value("Unsigned 16 bits"), "17056");  // A0 42
    EXPECT_EQ(Value("Unsigned 32 bits"), "-");
    EXPECT_EQ(Value("Float 64"), "-");
    EXPECT_EQ(Value("GUID"), "-");
    // The caret past the last byte stands at none: every value a dash.
    document.Step(CaretStep::kEndOfText, 10, false);
    for (const InspectorRow& r : Rows()) {
        SCOPED_TRACE(r.label);
        // The empty text is accepted for the name row, which shows no dash.
        EXPECT_TRUE(r.value == "-" || r.value.empty()) << r.value;
    }
}

TEST_F(DocumentRows, AnEmptyDocumentShowsDashes) {
    // The fixture has already loaded a listing, so a value kept from it would show up here.
    document.Clear();
    for (const InspectorRow& r : Rows()) {
        SCOPED_TRACE(r.label);
        EXPECT_TRUE(r.value == "-" || r.value.empty()) << r.value;
    }
}

}  // namespace
}  // namespace tarvil
