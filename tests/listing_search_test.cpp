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

// Random Shift-JIS-like files, in blocks of random sizes (short ones in the middle too), against
// the slow search: patterns taken from the file, as text and as hex, from random places.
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
            EXPECT_EQ(RunToEnd(ListingSearch(text, set, Hex(hex), from,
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
                EXPECT_EQ(RunToEnd(ListingSearch(text, set, Text(characters, set, true), from,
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
