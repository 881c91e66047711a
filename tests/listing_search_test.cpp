// Searching the bytes a listing shows, in steps, against a slow search over the file's own bytes.

#include "view/listing_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "formatted_listing.h"
#include "listing/row_formatter.h"
#include "view/listing_text.h"
#include "view_listing.h"

namespace tarvil {
namespace {

using Bytes = std::vector<std::uint8_t>;

using test::FormattedListing;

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

SearchPattern Text(std::u32string_view text, const CharacterSet& set, bool matchCase) {
    Parsed<SearchPattern> pattern = SearchPattern::FromText(text, set, matchCase);
    EXPECT_TRUE(pattern) << pattern.Reason();
    return std::move(pattern).Value();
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
        text = test::ListingOf({bytes}, leads);
    }

    std::optional<ByteRange> FindText(std::u32string_view what, ByteOffset from, bool forward,
                                      bool matchCase, bool* wrapped = nullptr) {
        return RunToEnd(ListingSearch(text, set, Text(what, set, matchCase), from,
                                      forward ? ListingSearch::Direction::kForward
                                              : ListingSearch::Direction::kBackward),
                        wrapped);
    }

    const LeadByteSet leads = LeadBytesOf(932);
    const CharacterSet& set = *character_sets::FromCodePage(932);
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
        const SearchPattern pattern = c.hex ? Hex(utf8) : Text(c.what, set, c.matchCase);
        bool wrapped = false;
        const std::optional<ByteRange> found =
            RunToEnd(ListingSearch(text, set, pattern, c.from,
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
    EXPECT_FALSE(RunToEnd(ListingSearch(ListingText(), set, Hex("00"), 0,
                                        ListingSearch::Direction::kForward))
                     .has_value());
    EXPECT_FALSE(RunToEnd(ListingSearch(ListingText(), set, Hex("00"), 0,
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

// A character of a file as the listing's column shows it: where it starts, its bytes, and the
// character drawn, worked out from the file's start as the formatter pairs and writes them.
struct ShownCharacter {
    std::size_t at;
    std::size_t length;
    char32_t c;
};

std::vector<ShownCharacter> ShownCharacters(const Bytes& file, const LeadByteSet& leads,
                                            const CodePageDecoder& decoder) {
    std::vector<ShownCharacter> shown;
    for (std::size_t i = 0; i < file.size();) {
        if (leads.Contains(file[i]) && i + 1 < file.size()) {
            const std::uint8_t lead = DisplayChar(file[i], true);
            const std::uint8_t trail = DisplayTrailChar(file[i + 1], leads.TrailsUpToFE());
            shown.push_back({i, 2, decoder.Pair(lead, trail)});
            i += 2;
        } else {
            shown.push_back({i, 1, decoder.Single(DisplayChar(file[i], false))});
            i += 1;
        }
    }
    return shown;
}

// Where a slow search over those characters finds `text`, from `from` on (back: before it).
std::optional<ByteRange> SlowTextSearch(const std::vector<ShownCharacter>& shown,
                                        const std::u32string& text, ByteOffset from, bool forward) {
    std::vector<ByteRange> found;
    for (std::size_t k = 0; k + text.size() <= shown.size(); ++k) {
        bool same = true;
        for (std::size_t j = 0; j < text.size() && same; ++j) {
            same = shown[k + j].c == text[j];
        }
        if (same) {
            const ShownCharacter& last = shown[k + text.size() - 1];
            found.push_back({shown[k].at, last.at + last.length});
        }
    }
    if (found.empty()) {
        return std::nullopt;
    }
    auto it = std::lower_bound(found.begin(), found.end(), from,
                               [](const ByteRange& r, ByteOffset f) { return r.first < f; });
    if (forward) {
        return it != found.end() ? *it : found.front();
    }
    return it != found.begin() ? *(it - 1) : found.back();
}

// Random Shift-JIS-like files, in blocks of random sizes (short ones in the middle too), against
// the slow search: patterns taken from the file, as hex and as the text the column shows, from
// random places. Among the values, bytes shown as "." (00, A0, FF) beside "." itself.
TEST(ListingSearch, FindsWhatTheSlowSearchFinds) {
    const LeadByteSet leads = LeadBytesOf(932);
    const CodePageDecoder decoder(932);
    const CharacterSet& set = *character_sets::FromCodePage(932);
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
                static const std::uint8_t kValues[] = {0x41, 0x61, 0x82, 0xA0,
                                                       0x93, 0x2E, 0x00, 0xFF};
                v = kValues[random() % 8];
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
            EXPECT_EQ(RunToEnd(ListingSearch(text, set, Hex(hex), from,
                                             forward ? ListingSearch::Direction::kForward
                                                     : ListingSearch::Direction::kBackward)),
                      SlowSearch(file, pattern, false, leads, from, forward));
            // The same bytes as text, as the column shows them, where they are whole characters.
            const std::vector<ShownCharacter> shown = ShownCharacters(file, leads, decoder);
            std::u32string characters;
            bool whole = at + length <= file.size();
            for (const ShownCharacter& c : shown) {
                if (c.at < at || c.at >= at + length || !whole) {
                    continue;
                }
                whole = c.at + c.length <= at + length && c.c != CodePageDecoder::kReplacement;
                characters += c.c;
            }
            whole = whole && !characters.empty() &&
                    std::any_of(shown.begin(), shown.end(),
                                [&](const ShownCharacter& c) { return c.at == at; });
            if (whole) {
                EXPECT_EQ(RunToEnd(ListingSearch(text, set, Text(characters, set, true), from,
                                                 forward ? ListingSearch::Direction::kForward
                                                         : ListingSearch::Direction::kBackward)),
                          SlowTextSearch(shown, characters, from, forward));
            }
        }
    }
}

// The places where a character of `set` starts in `file`, reading it from its first byte.
std::vector<bool> CharacterStarts(const CharacterSet& set, const Bytes& file) {
    std::vector<bool> starts(file.size() + 1);
    for (std::size_t p = 0; p < file.size();) {
        starts[p] = true;
        p += set.Decode(file.data() + p, file.size() - p, true).length;
    }
    return starts;
}

// Where the slow search finds `pattern` in a file whose character starts are `starts` (all of
// them for hex bytes), from `from` on or before it, going on from the other end.
std::optional<ByteRange> SlowSearchAt(const Bytes& file, const Bytes& pattern,
                                      const std::vector<bool>& starts, ByteOffset from,
                                      bool forward) {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i + pattern.size() <= file.size(); ++i) {
        if (starts[i] &&
            std::equal(pattern.begin(), pattern.end(), file.begin() + static_cast<long>(i))) {
            found.push_back(i);
        }
    }
    if (found.empty()) {
        return std::nullopt;
    }
    auto it = std::lower_bound(found.begin(), found.end(), from);
    const std::size_t at = forward ? (it != found.end() ? *it : found.front())
                                   : (it != found.begin() ? *(it - 1) : found.back());
    return ByteRange{at, at + pattern.size()};
}

// Random files in every set that is no code page, in blocks of 4096 bytes (rows that carry
// characters across blocks), against the slow search: characters taken from the file at
// their starts, found only where a character starts.
TEST(ListingSearch, FindsTextInEverySetAtItsCharacters) {
    std::mt19937 random(13);
    static const std::vector<Bytes> kPieces = {{0xE6, 0x97, 0xA5},
                                               {0xC3, 0xA9},
                                               {0x81, 0x30, 0x81, 0x30},
                                               {0xB0, 0xA1},
                                               {0x8F, 0xB0, 0xA1},
                                               {0x41, 0x00},
                                               {0x00, 0x41},
                                               {0x3D, 0xD8, 0x00, 0xDE},
                                               {0xA4, 0xA2},
                                               {0x41, 0x42}};
    for (const CharacterSet* set : character_sets::All()) {
        if (set->IsCodePage()) {
            continue;
        }
        SCOPED_TRACE(set->Name());
        for (int round = 0; round < 6; ++round) {
            Bytes file;
            while (file.size() < 4096 * 2 + 1000) {
                if (random() % 3 != 0) {
                    const Bytes& piece = kPieces[random() % kPieces.size()];
                    file.insert(file.end(), piece.begin(), piece.end());
                } else {
                    file.push_back(static_cast<std::uint8_t>(random() % 4 == 0 ? random() : 0x41));
                }
            }
            std::vector<Bytes> blocks;
            for (std::size_t at = 0; at < file.size(); at += 4096) {
                blocks.emplace_back(
                    file.begin() + static_cast<long>(at),
                    file.begin() + static_cast<long>(std::min(file.size(), at + 4096)));
            }
            const ListingText text = test::ListingOf(blocks, *set);
            const std::vector<bool> starts = CharacterStarts(*set, file);
            for (int probe = 0; probe < 12; ++probe) {
                // One to three characters from a character's start.
                std::size_t at = random() % file.size();
                while (!starts[at]) {
                    --at;
                }
                std::u32string characters;
                std::size_t end = at;
                bool whole = true;
                for (std::size_t n = 1 + random() % 3; n > 0 && end < file.size(); --n) {
                    const Character c = set->Decode(file.data() + end, file.size() - end, true);
                    whole = whole && c.codePoint != CharacterSet::kReplacement;
                    characters += c.codePoint;
                    end += c.length;
                }
                if (!whole) {
                    continue;
                }
                const Bytes pattern(file.begin() + static_cast<long>(at),
                                    file.begin() + static_cast<long>(end));
                const ByteOffset from = random() % (file.size() + 1);
                const bool forward = random() % 2 == 0;
                SCOPED_TRACE(::testing::Message() << "round " << round << " at " << at << " from "
                                                  << from << (forward ? " on" : " back"));
                // A character may have other forms than the file's (EUC-JP's, GB18030's): the
                // slow search looks for the first the set gives, which is the file's here.
                std::vector<std::string> forms;
                for (char32_t c : characters) {
                    forms.push_back(set->Encodings(c).front());
                }
                Bytes first;
                for (const std::string& f : forms) {
                    first.insert(first.end(), f.begin(), f.end());
                }
                if (first != pattern) {
                    continue;
                }
                EXPECT_EQ(RunToEnd(ListingSearch(text, *set, Text(characters, *set, true), from,
                                                 forward ? ListingSearch::Direction::kForward
                                                         : ListingSearch::Direction::kBackward)),
                          SlowSearchAt(file, pattern, starts, from, forward));
            }
        }
    }
}

// A short row (a block's last, as when the file grew while it was read) ends the characters: a
// text is not found over a character it cut, only where the listing reads it whole.
TEST(ListingSearch, FindsNoCharacterThatAShortRowCut) {
    const CharacterSet& utf16 = *character_sets::Find("utf-16le");
    // 16 bytes of "A", then 42 alone in its row: cut off. The next block reads on from 17:
    // 00 20 (U+2000), then 42 00 ("B").
    Bytes first;
    for (int i = 0; i < 8; ++i) {
        first.insert(first.end(), {0x41, 0x00});
    }
    first.push_back(0x42);
    const ListingText text = test::ListingOf({first, Bytes{0x00, 0x20, 0x42, 0x00}}, utf16);
    for (const bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "forward" : "backward");
        EXPECT_EQ(RunToEnd(ListingSearch(text, utf16, Text(U"B", utf16, true), 0,
                                         forward ? ListingSearch::Direction::kForward
                                                 : ListingSearch::Direction::kBackward)),
                  (ByteRange{19, 21}));
    }
    EXPECT_EQ(RunToEnd(ListingSearch(text, utf16, Text(U"AB", utf16, true), 0,
                                     ListingSearch::Direction::kForward)),
              std::nullopt);
}

// All sets at once: the text in each set's bytes, matched where that set's characters start,
// the set of the match named; at one place the set in use first.
TEST(ListingSearch, FindsTextInSeveralSetsAtOnce) {
    const CharacterSet& sjis = test::SetNamed("shift_jis");
    const CharacterSet& utf8 = test::SetNamed("utf-8");
    const CharacterSet& utf16le = test::SetNamed("utf-16le");
    const CharacterSet& utf16be = test::SetNamed("utf-16be");
    // 日本 in UTF-16 LE at 3 (odd: no character of UTF-16 starts there) and at 20, in UTF-16 BE
    // at 40, in UTF-8 at 50, in Shift-JIS at 60 and, as the trail of a pair before it, at 71.
    Bytes file(96, 0x2E);
    auto put = [&file](std::size_t at, Bytes bytes) {
        std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<long>(at));
    };
    put(3, {0xE5, 0x65, 0x2C, 0x67});
    put(20, {0xE5, 0x65, 0x2C, 0x67});
    put(40, {0x65, 0xE5, 0x67, 0x2C});
    put(50, {0xE6, 0x97, 0xA5, 0xE6, 0x9C, 0xAC});
    put(60, {0x93, 0xFA, 0x96, 0x7B});
    put(70, {0x81, 0x93, 0xFA, 0x96, 0x7B});
    const CharacterSet* sets[] = {&sjis, &utf8, &utf16le, &utf16be, &sjis};
    const Parsed<SearchPatterns> patterns =
        SearchPatterns::FromTextInSets(U"\u65E5\u672C", sets, true);
    ASSERT_TRUE(patterns);
    ASSERT_EQ(patterns.Value().Patterns().size(), 4u);  // the second Shift-JIS is the first's
    struct Case {
        const CharacterSet* listed;
        ByteOffset from;
        bool forward;
        std::optional<ByteRange> found;
        const CharacterSet* as;
    };
    const Case cases[] = {
        {&sjis, 0, true, ByteRange{20, 24}, &utf16le},
        {&sjis, 21, true, ByteRange{40, 44}, &utf16be},
        {&sjis, 41, true, ByteRange{50, 56}, &utf8},
        {&sjis, 51, true, ByteRange{60, 64}, &sjis},
        {&sjis, 61, true, ByteRange{20, 24}, &utf16le},  // not the trail at 71
        {&sjis, 96, false, ByteRange{60, 64}, &sjis},
        // Listed in UTF-8, the Shift-JIS bytes are found by their own pairs all the same.
        {&utf8, 51, true, ByteRange{60, 64}, &sjis},
        {&utf8, 60, false, ByteRange{50, 56}, &utf8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.listed->Name() << " from " << c.from);
        const ListingText text = test::ListingOf({file}, *c.listed);
        ListingSearch search(
            text, *c.listed, patterns.Value(), c.from,
            c.forward ? ListingSearch::Direction::kForward : ListingSearch::Direction::kBackward);
        while (!search.Step()) {
        }
        EXPECT_EQ(search.Match(), c.found);
        EXPECT_EQ(search.MatchSet(), c.as);
    }
    // Refused only when no set has the text; hex bytes name no set.
    const CharacterSet* latin[] = {&test::SetNamed("windows-1252")};
    EXPECT_EQ(SearchPatterns::FromTextInSets(U"\u65E5", latin, true).Reason(),
              "Not in code page 1252: \xE6\x97\xA5");
    const CharacterSet* withUtf8[] = {&test::SetNamed("windows-1252"), &utf8};
    EXPECT_TRUE(SearchPatterns::FromTextInSets(U"\u65E5", withUtf8, true));
}

// Another code page's pairs are worked out from the bytes before the rows a step reads: those
// of the step before, forward, or as far back as a byte that is no lead (within the look back):
// a run of lead bytes before the text decides its parity.
TEST(ListingSearch, AnotherCodePagesPairsLookBackBeforeTheStep) {
    const CharacterSet& sjis = test::SetNamed("shift_jis");
    const CharacterSet& utf8 = test::SetNamed("utf-8");
    struct Case {
        std::size_t run;
        bool forward;
    };
    const std::size_t step = ListingSearch::kRowsPerStep * 16;
    for (Case c :
         {Case{step - 1, true}, Case{step, true}, Case{step - 1, false}, Case{step, false},
          Case{step - 1 - std::size_t{16} * 40, false}, Case{step - std::size_t{16} * 40, false}}) {
        const std::size_t run = c.run;
        SCOPED_TRACE(::testing::Message() << run << (c.forward ? " on" : " back"));
        // "A" then a run of lead bytes 0x81, then 82 A0 (あ) at the start of the second step's
        // rows.
        Bytes file(1, 0x41);
        file.insert(file.end(), run, 0x81);
        file.insert(file.end(), {0x82, 0xA0, 0x41, 0x41});
        std::vector<Bytes> blocks;
        for (std::size_t at = 0; at < file.size(); at += 4096) {
            blocks.emplace_back(file.begin() + static_cast<long>(at),
                                file.begin() + static_cast<long>(std::min(file.size(), at + 4096)));
        }
        const ListingText text = test::ListingOf(blocks, utf8);
        const CharacterSet* sets[] = {&utf8, &sjis};
        const Parsed<SearchPatterns> patterns =
            SearchPatterns::FromTextInSets(U"\u3042", sets, true);
        ListingSearch search(
            text, utf8, patterns.Value(), c.forward ? 0 : file.size(),
            c.forward ? ListingSearch::Direction::kForward : ListingSearch::Direction::kBackward);
        while (!search.Step()) {
        }
        // After an odd run, 82 is the trail of the run's last 81. Backward, the step that holds
        // the text starts at row 1 (or 0), and looks back to the "A".
        EXPECT_EQ(search.Match().has_value(), run % 2 == 0);
    }
}

// A match that spans the steps' stretches of rows, and a long pattern that spans several rows.
TEST(ListingSearch, MatchesAcrossStepsAndRows) {
    const LeadByteSet none;
    const CharacterSet& set = *character_sets::FromCodePage(1252);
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
    const ListingText text = test::ListingOf(blocks, none);
    std::string hex;
    for (std::size_t i = 0; i < 40; ++i) {
        hex += "0123456789ABCDEF"[8 + i / 16];
        hex += "0123456789ABCDEF"[i % 16];
    }
    for (bool forward : {true, false}) {
        SCOPED_TRACE(forward);
        ListingSearch search(
            text, set, Hex(hex), forward ? 0 : file.size(),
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
    const CharacterSet& set = *character_sets::FromCodePage(1252);
    // "Ärger ärger ÄRGER": only the ASCII letters' case is ignored.
    const Bytes file = {0xC4, 'r', 'g', 'e',  'r', ' ', 0xE4, 'r', 'g',
                        'e',  'r', ' ', 0xC4, 'R', 'G', 'E',  'R'};
    const ListingText text = test::ListingOf({file}, leads);
    auto find = [&](std::u32string_view what, bool matchCase, ByteOffset from) {
        return RunToEnd(ListingSearch(text, set, Text(what, set, matchCase), from,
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
    const CharacterSet& set = *character_sets::FromCodePage(932);
    ASSERT_EQ(decoder.Pair(0x87, 0x54), U'\u2160');
    ASSERT_EQ(decoder.Pair(0xFA, 0x4A), U'\u2160');
    const ListingText text = test::ListingOf({{0x41, 0xFA, 0x4A, 0x41, 0x87, 0x54}}, leads);
    auto find = [&](ByteOffset from) {
        return RunToEnd(ListingSearch(text, set, Text(U"\u2160", set, true), from,
                                      ListingSearch::Direction::kForward));
    };
    EXPECT_EQ(find(0), (ByteRange{1, 3}));
    EXPECT_EQ(find(2), (ByteRange{4, 6}));
}

}  // namespace
}  // namespace tarvil
