// The characters of a listing text's rows, paired from row to row as the formatter paired them:
// where a row starts with a trail, what a double-click selects, the text decoded as drawn.

#include "view/listing_characters.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "listing/shown_text.h"
#include "text/unicode.h"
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

// The copies of the same selections in the set of the code page: the same text, the code pages'
// copies as they were.
TEST(ListingCharacters, ShownTextOfACodePageIsItsDecodedText) {
    ListingText text;
    text.SetText(FormattedListing({{0x41, 0x80, 0x81, 0xE9}}, LeadByteSet{}) +
                 std::string(200, 'x') + "\x80\n");
    const CharacterSet& cp1252 = test::SetNamed("windows-1252");
    EXPECT_EQ(ShownTextBetween(text, cp1252, {0, 10}, {0, 22}), u" 41 80 81 E9");
    EXPECT_EQ(ShownTextBetween(text, cp1252, {0, 61}, {1, 3}), u"A\u20AC\uFFFD\u00E9\nxxx");
    EXPECT_EQ(ShownTextBetween(text, cp1252, {1, 0}, {1, 201}),
              std::u16string(200, u'x') + u"\u20AC");
    const ListingText pairs = test::ListingOf({test::PairAcrossRowsBytes()}, LeadBytesOf(932));
    const CharacterSet& sjis = test::SetNamed("shift_jis");
    EXPECT_EQ(ShownTextBetween(pairs, sjis, {0, 61}, {1, 63}),
              u"AAAAAAAAAAAAAAA\u3042\n"
              u" 00000010  A0 42 42 42 42 42 42 42  42 42 42 42 42 42 42 43   B");
    EXPECT_EQ(ShownTextBetween(pairs, sjis, {2, 62}, {2, 65}), u"\u3042B");
    EXPECT_EQ(ShownTextBetween(pairs, sjis, {0, 78}, {1, 0}), u"\n");
    // What changes: a pair whose glyph is narrow (α, 83 BF) is followed by a blank, and a
    // control character is shown as "." (0x7F, which the field holds as it is).
    const ListingText narrow = test::ListingOf({{0x83, 0xBF, 0x41, 0x7F}}, LeadBytesOf(932));
    EXPECT_EQ(ShownTextBetween(narrow, sjis, {0, 61}, {0, 65}), u"\u03B1 A.");
}

// The text of `data` in `set` as a slow reference reads it: from the file's start, each
// character where the one before ended, a tail row (the file's last) ending the characters;
// for each row, its characters' first byte (in the row), cells and code point.
struct Read {
    std::size_t byte;
    std::size_t cells;
    char32_t codePoint;
    friend bool operator==(const Read&, const Read&) = default;
};
std::vector<std::vector<Read>> ReadFromTheStart(const CharacterSet& set,
                                                const std::vector<std::uint8_t>& data) {
    std::vector<std::vector<Read>> rows((data.size() + 15) / 16);
    for (std::size_t p = 0; p < data.size();) {
        const std::size_t row = p / 16;
        const std::size_t rowEnd = std::min(data.size(), row * 16 + 16);
        const std::size_t limit = rowEnd - row * 16 < 16 ? rowEnd : data.size();
        const Character c = set.Decode(data.data() + p, limit - p, true);
        rows[row].push_back({p - row * 16, c.length, c.codePoint});
        p += c.length;
    }
    return rows;
}

std::vector<std::uint8_t> RandomData(std::mt19937& random, std::size_t size) {
    // Pieces of text in the sets, and bytes of any value.
    static const std::vector<std::vector<std::uint8_t>> kPieces = {
        {0xE6, 0x97, 0xA5}, {0xF0, 0x9F, 0x98, 0x80}, {0xC3, 0xA9}, {0x81, 0x30, 0x81, 0x30},
        {0x93, 0xFA},       {0x3D, 0xD8, 0x00, 0xDE}, {0xA4, 0xA2}, {0x8F, 0xB0, 0xA1},
        {0x41, 0x00},       {'a', 'b', 'c', 'd'}};
    std::vector<std::uint8_t> data;
    while (data.size() < size) {
        if (random() % 2 == 0) {
            const auto& piece = kPieces[random() % kPieces.size()];
            data.insert(data.end(), piece.begin(), piece.end());
        } else {
            data.push_back(static_cast<std::uint8_t>(random()));
        }
    }
    data.resize(size);
    return data;
}

