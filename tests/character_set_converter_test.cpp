#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "iconv_reference.h"
#include "listing/character_set.h"

namespace tarvil {
namespace {

using Bytes = std::vector<std::uint8_t>;

const CharacterSet& Set(std::string_view name) {
    return *character_sets::Find(name);
}

std::string Hex(const std::uint8_t* bytes, std::size_t n) {
    std::string s;
    char buffer[4];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(buffer, sizeof buffer, "%02X ", bytes[i]);
        s += buffer;
    }
    return s;
}

// The well-formed sequences of a set, by its byte ranges, each decoded by the system's converter
// (the slow reference): where it gives one character, Decode gives it too; where it gives none
// (or a character only a font of the user's own shows), the replacement character, over the
// sequence's length.
void ExpectMatchesConverter(const char* setName, const char* iconvName,
                            const std::vector<Bytes>& sequences) {
    // Unicode's own private use characters are characters; a converter's table that maps bytes
    // there leaves them to the user, and the set shows them as undefined.
    const bool unicode = std::string_view(setName).starts_with("utf");
    const CharacterSet& set = Set(setName);
    test::IconvReference reference(iconvName);
    std::size_t defined = 0;
    for (const Bytes& s : sequences) {
        std::optional<char32_t> expected = reference.One(s);
        if (expected && ((!unicode && *expected >= 0xE000 && *expected <= 0xF8FF) ||
                         (s.size() == 1 && s[0] >= 0x80 && s[0] <= 0x9F && *expected == s[0]))) {
            expected.reset();
        }
        defined += expected ? 1U : 0U;
        const Character c = set.Decode(s.data(), s.size(), true);
        ASSERT_EQ(c, (Character{static_cast<std::uint8_t>(s.size()),
                                expected.value_or(CharacterSet::kReplacement)}))
            << setName << ": " << Hex(s.data(), s.size());
    }
    EXPECT_GT(defined, sequences.size() / 2) << setName;
}

std::vector<Bytes> AllOf(std::initializer_list<std::pair<unsigned, unsigned>> ranges) {
    std::vector<Bytes> out = {{}};
    for (auto [first, last] : ranges) {
        std::vector<Bytes> longer;
        for (const Bytes& prefix : out) {
            for (unsigned b = first; b <= last; ++b) {
                Bytes s = prefix;
                s.push_back(static_cast<std::uint8_t>(b));
                longer.push_back(std::move(s));
            }
        }
        out = std::move(longer);
    }
    return out;
}

std::vector<Bytes> Join(std::initializer_list<std::vector<Bytes>> parts) {
    std::vector<Bytes> out;
    for (const auto& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

TEST(CharacterSet, EucJpMatchesTheConverter) {
    ExpectMatchesConverter("euc-jp", "EUC-JP",
                           Join({AllOf({{0x00, 0x7F}}), AllOf({{0x8E, 0x8E}, {0xA1, 0xDF}}),
                                 AllOf({{0xA1, 0xFE}, {0xA1, 0xFE}}),
                                 AllOf({{0x8F, 0x8F}, {0xA1, 0xFE}, {0xA1, 0xFE}})}));
}

TEST(CharacterSet, Gb18030MatchesTheConverter) {
    std::vector<Bytes> fourByte = AllOf({{0x81, 0x84}, {0x30, 0x39}, {0x81, 0xFE}, {0x30, 0x39}});
    // The supplementary planes, sampled: the first and last forms of each lead byte.
    for (const Bytes& s : AllOf({{0x90, 0xE3}, {0x30, 0x39}, {0x81, 0x82}, {0x30, 0x39}})) {
        fourByte.push_back(s);
    }
    ExpectMatchesConverter("gb18030", "GB18030",
                           Join({AllOf({{0x00, 0x7F}}), AllOf({{0x81, 0xFE}, {0x40, 0x7E}}),
                                 AllOf({{0x81, 0xFE}, {0x80, 0xFE}}), fourByte}));
}

TEST(CharacterSet, UnicodeAndEbcdicMatchTheConverter) {
    ExpectMatchesConverter("utf-8", "UTF-8",
                           Join({AllOf({{0x00, 0x7F}}), AllOf({{0xC2, 0xDF}, {0x80, 0xBF}}),
                                 AllOf({{0xE0, 0xE0}, {0xA0, 0xBF}, {0x80, 0xBF}}),
                                 AllOf({{0xE1, 0xEC}, {0x80, 0xBF}, {0x80, 0xBF}}),
                                 AllOf({{0xED, 0xED}, {0x80, 0x9F}, {0x80, 0xBF}}),
                                 AllOf({{0xEE, 0xEF}, {0x80, 0xBF}, {0x80, 0xBF}}),
                                 AllOf({{0xF0, 0xF0}, {0x90, 0xBF}, {0x80, 0x83}, {0x80, 0xBF}}),
                                 AllOf({{0xF4, 0xF4}, {0x80, 0x8F}, {0xBC, 0xBF}, {0x80, 0xBF}})}));
    std::vector<Bytes> units = AllOf({{0x00, 0xFF}, {0x00, 0xD7}});
    for (const Bytes& s : AllOf({{0x00, 0xFF}, {0xE0, 0xFF}})) {
        units.push_back(s);
    }
    for (const Bytes& s : AllOf({{0x00, 0x03}, {0xD8, 0xDB}, {0x00, 0x07}, {0xDC, 0xDF}})) {
        units.push_back(s);
    }
    ExpectMatchesConverter("utf-16le", "UTF-16LE", units);
    ExpectMatchesConverter("ibm037", "IBM037", AllOf({{0x00, 0xFF}}));
}

// A scan of `data` from its start, as a listing reads it: the length of each character.
std::vector<std::size_t> Scan(const CharacterSet& set, const Bytes& data) {
    std::vector<std::size_t> lengths;
    for (std::size_t p = 0; p < data.size();) {
        const Character c = set.Decode(data.data() + p, data.size() - p, true);
        lengths.push_back(c.length);
        p += c.length;
    }
    return lengths;
}

// Random bytes against the converter, character by character: where the converter reads a
// character, the scan reads the same; where it reads none, the scan reads the replacement
// character over a well-formed sequence or the one byte.
TEST(CharacterSet, RandomBytesScanAsTheConverterReadsThem) {
    struct Case {
        const char* set;
        const char* iconv;
    };
    std::mt19937 random(2024);
    for (const Case& c :
         {Case{"utf-8", "UTF-8"}, Case{"utf-16le", "UTF-16LE"}, Case{"utf-16be", "UTF-16BE"},
          Case{"euc-jp", "EUC-JP"}, Case{"gb18030", "GB18030"}}) {
        SCOPED_TRACE(c.set);
        const CharacterSet& set = Set(c.set);
        test::IconvReference reference(c.iconv);
        for (int round = 0; round < 20; ++round) {
            Bytes data(4000);
            for (auto& b : data) {
                // Half the rounds mostly high bytes, where the multi-byte characters are.
                b = static_cast<std::uint8_t>(random() | (round % 2 == 0 ? 0x80U : 0U));
            }
            std::size_t p = 0;
            for (std::size_t length : Scan(set, data)) {
                const Character got = set.Decode(data.data() + p, data.size() - p, true);
                std::optional<std::pair<std::size_t, char32_t>> first =
                    reference.First(data.data() + p, data.size() - p);
                const bool unicode = std::string_view(c.set).starts_with("utf");
                if (first && !(!unicode && first->second >= 0xE000 && first->second <= 0xF8FF) &&
                    !(first->first == 1 && first->second >= 0x80 && first->second <= 0x9F)) {
                    ASSERT_EQ(got,
                              (Character{static_cast<std::uint8_t>(first->first), first->second}))
                        << Hex(data.data() + p, std::min<std::size_t>(4, data.size() - p));
                } else {
                    ASSERT_EQ(got.codePoint, CharacterSet::kReplacement)
                        << Hex(data.data() + p, std::min<std::size_t>(4, data.size() - p));
                }
                p += length;
            }
        }
    }
}

}  // namespace
}  // namespace tarvil
