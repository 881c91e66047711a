/*
 * Checks the code-page decoder in both directions: bytes to text, and a character back to the
 * bytes that show it. The forward tests compare whole strings or cell widths, so a missing or
 * extra U+FFFD is caught as surely as a wrong character. The inverse test takes Single and Pair as
 * its source, walks them over the byte values and pairs, and holds BytesOf and Characters against
 * what it met. Hand-written values at its end catch an error that both directions would share.
 */
#include "listing/code_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>

namespace tarvil {
namespace {

TEST(CodePage, LeadBytes) {
    LeadByteSet sjis = LeadBytesOf(932);
    for (unsigned b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        // The gap from 0xA0 to 0xDF matters: Shift-JIS keeps its half-width katakana there as
        // single bytes, so 0xB1 must not swallow the byte after it.
        bool expected = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        EXPECT_EQ(sjis.Contains(static_cast<std::uint8_t>(b)), expected);
        // These three pages share one unbroken range, with 0x80 and 0xFF as the neighbours that
        // must stay outside it.
        for (int cp : {936, 949, 950}) {
            EXPECT_EQ(LeadBytesOf(cp).Contains(static_cast<std::uint8_t>(b)),
                      b >= 0x81 && b <= 0xFE);
        }
    }
    // A single-byte page has an empty set, so no byte of it ever waits for a trail.
    for (int cp : {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258}) {
        EXPECT_TRUE(LeadBytesOf(cp).Empty()) << cp;
    }
}

// Appends to an empty string with a decoder built for this call, so nothing carries over from one
// case to the next.
std::u16string Decode(int codePage, const std::string& bytes) {
    std::u16string out;
    CodePageDecoder(codePage).AppendUtf16(bytes, out);
    return out;
}

TEST(LeadByteSet, LeadBitsForSixteenBytesAtOnce) {
    for (int codePage : {932, 936, 1252}) {
        const LeadByteSet leads = LeadBytesOf(codePage);
        for (unsigned first = 0; first < 256; first += 16) {
            std::uint8_t bytes[16];
            for (unsigned c = 0; c < 16; ++c) {
                bytes[c] = static_cast<std::uint8_t>(first + c);
            }
            // Bit c stands for bytes[c], lowest bit first. For page 932 and first 0xF0 the leads
            // are 0xF0 to 0xFC, bits 0 to 12, so the mask is 0x1FFF; for 1252 it is 0 in each
            // block.
            std::uint32_t expected = 0;
            for (unsigned c = 0; c < 16; ++c) {
                expected |= (leads.Contains(bytes[c]) ? 1U : 0U) << c;
            }
            EXPECT_EQ(leads.LeadBits(bytes), expected) << codePage << " " << first;
        }
    }
}

TEST(CodePage, DecodesRowBytesToUnicode) {
    struct Case {
        int codePage;
        std::string bytes;
        std::u16string text;
    };
    // A pair that is no character gives one U+FFFD and uses up both bytes: 82 20 does not become
    // U+FFFD and a space.
    const Case cases[] = {
        {932, "A\x82\xA0z", u"A\u3042z"},            // hiragana a
        {932, "\x93\xFA\x96\x7B", u"\u65E5\u672C"},  // 日本
        {932, "\xB1", u"\uFF71"},                    // half-width katakana
        {936, "\xC4\xE3\xBA\xC3", u"\u4F60\u597D"},  // 你好
        {949, "\xC7\xD1", u"\uD55C"},                // 한
        {950, "\xA4\xA4", u"\u4E2D"},                // 中
        {1252, "\x80\xE9\xFF", u"\u20AC\u00E9\u00FF"},
        {1255, "\xE0\xF9", u"\u05D0\u05E9"},  // Hebrew letters, which may take marks
        {1258, "\xE0\xF5", u"\u00E0\u01A1"},  // Vietnamese letters, likewise
        {1252, "\x81", u"\uFFFD"},            // undefined in the code page
        {932, "AB\x82", u"AB\uFFFD"},         // a lead byte without its trail
        {932, "\x82\x20", u"\uFFFD"},         // a pair that is no character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        EXPECT_EQ(Decode(c.codePage, c.bytes), c.text);
    }
}

TEST(CodePage, UndefinedAndUserDefinedCharactersAreTheSameEverywhere) {
    // Windows turns the holes of its single-byte pages into C1 controls and the user-defined
    // ranges of the double-byte pages into the Private Use Area; iconv rejects most of them.
    // Both systems show every one of them as U+FFFD.
    struct Case {
        const char* name;
        int codePage;
        std::string bytes;
        std::u16string text;
    };
    // The double-byte cases count marks per pair, not per byte: F0 40 F9 FC is two pairs and gives
    // two U+FFFD.
    const Case cases[] = {
        {"the five holes of 1252", 1252, "\x81\x8D\x8F\x90\x9D", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"defined neighbours in 1252", 1252, "\x80\x8E\x9F", u"\u20AC\u017D\u0178"},
        {"holes of 1250", 1250, "\x81\x83\x88\x90\x98", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"a hole of 1251", 1251, "\x98", u"\uFFFD"},
        {"holes of 874", 874, "\x81\xDB\xFC", u"\uFFFD\uFFFD\uFFFD"},
        {"1255 0xCA, which Windows defines", 1255, "\xCA", u"\u05BA"},
        {"932 user-defined", 932, "\xF0\x40\xF9\xFC", u"\uFFFD\uFFFD"},
        {"932 NEC special", 932, "\x87\x40", u"\u2460"},
        {"936 user-defined", 936, "\xA1\x40\xAA\xA1", u"\uFFFD\uFFFD"},
        {"949 user-defined", 949, "\xC9\xA1", u"\uFFFD"},
        {"950 user-defined", 950, "\x81\x40", u"\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Decode(c.codePage, c.bytes), c.text);
    }
}

TEST(CodePage, DoubleByteCharactersCoverTwoCells) {
    CodePageDecoder sjis(932);
    std::string cells;
    // Each width is a single digit, so the string reads as a list: space 1, A 1, the pair 82 A0 2,
    // full stop 1.
    sjis.DecodeCells(" A\x82\xA0.", [&](char32_t, int width) { cells += std::to_string(width); });
    EXPECT_EQ(cells, "1121");
}

// The inverse tables hold exactly the bytes and pairs that show each character: every one of
// them is found under its character, in order, and nothing else is.
TEST(CodePage, BytesOfACharacterAreTheInverseOfTheTables) {
    for (int codePage : {1252, 1250, 874, 932, 936, 949, 950}) {
        SCOPED_TRACE(codePage);
        const CodePageDecoder decoder(codePage);
        const LeadByteSet& leads = decoder.LeadBytes();
        std::size_t written = 0;
        auto expectFound = [&](char32_t c, CharacterBytes bytes) {
            const std::span<const CharacterBytes> found = decoder.BytesOf(c);
            const bool there = std::any_of(found.begin(), found.end(), [&](const auto& f) {
                // The second byte is compared for pairs only; in a single-byte entry it carries no
                // meaning.
                return f.length == bytes.length && f.bytes[0] == bytes.bytes[0] &&
                       (f.length == 1 || f.bytes[1] == bytes.bytes[1]);
            });
            EXPECT_TRUE(there) << std::hex << static_cast<unsigned>(c);
            ++written;
        };
        for (unsigned b = 0; b < 256; ++b) {
            const auto byte = static_cast<std::uint8_t>(b);
            // A lead byte is no character on its own, and a byte shown as U+FFFD has no entry in
            // the inverse, so both are passed over.
            if (!leads.Contains(byte) && decoder.Single(byte) != CodePageDecoder::kReplacement) {
                expectFound(decoder.Single(byte), {{byte, 0}, 1});
            }
            // The lead test is part of the loop condition, so for any other byte the loop ends
            // before its first turn.
            for (unsigned t = 0; t < 256 && leads.Contains(byte); ++t) {
                const auto trail = static_cast<std::uint8_t>(t);
                if (decoder.Pair(byte, trail) != CodePageDecoder::kReplacement) {
                    expectFound(decoder.Pair(byte, trail), {{byte, trail}, 2});
                }
            }
        }
        std::size_t listed = 0;
        for (char32_t c : decoder.Characters()) {
            const std::span<const CharacterBytes> found = decoder.BytesOf(c);
            listed += found.size();
            // Single bytes first, then pairs, each ascending.
            for (std::size_t i = 1; i < found.size(); ++i) {
                // Puts the length above both bytes, so that one comparison checks the whole order:
                // 87 54 becomes 0x28754 and FA 4A becomes 0x2FA4A, while a single 41 is 0x14100
                // and sorts before any pair.
                const auto key = [](const CharacterBytes& f) {
                    return f.length * 0x10000 + f.bytes[0] * 0x100 + f.bytes[1];
                };
                // Strictly less, so an entry listed twice under one character fails too.
                EXPECT_LT(key(found[i - 1]), key(found[i]));
            }
        }
        // Each byte or pair met above was found, and no list repeats an entry, so equal totals
        // leave no room for an entry that the tables do not have.
        EXPECT_EQ(listed, written);
        EXPECT_TRUE(decoder.BytesOf(CodePageDecoder::kReplacement).empty());
    }
    // Shift-JIS writes Ⅰ as 87 54 and as FA 4A; it has no ü; 1252 has A as 41 alone.
    const CodePageDecoder sjis(932);
    const std::span<const CharacterBytes> numeral = sjis.BytesOf(U'\u2160');
    ASSERT_EQ(numeral.size(), 2u);
    EXPECT_EQ(numeral[0].bytes[0], 0x87);
    EXPECT_EQ(numeral[0].bytes[1], 0x54);
    EXPECT_EQ(numeral[1].bytes[0], 0xFA);
    EXPECT_EQ(numeral[1].bytes[1], 0x4A);
    EXPECT_TRUE(sjis.BytesOf(U'\u00FC').empty());
    const CodePageDecoder latin(1252);
    const std::span<const CharacterBytes> a = latin.BytesOf(U'A');
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].length, 1);
    EXPECT_EQ(a[0].bytes[0], 0x41);
}

}  // namespace
}  // namespace tarvil
