/*
 * Checks character set lookup, display names, decoding, encoding, glyph widths and the search for
 * a place to start a scan. Fixed tables pin single results, and loops over character_sets::All()
 * hold every set to the same rules. Decode is the centre of it: Encodings is checked by decoding
 * what it returns, and a full scan made with Decode is the reference for ScanStart and
 * ContinuationAt. SystemLacks drops the rows that the Windows test environment's converters cannot
 * answer, so a Windows run covers less than a Linux one.
 */
#include "listing/character_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarvil {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Turns an unknown name into an exception, which gtest reports as a failure with the name in it,
// instead of going through a null pointer. NamesNumbersAndAliases calls Find itself, because there
// null is an expected answer.
const CharacterSet& Set(std::string_view name) {
    const CharacterSet* set = character_sets::Find(name);
    if (set == nullptr) {
        throw std::runtime_error("no set " + std::string(name));
    }
    return *set;
}

// Spelling is loose in letter case, hyphens and underscores, but not in spaces: "utf_8" finds a
// set and "shift jis" finds none. The rows with 0 hold the refusals: a prefix without a number
// ("cp"), a number with something after it ("1251x"), numbers without a set ("437"), and "utf-16",
// which does not say its byte order.
TEST(CharacterSets, NamesNumbersAndAliases) {
    struct Case {
        const char* name;
        int codePage;  // 0: no set has the name
    };
    const Case cases[] = {
        {"shift_jis", 932},
        {"Shift-JIS", 932},
        {"SJIS", 932},
        {"cp932", 932},
        {"932", 932},
        {"windows-31j", 932},
        {"euc-jp", 51932},
        {"EUCJP", 51932},
        {"euc_jp", 51932},
        {"gbk", 936},
        {"CP936", 936},
        {"gb18030", 54936},
        {"GB-18030", 54936},
        {"big5", 950},
        {"Big-5", 950},
        {"uhc", 949},
        {"949", 949},
        {"utf-8", 65001},
        {"UTF8", 65001},
        {"utf_8", 65001},
        {"65001", 65001},
        {"utf-16le", 1200},
        {"UTF-16LE", 1200},
        {"utf16le", 1200},
        {"utf-16be", 1201},
        {"utf16be", 1201},
        {"windows-1252", 1252},
        {"cp1252", 1252},
        {"1252", 1252},
        {"Windows-1250", 1250},
        {"cp1258", 1258},
        {"windows-874", 874},
        {"874", 874},
        {"ibm037", 37},
        {"IBM-037", 37},
        {"cp037", 37},
        {"ebcdic", 37},
        {"37", 37},
        {"utf-16", 0},
        {"latin1", 0},
        {"", 0},
        {"-", 0},
        {"1251x", 0},
        {"cp", 0},
        {"12345678", 0},
        {"437", 0},
        {"shift jis", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CharacterSet* set = character_sets::Find(c.name);
        if (c.codePage == 0) {
            EXPECT_EQ(set, nullptr);
        } else {
            // ASSERT rather than EXPECT, since the next line goes through the pointer.
            ASSERT_NE(set, nullptr);
            EXPECT_EQ(set->CodePage(), c.codePage);
            // Pointers are compared, not contents: a set exists once, and its name and its number
            // must both lead to that one object.
            EXPECT_EQ(character_sets::FromCodePage(c.codePage), set);
        }
    }
    // Every set by its own name and number, each name once.
    std::set<std::string_view> names;
    for (const CharacterSet* set : character_sets::All()) {
        SCOPED_TRACE(set->Name());
        EXPECT_EQ(character_sets::Find(set->Name()), set);
        EXPECT_EQ(character_sets::Find(std::to_string(set->CodePage())), set);
        // insert gives false in second when the name is already there, so two sets sharing a name
        // fail here.
        EXPECT_TRUE(names.insert(set->Name()).second);
        for (std::string_view alias : character_sets::Aliases(*set)) {
            EXPECT_EQ(character_sets::Find(alias), set) << alias;
        }
    }
    // Adding or removing a set means changing this count too; it catches a set that drops out of
    // All() unnoticed, which the loop above cannot see.
    EXPECT_EQ(names.size(), 20u);
}

// The locale default's text is not simply the display name with a prefix: "Japanese Shift-JIS
// (932)" becomes "Japanese (Shift-JIS, 932)", and the EBCDIC set loses its "US/Canada". Both
// strings are therefore spelled out for each row.
TEST(CharacterSets, DisplayNames) {
    struct Case {
        const char* name;
        const char* display;
        const char* localeDefault;
    };
    const Case cases[] = {
        {"shift_jis", "Japanese Shift-JIS (932)", "Locale default: Japanese (Shift-JIS, 932)"},
        {"euc-jp", "Japanese EUC-JP", "Locale default: Japanese (EUC-JP)"},
        {"gbk", "Chinese Simplified GBK (936)", "Locale default: Chinese Simplified (GBK, 936)"},
        {"gb18030", "Chinese GB18030", "Locale default: Chinese (GB18030)"},
        {"big5", "Chinese Traditional Big5 (950)",
         "Locale default: Chinese Traditional (Big5, 950)"},
        {"uhc", "Korean UHC (949)", "Locale default: Korean (UHC, 949)"},
        {"utf-8", "Unicode UTF-8", "Locale default: Unicode (UTF-8)"},
        {"utf-16le", "Unicode UTF-16 LE", "Locale default: Unicode (UTF-16 LE)"},
        {"windows-1252", "Western European (1252)",
         "Locale default: Western European (Windows-1252, 1252)"},
        {"ibm037", "EBCDIC US/Canada (IBM 037)", "Locale default: EBCDIC (IBM 037)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Set(c.name).DisplayName(), c.display);
        EXPECT_EQ(Set(c.name).LocaleDefaultName(), c.localeDefault);
    }
}

#ifndef _WIN32
// The language and territory decide, not the encoding written in the locale's name: "ja_JP.UTF-8"
// gives 932, not 65001. "C" gives 1252. LC_ALL is the variable to set because it outranks LANG and
// the other LC_ variables.
TEST(CharacterSets, LocaleDefaultIsTheLocalesCodePage) {
    const char* saved = std::getenv("LC_ALL");
    // Copied before the loop, because setenv may invalidate the pointer that getenv returned.
    const std::string keep = saved != nullptr ? saved : "";
    for (auto [locale, codePage] : {std::pair{"ja_JP.UTF-8", 932}, std::pair{"zh_TW.UTF-8", 950},
                                    std::pair{"ru_RU.UTF-8", 1251}, std::pair{"C", 1252}}) {
        SCOPED_TRACE(locale);
        ::setenv("LC_ALL", locale, 1);
        // EXPECT, so that a mismatch does not leave the test before the environment is put back.
        EXPECT_EQ(character_sets::LocaleDefault().CodePage(), codePage);
    }
    // An unset variable and an empty one are different states, so each is restored as it was;
    // later tests in the same process see the environment too.
    if (saved != nullptr) {
        ::setenv("LC_ALL", keep.c_str(), 1);
    } else {
        ::unsetenv("LC_ALL");
    }
}
#endif

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

std::string Hex(const std::uint8_t* bytes, std::size_t n) {
    std::string s;
    // Two hex digits, a space and the terminating zero.
    char buffer[4];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(buffer, sizeof buffer, "%02X ", bytes[i]);
        s += buffer;
    }
    return s;
}

// Wine's converters (the Windows build's tests run under Wine 8) know no GB18030 (54936) and,
// in EUC-JP (20932), none of the three-byte forms of JIS X 0212: their characters are tested
// on Linux only.
bool SystemLacks(std::string_view set, const std::vector<std::uint8_t>& bytes) {
#ifdef _WIN32
    // Looks for 0x8F anywhere in the bytes, which is enough here: it is the lead byte of EUC-JP's
    // three-byte forms. Incomplete forms, such as 8F B0, are left out along with the whole ones.
    return set == "gb18030" ||
           (set == "euc-jp" && std::find(bytes.begin(), bytes.end(), 0x8F) != bytes.end());
#else
    (void)set;
    (void)bytes;
    return false;
#endif
}

// A length of 0 asks for more bytes and can come only when atEnd is false: E6 97 in UTF-8 gives 0
// then, but 1 at the end of the data. Bytes already known to be wrong do not wait, so E6 41 41
// gives 1 either way. The length matters as much as the character, since a scan steps on by it.
TEST(CharacterSet, DecodesCharactersAndTheirLengths) {
    struct Case {
        const char* set;
        Bytes bytes;
        bool atEnd;
        Character expected;
    };
    // Malformed multi-byte input gives up one byte, so that the next byte gets its own reading,
    // while a code page's lead byte takes its trail whatever that is: C6 41 is 1 long in EUC-JP,
    // 82 20 is 2 long in Shift-JIS. GB18030's upper forms count on from 90 30 81 30 as U+10000: 95
    // 32 82 36 is 5*12600 + 2*1260 + 1*10 + 6 = 65536 places further, U+20000. E3 32 9A 35 is
    // place 1048575, U+10FFFF, so the next form is well-formed but no character, and keeps its
    // length of 4.
    const Case cases[] = {
        {"utf-8", {0x41}, true, {1, U'A'}},
        {"utf-8", {0xC3, 0xA9}, true, {2, U'\u00E9'}},
        {"utf-8", {0xE6, 0x97, 0xA5}, true, {3, U'\u65E5'}},
        {"utf-8", {0xF0, 0x9F, 0x98, 0x80}, true, {4, U'\U0001F600'}},
        {"utf-8", {0xEF, 0xBB, 0xBF}, true, {3, U'\uFEFF'}},   // a byte-order mark is a character
        {"utf-8", {0xE6, 0x97}, true, {1, U'\uFFFD'}},         // cut off by the end
        {"utf-8", {0xE6, 0x97}, false, {0, U'\uFFFD'}},        // more bytes would tell
        {"utf-8", {0xE6, 0x41, 0x41}, false, {1, U'\uFFFD'}},  // invalid at once
        {"utf-8", {0x97}, true, {1, U'\uFFFD'}},               // a continuation byte alone
        {"utf-8", {0xC0, 0x80}, true, {1, U'\uFFFD'}},         // overlong
        {"utf-8", {0xE0, 0x9F, 0xBF}, true, {1, U'\uFFFD'}},   // overlong
        {"utf-8", {0xED, 0xA0, 0x80}, true, {1, U'\uFFFD'}},   // a surrogate
        {"utf-8", {0xF4, 0x90, 0x80, 0x80}, true, {1, U'\uFFFD'}},  // past U+10FFFF
        {"utf-8", {0xF5, 0x80, 0x80, 0x80}, true, {1, U'\uFFFD'}},
        {"utf-8", {0xFF}, false, {1, U'\uFFFD'}},
        {"utf-16le", {0x41, 0x00}, true, {2, U'A'}},
        {"utf-16be", {0x00, 0x41}, true, {2, U'A'}},
        {"utf-16le", {0xFF, 0xFE}, true, {2, U'\uFEFF'}},
        {"utf-16le", {0xE5, 0x65}, true, {2, U'\u65E5'}},
        {"utf-16le", {0x3D, 0xD8, 0x00, 0xDE}, true, {4, U'\U0001F600'}},
        {"utf-16be", {0xD8, 0x3D, 0xDE, 0x00}, true, {4, U'\U0001F600'}},
        {"utf-16le", {0x3D, 0xD8, 0x41, 0x00}, true, {2, U'\uFFFD'}},  // unpaired high
        {"utf-16le", {0x00, 0xDE, 0x41, 0x00}, true, {2, U'\uFFFD'}},  // low alone
        {"utf-16le", {0x3D, 0xD8}, true, {2, U'\uFFFD'}},
        {"utf-16le", {0x3D, 0xD8, 0x00}, false, {0, U'\uFFFD'}},
        {"utf-16le", {0x41}, true, {1, U'\uFFFD'}},
        {"utf-16le", {0x41}, false, {0, U'\uFFFD'}},
        {"euc-jp", {0xC6, 0xFC}, true, {2, U'\u65E5'}},
        {"euc-jp", {0x8E, 0xB1}, true, {2, U'\uFF71'}},  // half-width katakana
        {"euc-jp", {0x8F, 0xB0, 0xA1}, true, {3, U'\u4E02'}},
        {"euc-jp", {0x8E, 0xE0}, true, {1, U'\uFFFD'}},
        {"euc-jp", {0xC6, 0x41}, true, {1, U'\uFFFD'}},
        {"euc-jp", {0xC6}, true, {1, U'\uFFFD'}},
        {"euc-jp", {0x8F, 0xB0}, false, {0, U'\uFFFD'}},
        {"euc-jp", {0x80}, false, {1, U'\uFFFD'}},
        {"gb18030", {0xC4, 0xE3}, true, {2, U'\u4F60'}},
        {"gb18030", {0x81, 0x40}, true, {2, U'\u4E02'}},
        {"gb18030", {0x81, 0x30, 0x81, 0x30}, true, {4, U'\u0080'}},
        {"gb18030", {0x84, 0x31, 0xA4, 0x37}, true, {4, U'\uFFFD'}},
        {"gb18030", {0x90, 0x30, 0x81, 0x30}, true, {4, U'\U00010000'}},
        {"gb18030", {0x95, 0x32, 0x82, 0x36}, true, {4, U'\U00020000'}},
        {"gb18030", {0xE3, 0x32, 0x9A, 0x35}, true, {4, U'\U0010FFFF'}},
        {"gb18030", {0xE3, 0x32, 0x9A, 0x36}, true, {4, U'\uFFFD'}},  // past U+10FFFF
        {"gb18030", {0x81, 0x30, 0x41}, true, {1, U'\uFFFD'}},
        {"gb18030", {0x81, 0x30, 0x81}, true, {1, U'\uFFFD'}},
        {"gb18030", {0x81, 0x30, 0x81}, false, {0, U'\uFFFD'}},
        {"gb18030", {0x81, 0x20}, true, {1, U'\uFFFD'}},
        {"gb18030", {0x80}, true, {1, U'\uFFFD'}},
        {"gb18030", {0xFF}, true, {1, U'\uFFFD'}},
        {"ibm037", {0xC1}, true, {1, U'A'}},
        {"ibm037", {0x40}, true, {1, U' '}},
        {"ibm037", {0x25}, true, {1, U'\n'}},
        {"shift_jis", {0x93, 0xFA}, true, {2, U'\u65E5'}},
        {"shift_jis", {0x82, 0x20}, true, {2, U'\uFFFD'}},  // a lead takes any trail
        {"shift_jis", {0x82}, true, {1, U'\uFFFD'}},
        {"shift_jis", {0x82}, false, {0, U'\uFFFD'}},
        {"shift_jis", {0xB1}, false, {1, U'\uFF71'}},
        {"gbk", {0xC4, 0xE3}, true, {2, U'\u4F60'}},
        {"windows-1252", {0x80}, false, {1, U'\u20AC'}},
        {"windows-1252", {0x81}, false, {1, U'\uFFFD'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.set) + ": " + Hex(c.bytes.data(), c.bytes.size()) +
                     (c.atEnd ? "at the end" : ""));
        if (SystemLacks(c.set, c.bytes)) {
            continue;
        }
        EXPECT_EQ(Set(c.set).Decode(c.bytes.data(), c.bytes.size(), c.atEnd), c.expected);
    }
}

// Goes through all 65536 byte pairs of each page, against a CodePageDecoder made for the same
// number. The list mixes double-byte pages with single-byte ones, so both branches below are used.
TEST(CharacterSet, CodePagesDecodeAsTheirDecoder) {
    for (int codePage : {932, 936, 949, 950, 1252, 1251, 874}) {
        SCOPED_TRACE(codePage);
        const CharacterSet& set = *character_sets::FromCodePage(codePage);
        const CodePageDecoder decoder(codePage);
        ASSERT_TRUE(set.IsCodePage());
        for (unsigned a = 0; a < 256; ++a) {
            const auto lead = static_cast<std::uint8_t>(a);
            for (unsigned b = 0; b < 256; ++b) {
                const std::uint8_t pair[2] = {lead, static_cast<std::uint8_t>(b)};
                const Character c = set.Decode(pair, 2, true);
                // The lead byte alone decides the length: after a lead, two bytes are taken even
                // where the pair is undefined. Otherwise the second byte must have no influence on
                // the result.
                if (decoder.LeadBytes().Contains(lead)) {
                    ASSERT_EQ(c, (Character{2, decoder.Pair(lead, pair[1])}));
                } else {
                    ASSERT_EQ(c, (Character{1, decoder.Single(lead)}));
                }
            }
        }
    }
}

// Every set's characters written back: each encoding of a character decodes to it, whole.
TEST(CharacterSet, EncodingsDecodeBackToTheirCharacter) {
    // Drawn from many scripts so that each set can write some of them. A character that a set
    // lacks gives no forms, and the inner loop passes over it.
    const std::u32string characters =
        U"A~\u00E9\u00A0\u20AC\u0416\u3042\u30A2\uFF71\u65E5\u672C\u8A9E\u4F60\u597D\uD55C"
        U"\u4E2D\u2460\uFEFF\U0001F600\U00020000\u0E01\u05D0\u0627";
    for (const CharacterSet* set : character_sets::All()) {
        SCOPED_TRACE(set->Name());
        std::size_t found = 0;
        for (char32_t c : characters) {
            for (const std::string& form : set->Encodings(c)) {
                ++found;
                const auto* bytes = reinterpret_cast<const std::uint8_t*>(form.data());
                EXPECT_EQ(set->Decode(bytes, form.size(), true),
                          (Character{static_cast<std::uint8_t>(form.size()), c}))
                    << static_cast<unsigned>(c);
            }
        }
        // Without this, a set whose Encodings returned nothing at all would pass. Each set can
        // write at least the letter A.
        EXPECT_GT(found, 0u);
    }
    struct Case {
        const char* set;
        char32_t c;
        std::vector<std::string> forms;
    };
    // The forms are compared in order, so U+2160 must give 87 54 before FA 4A. U+FFFD has bytes of
    // its own in the Unicode sets and GB18030, but none in Shift-JIS, where it only marks
    // undefined bytes. Strings holding a zero byte carry an explicit length, or they would end at
    // it; "\x00" and "A" are separate literals because A is a hex digit and would be read into the
    // escape as \x0A.
    const Case cases[] = {
        {"utf-8", U'\u65E5', {"\xE6\x97\xA5"}},
        {"utf-8", U'\uFFFD', {"\xEF\xBF\xBD"}},
        {"utf-8", 0xD800, {}},
        {"utf-16le", U'\U0001F600', {std::string("\x3D\xD8\x00\xDE", 4)}},
        {"utf-16be",
         U'A',
         {std::string("\x00"
                      "A",
                      2)}},
        {"shift_jis", U'\u2160', {"\x87\x54", "\xFA\x4A"}},  // Ⅰ has two forms
        {"shift_jis", U'\uFFFD', {}},
        {"euc-jp", U'\u65E5', {"\xC6\xFC"}},
        {"euc-jp", U'\uFF71', {"\x8E\xB1"}},
        {"gb18030", U'\u4F60', {"\xC4\xE3"}},
        {"gb18030", U'\u0080', {"\x81\x30\x81\x30"}},
        {"gb18030", U'\U00010000', {"\x90\x30\x81\x30"}},
        {"gb18030", U'\uFFFD', {"\x84\x31\xA4\x37"}},
        {"ibm037", U'A', {"\xC1"}},
        {"windows-1252", U'\u20AC', {"\x80"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.set) + " " + std::to_string(c.c));
        // Only the first form is looked at when deciding whether to skip. The conditional yields a
        // temporary string, which the reference keeps alive until the end of the loop's body.
        const std::string& form = c.forms.empty() ? std::string() : c.forms.front();
        // GB18030's forms of U+10000 on and of U+FFFD come from arithmetic, the others from the
        // system's converter.
        if (c.c < 0x10000 && c.c != U'\uFFFD' &&
            SystemLacks(c.set, std::vector<std::uint8_t>(form.begin(), form.end()))) {
            continue;
        }
        EXPECT_EQ(Set(c.set).Encodings(c.c), c.forms);
    }
}

// Several rows sit on either side of a boundary: U+115F takes two cells and U+1160 one, full-width
// U+FF01 two and half-width U+FF71 one. Combining U+0301 and the byte-order mark U+FEFF still take
// one cell, not none.
TEST(CharacterSet, GlyphCells) {
    struct Case {
        char32_t c;
        int cells;
    };
    const Case cases[] = {
        {U'A', 1},          {U'\u00E9', 1},     {U'\u0301', 1},     {U'\u1100', 2},
        {U'\u115F', 2},     {U'\u1160', 1},     {U'\u3000', 2},     {U'\u3042', 2},
        {U'\u65E5', 2},     {U'\uAC00', 2},     {U'\uFF01', 2},     {U'\uFF21', 2},
        {U'\uFF61', 1},     {U'\uFF71', 1},     {U'\uFFE0', 2},     {U'\uFFFD', 1},
        {U'\uFEFF', 1},     {U'\U0001F600', 2}, {U'\U00020000', 2}, {U'\U0003FFFD', 2},
        {U'\U000E0001', 1}, {U'\u2460', 1},     {U'\u4DBF', 2},     {U'\u303F', 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.c));
        EXPECT_EQ(CharacterSet::GlyphCells(c.c), c.cells);
    }
}

