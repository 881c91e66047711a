// The characters of a listing text's rows, paired from row to row as the formatter paired them:
// where a row starts with a trail, what a double-click selects, the text decoded as drawn.

#include "view/listing_characters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view/view_layout.h"
#include "view_listing.h"

namespace tarvil {
namespace {

using test::FormattedListing;

TEST(ListingCharacters, PairsFollowTheRowsBefore) {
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

TEST(ListingCharacters, DoubleClickSelectsADigitPairTheOffsetOrACharacter) {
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
}

// Rows carried from row to row give the same characters as each row worked out on its own.
TEST(ListingCharacters, RowsInTurnPairAsEachRowAlone) {
    const LeadByteSet gbk = LeadBytesOf(936);
    std::vector<std::uint8_t> first(15, 0x41);
    first.push_back(0xC4);
    ListingText text;
    text.SetText(
        FormattedListing({first, {0xE3, 0x42, 0xBA}, {0xC3, 0x43, 0xFE, 0xA1}, {0xFE, 0x41}}, gbk));
    ASSERT_EQ(text.RowCount(), 4u);
    // Each row's cell widths, in turn and then each alone (a visit may not read the text).
    auto widths = [](std::string_view row, const RowCharacters& characters) {
        std::string w;
        for (std::size_t cell = 0; cell <= row.size(); ++cell) {
            w += static_cast<char>('0' + characters.Width(cell));
        }
        return w;
    };
    std::vector<std::size_t> visited;
    std::vector<std::string> inTurn;
    ForEachRowCharacters(
        text, gbk, 1, 10,
        [&](std::size_t index, std::string_view row, const RowCharacters& characters) {
            visited.push_back(index);
            inTurn.push_back(widths(row, characters));
        });
    EXPECT_EQ(visited, (std::vector<std::size_t>{1, 2, 3}));
    for (std::size_t index = 1; index < 4; ++index) {
        SCOPED_TRACE(index);
        const std::string row(text.Row(index));
        EXPECT_EQ(inTurn[index - 1], widths(row, CharactersOfRow(text, index, gbk)));
    }
}

TEST(ListingCharacters, DecodedTextInASingleBytePageAndOfLongRows) {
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

// The listing of PairAcrossRowsBytes.
TEST(ListingCharacters, DecodedTextFollowsThePairs) {
    const ListingText text = test::ListingOf({test::PairAcrossRowsBytes()}, LeadBytesOf(932));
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
