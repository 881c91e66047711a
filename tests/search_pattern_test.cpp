// What the find bar's field becomes: hex bytes and text in a code page, or the reason it is
// refused.

#include "view/search_pattern.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace tarvil {
namespace {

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
        {"4E4", 0, "Digits go in pairs: 4E 45"},
        {"4 E", 0, "Digits go in pairs: 4E 45"},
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
    const CharacterSet& sjis = *character_sets::FromCodePage(932);
    const CharacterSet& latin = *character_sets::FromCodePage(1252);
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

// A character is found where the character column shows it: "." finds every byte written as "."
// (the control bytes below 20, FD to FF and a lone A0) besides "." itself, and a character that the
// column never shows is refused with the reason, not found by the byte the column shows as ".".
TEST(SearchPattern, TextIsFoundAsTheColumnShowsIt) {
    const CharacterSet& latin = *character_sets::FromCodePage(1252);
    const Parsed<SearchPattern> dot = SearchPattern::FromText(U".", latin, true);
    ASSERT_TRUE(dot);
    std::string found;
    for (unsigned b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        if (dot.Value().MatchAt(&byte, 1) != 0) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02X ", b);
            found += hex;
        }
    }
    EXPECT_EQ(found,
              "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 1A 1B "
              "1C 1D 1E 1F 2E A0 FD FE FF ");
    struct Case {
        std::u32string text;
        const char* refusal;
    };
    const Case cases[] = {
        {U"\u00FF", "Shown as \".\": \xC3\xBF"},   // ÿ, byte FF
        {U"\u00FD", "Shown as \".\": \xC3\xBD"},   // ý, byte FD
        {U"a\u00A0", "Shown as \".\": \xC2\xA0"},  // a lone A0
        {U"\u00E9t\u00E9", ""},                    // été, shown as itself
        {U"\u20AC", ""},                           // €, byte 80
    };
    for (const Case& c : cases) {
        const Parsed<SearchPattern> pattern = SearchPattern::FromText(c.text, latin, true);
        EXPECT_EQ(pattern.Reason(), c.refusal);
        EXPECT_EQ(static_cast<bool>(pattern), *c.refusal == '\0');
    }
    const std::uint8_t ete[] = {0xE9, 't', 0xE9};
    EXPECT_EQ(SearchPattern::FromText(U"été", latin, true).Value().MatchAt(ete, 3), 3u);
    // In GBK, whose trails reach FE, the lead bytes FD and FE are written as ".": their pairs
    // are found by ".", not by their characters.
    const CodePageDecoder gbkPairs(936);
    const CharacterSet& gbk = *character_sets::FromCodePage(936);
    std::uint8_t pair[] = {0xFE, 0x40};
    while (gbkPairs.Pair(0xFE, pair[1]) == CodePageDecoder::kReplacement && pair[1] < 0xFE) {
        ++pair[1];
    }
    const char32_t shownAsDots = gbkPairs.Pair(0xFE, pair[1]);
    ASSERT_NE(shownAsDots, CodePageDecoder::kReplacement);
    EXPECT_FALSE(SearchPattern::FromText(std::u32string(1, shownAsDots), gbk, true));
    EXPECT_EQ(SearchPattern::FromText(U".", gbk, true).Value().MatchAt(pair, 2), 1u);
    // Shift-JIS's own pairs are found as ever.
    const CharacterSet& sjis = *character_sets::FromCodePage(932);
    const std::uint8_t a[] = {0x82, 0xA0};
    EXPECT_EQ(SearchPattern::FromText(U"あ", sjis, true).Value().MatchAt(a, 2), 2u);
}

}  // namespace
}  // namespace tarvil