// A scan of `data` from its start, as a listing reads it: the length of each character.
std::vector<std::size_t> Scan(const CharacterSet& set, const Bytes& data) {
    std::vector<std::size_t> lengths;
    for (std::size_t p = 0; p < data.size();) {
        // The data really ends where it ends, so atEnd is true. With false, a character cut off at
        // the end could come back with length 0 and the loop would never finish.
        const Character c = set.Decode(data.data() + p, data.size() - p, true);
        lengths.push_back(c.length);
        p += c.length;
    }
    return lengths;
}

// Where a scan must start to find the characters at an offset, against a scan from the data's
// start, on random bytes and on runs that defeat a short look back.
TEST(CharacterSet, ScanStartFindsTheCharactersAtAnyOffset) {
    // A fixed seed makes each run use the same bytes, so a failing offset can be found again.
    std::mt19937 random(77);
    auto randomBytes = [&](std::size_t n, unsigned orMask) {
        Bytes d(n);
        for (auto& b : d) {
            b = static_cast<std::uint8_t>(random() | orMask);
        }
        return d;
    };
    auto repeat = [](Bytes unit, std::size_t times) {
        Bytes d;
        for (std::size_t i = 0; i < times; ++i) {
            d.insert(d.end(), unit.begin(), unit.end());
        }
        return d;
    };
    // In a double-byte set where 81 is both lead and trail, a run of 700 of them pairs up from its
    // first byte, so only the distance from the run's start tells a lead from a trail. The odd
    // count of 301 leaves one A1 over to meet 41 where A1 bytes pair up. The others do the same to
    // three-byte, surrogate and four-byte forms.
    const std::vector<Bytes> inputs = {
        randomBytes(3000, 0),
        randomBytes(3000, 0x80),
        repeat({0x81}, 700),
        repeat({0x81, 0x30}, 400),
        Concat({repeat({0xA1}, 301), {0x41}, repeat({0x8F}, 50)}),
        repeat({0xE6, 0x97, 0xA5, 0x97}, 200),
        repeat({0x3D, 0xD8, 0x3D, 0xD8, 0x00, 0xDE}, 150),
        repeat({0x81, 0x30, 0x81, 0x30, 0x81}, 150),
    };
    for (const CharacterSet* set : character_sets::All()) {
        SCOPED_TRACE(set->Name());
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            SCOPED_TRACE("input " + std::to_string(i));
            const Bytes& data = inputs[i];
            // Where each byte's character starts, by a scan from the start.
            std::vector<std::size_t> continuation(data.size() + 1, 0);
            std::size_t p = 0;
            for (std::size_t length : Scan(*set, data)) {
                // Stores how many bytes of the character are still to come, counting this one: a
                // three-byte character at 10 leaves 0 at 10, 2 at 11 and 1 at 12. The extra last
                // entry stays 0, because the end of the data is a boundary as well.
                for (std::size_t k = 1; k < length; ++k) {
                    continuation[p + k] = length - k;
                }
                p += length;
            }
            for (std::size_t offset = 0; offset <= data.size(); ++offset) {
                // Every input is shorter than 4096 bytes, so with the larger limit ScanStart must
                // always find a start. With 16 it may give up, but only for offsets beyond 16.
                for (std::size_t limit : {std::size_t{16}, std::size_t{4096}}) {
                    const std::optional<std::size_t> start =
                        set->ScanStart(data.data(), offset, limit);
                    if (!start) {
                        // Only a run longer than the limit leaves no place to start.
                        ASSERT_GT(offset, limit) << offset;
                        continue;
                    }
                    // ContinuationAt reads forward from the start to the offset, so a start past
                    // the offset would be of no use.
                    ASSERT_LE(*start, offset);
                    ASSERT_EQ(set->ContinuationAt(data.data(), data.size(), *start, offset, true),
                              continuation[offset])
                        << "offset " << offset << ", limit " << limit;
                }
                // The same from a window into the data that does not reach its start.
                if (offset >= 8) {
                    // Offsets below 8 are left out, as the unsigned subtraction would wrap. The
                    // window's place in the data is passed as the last argument: when base is odd,
                    // the window begins in the middle of a UTF-16 unit, which its own indexes
                    // cannot show.
                    const std::size_t base = offset - 8;
                    const std::optional<std::size_t> start =
                        set->ScanStart(data.data() + base, 8, 8, base);
                    // No start is accepted here, since eight bytes may not settle a long run. A
                    // start that is given must lead to the same answer as the scan of the whole
                    // data.
                    if (start) {
                        ASSERT_EQ(set->ContinuationAt(data.data() + base, data.size() - base,
                                                      *start, 8, true),
                                  continuation[offset])
                            << "window at " << base;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace tarvil
