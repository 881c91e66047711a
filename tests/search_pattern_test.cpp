// What the find bar's field becomes: hex bytes and text in a code page, or the reason it is
// refused.

#include "view/search_pattern.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tarvil
