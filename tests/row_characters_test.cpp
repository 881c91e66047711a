// The characters of a row as the view divides its cells: a listing row's by the pairs of its hex
// field, other text by its own bytes; and the characters decoded as the view draws them.

#include "view/row_characters.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "formatted_listing.h"
#include "listing/character_set.h"

namespace tarvil {
namespace {

#ifdef _WIN32
constexpr bool kUnderWindows = true;
#else
constexpr bool kUnderWindows = false;
#endif

std::string MakeRow(std::string hex, const std::string& characters) {
    hex.resize(kFirstCharacter - 2, ' ');
    return hex + "  " + characters;
}

TEST(RowCharacters, PlainTextPairsByItsOwnBytes) {
    // Text that is no listing row: a lead byte takes the next byte, and one at the end stands
    // alone.
    const LeadByteSet sjis = LeadBytesOf(932);
    const std::string text =
        "  A\x82\xA0"
        "B\x93\xFA\x81";
    const RowCharacters characters(text, false, sjis);
    EXPECT_FALSE(characters.IsListingRow());
    std::string widths;
    for (std::size_t cell = 0; cell < text.size(); ++cell) {
        widths += static_cast<char>('0' + characters.Width(cell));
    }
    EXPECT_EQ(widths, "111201201");
    EXPECT_EQ(characters.Next(3), 5u);
    EXPECT_EQ(characters.Start(4), 3u);
    EXPECT_EQ(characters.Previous(8), 6u);
    EXPECT_EQ(characters.Previous(0), 0u);
    EXPECT_EQ(characters.Next(100), text.size());
    EXPECT_FALSE(characters.OpensPair());
    // In a single-byte code page every byte is a character of its own.
    EXPECT_EQ(RowCharacters(text, false, LeadByteSet{}).Next(3), 4u);
}

TEST(RowCharacters, ListingRowPairsAsTheHexFieldSays) {
    // GBK bytes FE A1 C4 E3 41: the lead 0xFE is written as ".", and the pair it begins still
    // covers two cells, so "你" and "A" follow in their own places.
    const LeadByteSet gbk = LeadBytesOf(936);
    const std::string row = MakeRow(" 00000000  FE A1 C4 E3 41",
                                    ".\xA1\xC4\xE3"
                                    "A");
    const RowCharacters characters(row, false, gbk);
    ASSERT_TRUE(characters.IsListingRow());
    EXPECT_EQ(characters.Width(61), 2);
    EXPECT_EQ(characters.Width(62), 0);
    EXPECT_EQ(characters.Width(63), 2);
    EXPECT_EQ(characters.Width(65), 1);
    EXPECT_EQ(characters.Previous(65), 63u);
    EXPECT_EQ(characters.Start(62), 61u);
    EXPECT_FALSE(characters.OpensPair());

    CodePageDecoder decoder(936);
    std::u32string decoded;
    DecodeRow(decoder, row, characters, 61, row.size(),
              [&](char32_t c, std::size_t, int) { decoded += c; });
    EXPECT_EQ(decoded, U"..\u4F60A");  // the pair written as "." shows two dots
}

// Each cell's width and each character's code point, as text: "1A 2\u00E9 0 ..." for a row's
// character cells, from kFirstCharacter on.
std::string Cells(const RowCharacters& characters) {
    std::string out;
    for (std::size_t cell = kFirstCharacter; cell < characters.Size(); ++cell) {
        out += static_cast<char>('0' + characters.Width(cell));
    }
    return out;
}

std::u32string CodePoints(const RowCharacters& characters) {
    std::u32string out;
    characters.ForEachCharacter(kFirstCharacter, characters.Size(),
                                [&](char32_t c, std::size_t, std::size_t) { out += c; });
    return out;
}

TEST(RowCharacters, ASetsCharactersCoverTheirBytes) {
    struct Case {
        const char* set;
        std::vector<std::uint8_t> bytes;
        std::size_t row;
        std::size_t carryIn;  // as the row before tells
        std::string cells;
        std::u32string codePoints;
    };
    std::vector<std::uint8_t> utf8 = {0x41, 0xC3, 0xA9, 0xE6, 0x97, 0xA5};
    utf8.insert(utf8.end(), 9, 0x42);
    utf8.insert(utf8.end(), {0xE6, 0x9C, 0xAC, 0x43, 0xF0, 0x9F, 0x98, 0x80, 0xFF, 0xE6, 0x97});
    const std::vector<std::uint8_t> utf16 = {0x41, 0x00, 0x3D, 0xD8, 0x00, 0xDE, 0x00,
                                             0xDC, 0xE5, 0x65, 0x0A, 0x00, 0x42};
    std::vector<std::uint8_t> gb(15, 0x61);
    gb.insert(gb.end(), {0x81, 0x30, 0x81, 0x30, 0xB0, 0xA1});
    const Case cases[] = {
        // A, é and a blank, 日 and two blanks, nine B, and 本, whose last two bytes the row
        // carries from the next row.
        {"utf-8", utf8, 0, 0, "120300111111111300", U"A\u00E9\u65E5BBBBBBBBB\u672C"},
        // The next row: the carried bytes' blank, C, 😀 over four cells, FF alone, and E6 97
        // cut off by the file's end: one replacement character a byte.
        {"utf-8", utf8, 1, 2, "2014000111", U" C\U0001F600\uFFFD\uFFFD\uFFFD"},
        // UTF-16 LE: A; a surrogate pair of four cells; a low surrogate alone over its two; 日;
        // a line feed; a byte the file cuts off.
        {"utf-16le", utf16, 0, 0, "2040002020201", U"A\U0001F600\uFFFD\u65E5\n\uFFFD"},
        // GB18030: fifteen a, a four-byte form carried into the next row, whose row shows its
        // blanks, then 啊.
        {"gb18030", gb, 0, 0, "1111111111111114000", U"aaaaaaaaaaaaaaa\u0080"},
        {"gb18030", gb, 1, 3, "30020", U" \u554A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.set << " row " << c.row);
        const CharacterSet& set = *character_sets::Find(c.set);
        const std::vector<std::string> rows =
            test::SplitRows(test::FormattedListing({c.bytes}, set));
        ASSERT_LT(c.row, rows.size());
        const std::string next = c.row + 1 < rows.size() ? rows[c.row + 1] : "";
        const RowCharacters characters(set, rows[c.row], next, c.carryIn);
        ASSERT_TRUE(characters.IsListingRow());
        EXPECT_EQ(Cells(characters), c.cells);
        // Wine's converters (the Windows build's tests run under Wine 8) know no GB18030
        // (54936): its rows and cells are the same there, its characters U+FFFD.
        if (!kUnderWindows || std::string_view(c.set) != "gb18030") {
            EXPECT_EQ(CodePoints(characters), c.codePoints);
        }
        EXPECT_EQ(characters.CarryIn(), c.carryIn);
        EXPECT_EQ(characters.CarryOut(), CarriedCells(rows[c.row].size()));
    }
}

TEST(RowCharacters, StepsWithinARowGoByCharacters) {
    // The UTF-8 row of 日 (E6 97 A5), é and a four-byte character that the row carries.
    std::vector<std::uint8_t> bytes = {0xE6, 0x97, 0xA5, 0xC3, 0xA9};
    bytes.insert(bytes.end(), 10, 0x2E);
    bytes.insert(bytes.end(), {0xF0, 0x9F, 0x98, 0x80});
    const CharacterSet& set = *character_sets::Find("utf-8");
    const std::vector<std::string> rows = test::SplitRows(test::FormattedListing({bytes}, set));
    ASSERT_EQ(rows[0].size(), 80u);
    const RowCharacters characters(set, rows[0], rows[1], 0);
    EXPECT_EQ(characters.Next(61), 64u);
    EXPECT_EQ(characters.Next(62), 64u);
    EXPECT_EQ(characters.Start(63), 61u);
    EXPECT_EQ(characters.Previous(64), 61u);
    EXPECT_EQ(characters.Next(64), 66u);
    EXPECT_EQ(characters.Start(79), 76u);
    EXPECT_EQ(characters.Next(77), 80u);
    EXPECT_EQ(characters.Previous(80), 76u);
    EXPECT_EQ(characters.Width(76), 4);
    // The next row: its first three cells are one blank.
    const RowCharacters after(set, rows[1], "", 3);
    EXPECT_EQ(after.Width(61), 3);
    EXPECT_EQ(after.Next(61), 64u);
    EXPECT_EQ(after.Previous(64), 61u);
}

// Made with its set, a code page's row has the cells its pairs give it and the characters that
// DecodeRow reads from its field, in random listings of each double-byte page and 1252.
TEST(RowCharacters, ACodePageRowWithItsSetIsAsItsPairsSay) {
    std::mt19937 random(17);
    for (int codePage : {932, 936, 949, 950, 1252}) {
        SCOPED_TRACE(codePage);
        const CharacterSet& set = *character_sets::FromCodePage(codePage);
        const CodePageDecoder decoder(codePage);
        std::vector<std::vector<std::uint8_t>> blocks;
        for (int b = 0; b < 3; ++b) {
            std::vector<std::uint8_t> block(b == 1 ? 37 : 4096);
            for (auto& v : block) {
                v = static_cast<std::uint8_t>(random() % 3 == 0 ? 0x81 + random() % 0x7E
                                                                : random());
            }
            blocks.push_back(std::move(block));
        }
        const std::vector<std::string> rows =
            test::SplitRows(test::FormattedListing(blocks, set.LeadBytes()));
        const auto rowAt = [&rows](std::size_t i) { return std::string_view(rows[i]); };
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const bool trail = StartsWithTrail(i, rowAt, set.LeadBytes());
            const RowCharacters pairs(rows[i], trail, set.LeadBytes());
            const RowCharacters characters(set, rows[i], "", trail ? 1 : 0);
            ASSERT_EQ(Cells(characters), Cells(pairs)) << "row " << i;
            std::u32string decoded;
            DecodeRow(decoder, rows[i], pairs, kFirstCharacter, rows[i].size(),
                      [&](char32_t c, std::size_t, int) { decoded += c; });
            ASSERT_EQ(CodePoints(characters), decoded) << "row " << i;
            ASSERT_EQ(characters.CarryOut(), pairs.OpensPair() ? 1u : 0u);
        }
    }
}

TEST(RowCharacters, PlainTextInASetIsReadAsItsCharacters) {
    // The column header, or any text that is no listing row, in UTF-16: its own two-byte units.
    const CharacterSet& set = *character_sets::Find("utf-16le");
    const std::string text("A\0\xE5\x65\x42", 5);
    const RowCharacters characters(set, text, "", 0);
    EXPECT_FALSE(characters.IsListingRow());
    std::u32string decoded;
    std::vector<std::size_t> widths;
    characters.ForEachCharacter(0, text.size(), [&](char32_t c, std::size_t, std::size_t cells) {
        decoded += c;
        widths.push_back(cells);
    });
    EXPECT_EQ(decoded, U"A\u65E5\uFFFD");
    EXPECT_EQ(widths, (std::vector<std::size_t>{2, 2, 1}));
    EXPECT_EQ(characters.Next(1), 2u);
    EXPECT_EQ(characters.Start(3), 2u);
}

}  // namespace
}  // namespace tarvil