// Random bytes in every set that is no code page: the view reads each row's characters where
// the formatter's rows put them, as a scan of the file from its start does, row by row in turn
// as each row alone.
TEST(ListingCharacters, EverySetsCharactersAreWhereTheFileHasThem) {
    std::mt19937 random(23);
    for (const CharacterSet* set : character_sets::All()) {
        if (set->IsCodePage()) {
            continue;
        }
        SCOPED_TRACE(set->Name());
        for (int round = 0; round < 4; ++round) {
            const std::vector<std::uint8_t> data = RandomData(random, 1 + random() % 3000);
            const ListingText text = test::ListingOf({data}, *set);
            const std::vector<std::vector<Read>> expected = ReadFromTheStart(*set, data);
            ASSERT_EQ(text.RowCount(), expected.size());
            std::vector<std::vector<Read>> inTurn;
            std::vector<std::size_t> carries;
            ForEachRowCharacters(
                text, *set, 0, text.RowCount(),
                [&](std::size_t, std::string_view, const RowCharacters& characters) {
                    std::vector<Read> read;
                    characters.ForEachCharacter(
                        kFirstCharacter + characters.CarryIn(), characters.Size(),
                        [&](char32_t c, std::size_t cell, std::size_t cells) {
                            read.push_back({cell - kFirstCharacter, cells, c});
                        });
                    inTurn.push_back(read);
                    carries.push_back(characters.CarryIn());
                });
            for (std::size_t r = 0; r < expected.size(); ++r) {
                ASSERT_EQ(inTurn[r], expected[r]) << "row " << r;
                // The first character's first byte follows the bytes the row before shows (all of
                // them, in a short last row).
                const std::size_t first = expected[r].empty()
                                              ? std::min<std::size_t>(16, data.size() - 16 * r)
                                              : expected[r].front().byte;
                ASSERT_EQ(carries[r], first) << "row " << r;
                ASSERT_EQ(RowCarryIn(text, r, *set), carries[r]);
                // Each row alone, as the caret's steps read it.
                std::size_t cells = 0;
                const RowCharacters alone = CharactersOfRow(text, r, *set);
                for (std::size_t cell = kFirstCharacter + carries[r]; cell < alone.Size();
                     cell = alone.Next(cell)) {
                    ASSERT_LT(cells, expected[r].size());
                    ASSERT_EQ(cell, kFirstCharacter + expected[r][cells].byte) << "row " << r;
                    ASSERT_EQ(static_cast<std::size_t>(alone.Width(cell)),
                              expected[r][cells].cells);
                    ++cells;
                }
                ASSERT_EQ(cells, expected[r].size());
            }
        }
    }
}

// A copy of the whole listing in any set is the shown text of its rows (ShownText), and a copy
// from a row's characters to another's is the same text cut at the characters' first cells.
TEST(ListingCharacters, CopiesAreTheShownText) {
    std::mt19937 random(29);
    for (const CharacterSet* set : character_sets::All()) {
        SCOPED_TRACE(set->Name());
        const std::vector<std::uint8_t> data = RandomData(random, 1500 + random() % 1500);
        const std::string listing = FormattedListing({data}, *set);
        ListingText text;
        text.SetText(listing);
        ShownText shown(*set);
        std::string expected;
        shown.Append(listing, expected, "\n");
        shown.Finish(expected, "\n");
        expected.pop_back();  // no line end after the last row
        const std::size_t last = text.RowCount() - 1;
        std::u16string expected16;
        AppendUtf8AsUtf16(expected, expected16);
        ASSERT_EQ(ShownTextBetween(text, *set, {0, 0}, {last, text.Row(last).size()}), expected16);
        // Each row's character field alone, from its first character on.
        std::vector<std::string> lines;
        for (std::size_t at = 0; at <= expected.size();) {
            const std::size_t end = std::min(expected.find('\n', at), expected.size());
            lines.push_back(expected.substr(at, end - at));
            at = end + 1;
        }
        for (std::size_t r = 0; r <= last; r += 7) {
            std::u16string line;
            AppendUtf8AsUtf16(lines[r].substr(kFirstCharacter), line);
            ASSERT_EQ(ShownTextBetween(text, *set, {r, kFirstCharacter}, {r, text.Row(r).size()}),
                      line)
                << "row " << r;
        }
    }
}

// Text of whole characters with no blank or control among them, listed in each set, copied and
// its character fields read back without their blanks, is the text again.
TEST(ListingCharacters, CopiedTextReadsBack) {
    const std::u32string pool = U"A\u00E9\u00DF\u65E5\u672C\u8A9E\u3042\u30A2\uAC00\u4E2D\u6587";
    std::mt19937 random(31);
    for (const CharacterSet* set : character_sets::All()) {
        std::u32string typed;
        std::vector<std::uint8_t> data;
        for (int i = 0; i < 300; ++i) {
            const char32_t c = pool[random() % pool.size()];
            const std::vector<std::string> forms = set->Encodings(c);
            if (forms.empty()) {
                continue;
            }
            typed += c;
            data.insert(data.end(), forms.front().begin(), forms.front().end());
        }
        if (typed.size() < 100) {
            continue;  // the set has too few of them (EBCDIC, the Latin pages)
        }
        SCOPED_TRACE(set->Name());
        const ListingText text = test::ListingOf({data}, *set);
        const std::size_t last = text.RowCount() - 1;
        std::u16string copied = ShownTextBetween(text, *set, {0, 0}, {last, text.Row(last).size()});
        std::u16string back;
        std::size_t at = 0;
        while (at <= copied.size()) {
            const std::size_t end = std::min(copied.find(u'\n', at), copied.size());
            for (char16_t u : copied.substr(at + kFirstCharacter, end - at - kFirstCharacter)) {
                if (u != u' ') {
                    back += u;
                }
            }
            at = end + 1;
        }
        std::u16string typed16;
        for (char32_t c : typed) {
            AppendUtf16(c, typed16);
        }
        EXPECT_EQ(back, typed16);
    }
}

TEST(ListingCharacters, EachSetsCharactersAreMeasured) {
    // Every character a listing can show is among those a row is measured for.
    for (const char* name : {"shift_jis", "euc-jp", "ibm037", "utf-8", "gb18030"}) {
        SCOPED_TRACE(name);
        const std::vector<char32_t> measured = CharactersOfSet(test::SetNamed(name));
        const auto has = [&](char32_t c) {
            return std::find(measured.begin(), measured.end(), c) != measured.end();
        };
        EXPECT_TRUE(has(U'A'));
        EXPECT_EQ(has(U'\u65E5'), std::string_view(name) != "ibm037");
    }
    EXPECT_TRUE(std::find(CharactersOfSet(test::SetNamed("utf-8")).begin(),
                          CharactersOfSet(test::SetNamed("utf-8")).end(),
                          U'\uAC00') != CharactersOfSet(test::SetNamed("utf-8")).end());
}

}  // namespace
}  // namespace tarvil
