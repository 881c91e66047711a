// The bytes a listing shows, found from its rows: offsets, positions, selections and the status
// text; searching them, against a slow search over the file's own bytes; reading an offset.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "formatted_listing.h"
#include "listing/row_formatter.h"
#include "listing/row_layout.h"
#include "listing/row_list.h"
#include "view/go_to_offset.h"
#include "view/listing_bytes.h"
#include "view/listing_search.h"
#include "view/listing_text.h"

namespace tarvil {
namespace {

using Bytes = std::vector<std::uint8_t>;

using test::FormattedListing;

ListingText TextOf(const std::vector<Bytes>& blocks, const LeadByteSet& leads) {
    ListingText text;
    text.SetText(FormattedListing(blocks, leads));
    return text;
}

// Runs a search to its end.
std::optional<ByteRange> RunToEnd(ListingSearch search, bool* wrapped = nullptr) {
    while (!search.Step()) {
    }
    if (wrapped != nullptr) {
        *wrapped = search.Wrapped();
    }
    return search.Match();
}

SearchPattern Hex(std::string_view text) {
    Parsed<SearchPattern> pattern = SearchPattern::FromHex(text);
    EXPECT_TRUE(pattern) << pattern.Reason();
    return std::move(pattern).Value();
}

SearchPattern Text(std::u32string_view text, const CodePageDecoder& decoder, bool matchCase) {
    Parsed<SearchPattern> pattern = SearchPattern::FromText(text, decoder, matchCase);
    EXPECT_TRUE(pattern) << pattern.Reason();
    return std::move(pattern).Value();
}

TEST(ListingBytes, RowsAreFoundByOffsetAlsoAfterAShortBlock) {
    // A short block in the middle (the file grew while it was read): the rows after it start at
    // offsets that are no multiples of 16.
    const LeadByteSet none;
    const ListingText text = TextOf({Bytes(40, 0x41), Bytes(5, 0x42), Bytes(33, 0x43)}, none);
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

// Row 0 ends in the Shift-JIS pair 82 A0, whose trail is row 1's first byte; row 2 is a tail
// row "A", "あ", "B" at offsets 32 to 35.
class PairAcrossRows : public ::testing::Test {
protected:
    PairAcrossRows() {
        Bytes bytes(15, 0x41);
        bytes.push_back(0x82);
        bytes.push_back(0xA0);
        bytes.insert(bytes.end(), 14, 0x42);
        bytes.push_back(0x43);
        bytes.insert(bytes.end(), {0x41, 0x82, 0xA0, 0x42});
        text = TextOf({bytes}, leads);
    }

    const LeadByteSet leads = LeadBytesOf(932);
    const CodePageDecoder decoder{932};
    ListingText text;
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
         "Offset: 0x00000010 (16)    Selection: 0x00000010 - 0x00000010 (1 byte)"},
        {0x20,
         {0x10, 0x20},
         "Offset: 0x00000020 (32)    Selection: 0x00000010 - 0x0000001F (16 bytes)"},
        {0x7FFFFFFF, {}, "Offset: 0x7FFFFFFF (2147483647)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StatusText(c.caret, c.selected), c.text);
    }
}

TEST(GoToOffset, ReadsNumbersAsTheSettingsFileDoes) {
    struct Case {
        const char* text;
        std::optional<ByteOffset> offset;
        const char* refusal;
    };
    const Case cases[] = {
        {"0x1A2B", 0x1A2B, ""},
        {"0X1a2b", 0x1A2B, ""},
        {"$1A2B", 0x1A2B, ""},
        {"x1A2B", 0x1A2B, ""},
        {"6699", 6699, ""},
        {"  6699\t", 6699, ""},
        {"+16", 16, ""},
        {"0", 0, ""},
        {"-0", 0, ""},
        {"0x1FFFF", 0x1FFFF, ""},
        {"0x20000", std::nullopt, "Past the end: the last offset is 0x0001FFFF"},
        {"$FFFFFFFF", std::nullopt, "Past the end: the last offset is 0x0001FFFF"},
        {"-5", std::nullopt, "Offsets start at 0"},
        {"-$10", std::nullopt, "Offsets start at 0"},
        {"1A2B", std::nullopt, "Not an offset: type 6699, 0x1A2B or $1A2B"},
        {"0x", std::nullopt, "Not an offset: type 6699, 0x1A2B or $1A2B"},
        {"12 34", std::nullopt, "Not an offset: type 6699, 0x1A2B or $1A2B"},
        {"99999999999", std::nullopt, "Not an offset: type 6699, 0x1A2B or $1A2B"},
        {"", std::nullopt, "Type an offset: 6699, 0x1A2B or $1A2B"},
        {"   ", std::nullopt, "Type an offset: 6699, 0x1A2B or $1A2B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Parsed<ByteOffset> target = ParseGoToOffset(c.text, 0x20000);
        EXPECT_EQ(target ? std::optional<ByteOffset>(target.Value()) : std::nullopt, c.offset);
        EXPECT_EQ(target.Reason(), c.refusal);
    }
    EXPECT_FALSE(ParseGoToOffset("0", 0));
    EXPECT_EQ(ParseGoToOffset("0", 0).Reason(), "Nothing is listed");
}

TEST(SearchPattern, HexBytesAndText) {
    struct Case {
        const char* text;
        std::size_t length;  // 0: refused
        const char* refusal;
    };
    const Case hex[] = {
        {"4E 45", 2, ""},
        {"4e45", 2, ""},
        {"  4E\t45  ", 2, ""},
        {"4E45 46", 3, ""},
        {"4E4", 0, "Hex digits go in pairs: 4E 45 or 4E45"},
        {"4 E", 0, "Hex digits go in pairs: 4E 45 or 4E45"},
        {"4G", 0, "Not a hex digit: G"},
        {"0x4E", 0, "Not a hex digit: x"},
        {"4E,45", 0, "Not a hex digit: ,"},
        {"\xE3\x81\x82", 0, "Not a hex digit: \xE3\x81\x82"},
        {"", 0, ""},
        {"   ", 0, ""},
    };
    for (const Case& c : hex) {
        SCOPED_TRACE(c.text);
        const Parsed<SearchPattern> pattern = SearchPattern::FromHex(c.text);
        EXPECT_EQ(pattern ? pattern.Value().MaxLength() : 0, c.length);
        EXPECT_EQ(pattern.Reason(), c.refusal);
    }
    const CodePageDecoder sjis(932);
    const CodePageDecoder latin(1252);
    EXPECT_EQ(SearchPattern::FromText(U"日本語", sjis, true).Value().MaxLength(), 6u);
    EXPECT_TRUE(SearchPattern::FromText(U"日本語", sjis, true).Value().AtCharacters());
    EXPECT_FALSE(SearchPattern::FromText(U"Tarvil", latin, true).Value().AtCharacters());
    EXPECT_FALSE(SearchPattern::FromText(U"日本", latin, true));
    EXPECT_EQ(SearchPattern::FromText(U"日本", latin, true).Reason(),
              "Not in code page 1252: \xE6\x97\xA5");
    EXPECT_EQ(SearchPattern::FromText(U"a\uFFFD", latin, false).Reason(),
              "Not in code page 1252: \xEF\xBF\xBD");
    EXPECT_FALSE(SearchPattern::FromText(U"", latin, false));
    EXPECT_EQ(SearchPattern::FromText(U"", latin, false).Reason(), "");
}

// The searches a user makes, on a Shift-JIS listing of 80 bytes: "Hello, Tarvil" at 2, the
// pair 82 A0 (あ) straddling rows 0 and 1, "HELLO" at 40, "日本" (93 FA 96 7B) at 60, and a trail
// byte 0x41 (the pair 83 41, ア) at 70.
class Searches : public ::testing::Test {
protected:
    Searches() {
        Bytes bytes(80, 0x2E);
        auto put = [&bytes](std::size_t at, std::string_view s) {
            for (std::size_t i = 0; i < s.size(); ++i) {
                bytes[at + i] = static_cast<std::uint8_t>(s[i]);
            }
        };
        put(2, "Hello, Tarvil");
        put(15, "\x82\xA0");
        put(40, "HELLO");
        put(60, "\x93\xFA\x96\x7B");
        put(70, "\x83\x41");
        text = TextOf({bytes}, leads);
    }

    std::optional<ByteRange> FindText(std::u32string_view what, ByteOffset from, bool forward,
                                      bool matchCase, bool* wrapped = nullptr) {
        return RunToEnd(ListingSearch(text, leads, Text(what, decoder, matchCase), from,
                                      forward ? ListingSearch::Direction::kForward
                                              : ListingSearch::Direction::kBackward),
                        wrapped);
    }

    const LeadByteSet leads = LeadBytesOf(932);
    const CodePageDecoder decoder{932};
    ListingText text;
};

TEST_F(Searches, TheUsualOnes) {
    struct Case {
        const char* name;
        std::u32string what;
        bool hex;
        bool matchCase;
        ByteOffset from;
        bool forward;
        std::optional<ByteRange> found;
        bool wrapped;
    };
    const Case cases[] = {
        {"text", U"Tarvil", false, true, 0, true, ByteRange{9, 15}, false},
        {"text, ignoring case", U"hello", false, false, 4, true, ByteRange{40, 45}, false},
        {"text, matching case", U"hello", false, true, 0, true, std::nullopt, false},
        {"capitals, matching case", U"HELLO", false, true, 0, true, ByteRange{40, 45}, false},
        {"hex", U"2C 20 54", true, false, 0, true, ByteRange{7, 10}, false},
        {"hex across the row end", U"6C 82", true, false, 0, true, ByteRange{14, 16}, false},
        {"text across a straddling pair", U"l\u3042", false, true, 0, true, ByteRange{14, 17},
         false},
        {"the straddling pair alone", U"\u3042", false, true, 0, true, ByteRange{15, 17}, false},
        {"Japanese text", U"\u65E5\u672C", false, true, 0, true, ByteRange{60, 64}, false},
        {"not a trail byte", U"A", false, true, 0, true, std::nullopt, false},
        {"but a trail byte as hex", U"41", true, false, 0, true, ByteRange{71, 72}, false},
        {"the whole pair", U"\u30A2", false, true, 0, true, ByteRange{70, 72}, false},
        {"not found", U"Tarvil!", false, true, 0, true, std::nullopt, false},
        {"wrapping at the end", U"Hello", false, true, 4, true, ByteRange{2, 7}, true},
        {"from the match itself", U"Hello", false, true, 2, true, ByteRange{2, 7}, false},
        {"previous", U"hello", false, false, 50, false, ByteRange{40, 45}, false},
        {"previous, before the start", U"hello", false, false, 40, false, ByteRange{2, 7}, false},
        {"previous, wrapping at the start", U"hello", false, false, 2, false, ByteRange{40, 45},
         true},
        {"previous from the end", U"..", false, true, 80, false, ByteRange{78, 80}, false},
        {"previous, the only match", U"\u65E5\u672C", false, true, 60, false, ByteRange{60, 64},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string refusal;
        std::string utf8;
        for (char32_t ch : c.what) {
            utf8 += static_cast<char>(ch);
        }
        const SearchPattern pattern = c.hex ? Hex(utf8) : Text(c.what, decoder, c.matchCase);
        bool wrapped = false;
        const std::optional<ByteRange> found =
            RunToEnd(ListingSearch(text, leads, pattern, c.from,
                                   c.forward ? ListingSearch::Direction::kForward
                                             : ListingSearch::Direction::kBackward),
                     &wrapped);
        EXPECT_EQ(found, c.found);
        if (found) {
            EXPECT_EQ(wrapped, c.wrapped);
        }
    }
}

TEST_F(Searches, AnEmptyListingHasNoMatch) {
    EXPECT_FALSE(RunToEnd(ListingSearch(ListingText(), leads, Hex("00"), 0,
                                        ListingSearch::Direction::kForward))
                     .has_value());
    EXPECT_FALSE(RunToEnd(ListingSearch(ListingText(), leads, Hex("00"), 0,
                                        ListingSearch::Direction::kBackward))
                     .has_value());
}

// Where the slow search over the file's own bytes finds a pattern: each byte's pairing worked
// out from the file's start, as the formatter pairs them.
std::optional<ByteRange> SlowSearch(const Bytes& file, const Bytes& pattern, bool atCharacters,
                                    const LeadByteSet& leads, ByteOffset from, bool forward) {
    std::vector<bool> trail(file.size());
    for (std::size_t i = 0; i + 1 < file.size(); ++i) {
        if (!trail[i] && leads.Contains(file[i])) {
            trail[i + 1] = true;
        }
    }
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i + pattern.size() <= file.size(); ++i) {
        if ((!atCharacters || !trail[i]) &&
            std::equal(pattern.begin(), pattern.end(), file.begin() + static_cast<long>(i))) {
            starts.push_back(i);
        }
    }
    if (starts.empty()) {
        return std::nullopt;
    }
    std::size_t at = 0;
    if (forward) {
        auto it = std::lower_bound(starts.begin(), starts.end(), from);
        at = it != starts.end() ? *it : starts.front();
    } else {
        auto it = std::lower_bound(starts.begin(), starts.end(), from);
        at = it != starts.begin() ? *(it - 1) : starts.back();
    }
    return ByteRange{at, at + pattern.size()};
}

// Random Shift-JIS-like files, in blocks of random sizes (short ones in the middle too), against
// the slow search: patterns taken from the file, as text and as hex, from random places.
TEST(ListingSearch, FindsWhatTheSlowSearchFinds) {
    const LeadByteSet leads = LeadBytesOf(932);
    const CodePageDecoder decoder(932);
    std::mt19937 random(11);
    for (int round = 0; round < 60; ++round) {
        Bytes file;
        std::vector<Bytes> blocks;
        const int blockCount = 1 + static_cast<int>(random() % 4);
        for (int b = 0; b < blockCount; ++b) {
            const std::size_t size =
                b + 1 < blockCount && random() % 2 == 0 ? 4096 : 1 + random() % 5000 % 4096;
            Bytes block(size);
            for (auto& v : block) {
                // Few byte values, so patterns recur; lead bytes among them.
                static const std::uint8_t kValues[] = {0x41, 0x61, 0x82, 0xA0, 0x93, 0x2E};
                v = kValues[random() % 6];
            }
            file.insert(file.end(), block.begin(), block.end());
            blocks.push_back(std::move(block));
        }
        ListingText text;
        text.SetText(FormattedListing(blocks, leads));
        for (int probe = 0; probe < 20; ++probe) {
            const std::size_t length = 1 + random() % 6;
            const std::size_t at = random() % (file.size() - std::min(file.size(), length) + 1);
            Bytes pattern(file.begin() + static_cast<long>(at),
                          file.begin() + static_cast<long>(std::min(file.size(), at + length)));
            std::string hex;
            for (std::uint8_t b : pattern) {
                char pair[4];
                std::snprintf(pair, sizeof pair, "%02x", b);
                hex += pair;
            }
            const ByteOffset from = random() % (file.size() + 2);
            const bool forward = random() % 2 == 0;
            SCOPED_TRACE(::testing::Message() << "round " << round << " pattern " << hex << " from "
                                              << from << (forward ? " on" : " back"));
            EXPECT_EQ(RunToEnd(ListingSearch(text, leads, Hex(hex), from,
                                             forward ? ListingSearch::Direction::kForward
                                                     : ListingSearch::Direction::kBackward)),
                      SlowSearch(file, pattern, false, leads, from, forward));
            // The same bytes as text, where they are whole characters.
            std::u32string characters;
            bool whole = true;
            for (std::size_t i = 0; i < pattern.size() && whole;) {
                if (leads.Contains(pattern[i])) {
                    if (i + 1 >= pattern.size()) {
                        whole = false;
                        break;
                    }
                    const char32_t c = decoder.Pair(pattern[i], pattern[i + 1]);
                    whole = c != CodePageDecoder::kReplacement;
                    characters += c;
                    i += 2;
                } else {
                    whole = decoder.Single(pattern[i]) != CodePageDecoder::kReplacement;
                    characters += decoder.Single(pattern[i]);
                    i += 1;
                }
            }
            if (whole) {
                EXPECT_EQ(RunToEnd(ListingSearch(text, leads, Text(characters, decoder, true), from,
                                                 forward ? ListingSearch::Direction::kForward
                                                         : ListingSearch::Direction::kBackward)),
                          SlowSearch(file, pattern, true, leads, from, forward));
            }
        }
    }
}

// A match that spans the steps' stretches of rows, and a long pattern that spans several rows.
TEST(ListingSearch, MatchesAcrossStepsAndRows) {
    const LeadByteSet none;
    Bytes file(ListingSearch::kRowsPerStep * 16 * 3, 0x00);
    const std::size_t at = ListingSearch::kRowsPerStep * 16 * 2 - 3;
    for (std::size_t i = 0; i < 40; ++i) {
        file[at + i] = static_cast<std::uint8_t>(0x80 + i);
    }
    std::vector<Bytes> blocks;
    for (std::size_t i = 0; i < file.size(); i += 4096) {
        blocks.emplace_back(file.begin() + static_cast<long>(i),
                            file.begin() + static_cast<long>(std::min(file.size(), i + 4096)));
    }
    const ListingText text = TextOf(blocks, none);
    std::string hex;
    for (std::size_t i = 0; i < 40; ++i) {
        hex += "0123456789ABCDEF"[8 + i / 16];
        hex += "0123456789ABCDEF"[i % 16];
    }
    for (bool forward : {true, false}) {
        SCOPED_TRACE(forward);
        ListingSearch search(
            text, none, Hex(hex), forward ? 0 : file.size(),
            forward ? ListingSearch::Direction::kForward : ListingSearch::Direction::kBackward);
        int steps = 0;
        double progress = 0;
        while (!search.Step()) {
            ++steps;
            EXPECT_GE(search.Progress(), progress);
            progress = search.Progress();
        }
        EXPECT_GE(steps, 1);
        EXPECT_EQ(search.Match(), (ByteRange{at, at + 40}));
        EXPECT_EQ(search.Progress(), 1.0);
    }
}

TEST(ListingSearch, IgnoresTheCaseOfAsciiLettersOnly) {
    const LeadByteSet leads = LeadBytesOf(1252);
    const CodePageDecoder decoder(1252);
    // "Ärger ärger ÄRGER": only the ASCII letters' case is ignored.
    const Bytes file = {0xC4, 'r', 'g', 'e',  'r', ' ', 0xE4, 'r', 'g',
                        'e',  'r', ' ', 0xC4, 'R', 'G', 'E',  'R'};
    const ListingText text = TextOf({file}, leads);
    auto find = [&](std::u32string_view what, bool matchCase, ByteOffset from) {
        return RunToEnd(ListingSearch(text, leads, Text(what, decoder, matchCase), from,
                                      ListingSearch::Direction::kForward));
    };
    EXPECT_EQ(find(U"\u00C4rger", false, 1), (ByteRange{12, 17}));
    EXPECT_EQ(find(U"\u00E4RGER", false, 0), (ByteRange{6, 11}));
    EXPECT_EQ(find(U"\u00C4RGER", true, 0), (ByteRange{12, 17}));
    EXPECT_EQ(find(U"rGe", false, 7), (ByteRange{7, 10}));
    EXPECT_EQ(find(U"rGe", false, 8), (ByteRange{13, 16}));
}

TEST(ListingSearch, FindsEveryFormOfACharacter) {
    // Shift-JIS shows Ⅰ (U+2160) for both 87 54 and FA 4A.
    const LeadByteSet leads = LeadBytesOf(932);
    const CodePageDecoder decoder(932);
    ASSERT_EQ(decoder.Pair(0x87, 0x54), U'\u2160');
    ASSERT_EQ(decoder.Pair(0xFA, 0x4A), U'\u2160');
    const ListingText text = TextOf({{0x41, 0xFA, 0x4A, 0x41, 0x87, 0x54}}, leads);
    auto find = [&](ByteOffset from) {
        return RunToEnd(ListingSearch(text, leads, Text(U"\u2160", decoder, true), from,
                                      ListingSearch::Direction::kForward));
    };
    EXPECT_EQ(find(0), (ByteRange{1, 3}));
    EXPECT_EQ(find(2), (ByteRange{4, 6}));
}

}  // namespace
}  // namespace tarvil
