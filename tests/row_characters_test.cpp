// The characters of a row as the view divides its cells: a listing row's by the pairs of its hex
// field, other text by its own bytes; and the characters decoded as the view draws them.

#include "view/row_characters.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvil {
namespace {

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

}  // namespace
}  // namespace tarvil
