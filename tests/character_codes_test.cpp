/*
 * Checks how the first character of a run of bytes is read, in UTF-8 and in little-endian UTF-16,
 * and how code points and bytes are spelled in hex. Tables of hand-picked bytes fix the status,
 * code point and length of the edge cases. For UTF-8 a second, slow reader built on the bit
 * patterns runs beside the tested one over pairs of bytes, so that the two must agree on broken
 * input too. Both encodings are then read back for the code points up to U+10FFFF, surrogates left
 * out.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "text/unicode.h"
#include "view/character_codes.h"

namespace tarvil {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Status = FirstCharacter::Status;

// The number is padded to four hex digits and grows past them only when it must: 0 gives U+0000,
// while 0x1F600 takes five digits and 0x10FFFF six.
TEST(CharacterCodes, CodePointText) {
    EXPECT_EQ(CodePointText(0), "U+0000");
    EXPECT_EQ(CodePointText(U'A'), "U+0041");
    EXPECT_EQ(CodePointText(U'\u65E5'), "U+65E5");
    EXPECT_EQ(CodePointText(0xFFFF), "U+FFFF");
    EXPECT_EQ(CodePointText(0x1F600), "U+1F600");
    EXPECT_EQ(CodePointText(0x10FFFF), "U+10FFFF");
}

TEST(CharacterCodes, HexPairs) {
    EXPECT_EQ(HexPairs(Bytes{}), "");
    EXPECT_EQ(HexPairs(Bytes{0xE6, 0x97, 0xA5}), "E6 97 A5");
    Bytes every;
    std::string expected;
    for (int value = 0; value < 256; ++value) {
        every.push_back(static_cast<std::uint8_t>(value));
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned>(value));
        // The space goes before each pair but the first, so the expected text starts "00 01 02"
        // and has no space at its end.
        expected += (value == 0 ? "" : " ") + std::string(pair);
    }
    EXPECT_EQ(HexPairs(every), expected);
}

// The length depends on the status. A character has the bytes of its encoding, a cut-off one has
// all the bytes at hand, and an invalid one has the step to the next try: one byte in UTF-8, one
// two-byte unit in UTF-16. Without a character the code point is U+FFFD.
struct Expected {
    Status status;
    char32_t codePoint;
    std::size_t length;
};

void ExpectCharacter(const FirstCharacter& found, const Expected& expected) {
    EXPECT_EQ(found.status, expected.status);
    // Compared as plain integers, so that a failure prints numbers.
    EXPECT_EQ(static_cast<std::uint32_t>(found.codePoint),
              static_cast<std::uint32_t>(expected.codePoint));
    EXPECT_EQ(found.length, expected.length);
}

TEST(CharacterCodes, Utf8HandPicked) {
    struct Case {
        Bytes bytes;
        Expected expected;
    };
    // A worked case: E6 97 A5 carries the bits 6, 17 and 25 (hex), and 6 << 12 | 17 << 6 | 25 is
    // 65E5. The trailing 41 in that case shows that bytes after the character don't count.
    const Case cases[] = {
        {{0x41, 0xE6}, {Status::Character, U'A', 1}},
        {{0x00}, {Status::Character, 0, 1}},
        {{0xC3, 0xA9}, {Status::Character, U'\u00E9', 2}},
        {{0xE6, 0x97, 0xA5, 0x41}, {Status::Character, U'\u65E5', 3}},
        {{0xEF, 0xBB, 0xBF}, {Status::Character, U'\uFEFF', 3}},
        {{0xF0, 0x9F, 0x98, 0x80}, {Status::Character, 0x1F600, 4}},
        {{0xF4, 0x8F, 0xBF, 0xBF}, {Status::Character, 0x10FFFF, 4}},
        {{0xED, 0x9F, 0xBF}, {Status::Character, 0xD7FF, 3}},
        // Cut off by the end of the bytes at hand.
        {{}, {Status::CutOff, U'\uFFFD', 0}},
        {{0xE6, 0x97}, {Status::CutOff, U'\uFFFD', 2}},
        {{0xF0, 0x9F, 0x98}, {Status::CutOff, U'\uFFFD', 3}},
        {{0xC3}, {Status::CutOff, U'\uFFFD', 1}},
        // Invalid: the first byte is stepped over alone.
        {{0x80, 0x80}, {Status::Invalid, U'\uFFFD', 1}},
        {{0xC0, 0x80}, {Status::Invalid, U'\uFFFD', 1}},              // overlong NUL
        {{0xC1, 0xBF}, {Status::Invalid, U'\uFFFD', 1}},              // overlong
        {{0xE0, 0x80, 0x80}, {Status::Invalid, U'\uFFFD', 1}},        // overlong
        {{0xF0, 0x8F, 0xBF, 0xBF}, {Status::Invalid, U'\uFFFD', 1}},  // overlong
        {{0xED, 0xA0, 0x80}, {Status::Invalid, U'\uFFFD', 1}},        // a surrogate
        {{0xF4, 0x90, 0x80, 0x80}, {Status::Invalid, U'\uFFFD', 1}},  // past U+10FFFF
        {{0xF5, 0x80, 0x80, 0x80}, {Status::Invalid, U'\uFFFD', 1}},
        {{0xFF}, {Status::Invalid, U'\uFFFD', 1}},
        {{0xE6, 0x41, 0xA5}, {Status::Invalid, U'\uFFFD', 1}},
        {{0xE6, 0x97, 0x41}, {Status::Invalid, U'\uFFFD', 1}},
        {{0xE0, 0x9F}, {Status::Invalid, U'\uFFFD', 1}},  // cut off, but no character begins so
    };
    for (const Case& c : cases) {
        // The checks sit in a shared helper, so the trace is what tells which case failed.
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        ExpectCharacter(FirstUtf8Character(c.bytes), c.expected);
    }
}

// UTF-8 read from its definition: the lead byte's high bits give the length, every further
// byte is 10xxxxxx, and the value must need that length, be no surrogate and be at most
// U+10FFFF. Bytes that end early are cut off when some continuation would make a character.
FirstCharacter SlowUtf8(const Bytes& bytes) {
    if (bytes.empty()) {
        return {};
    }
    const std::uint8_t lead = bytes[0];
    std::size_t length = 0;
    if (lead < 0x80) {
        return {Status::Character, lead, 1};
    }
    // The masks look only at the length bits, so C0, C1 and F5 to F7 pass here and are refused
    // later by the range check. What falls through is a lone continuation byte (80 to BF) or F8 to
    // FF.
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
    } else {
        return {Status::Invalid, U'\uFFFD', 1};
    }
    // This runs before the test for missing bytes, so a wrong byte makes even a short sequence
    // invalid: E6 41 is not cut off. Bytes past the character's length are not looked at.
    for (std::size_t i = 1; i < bytes.size() && i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80) {
            return {Status::Invalid, U'\uFFFD', 1};
        }
    }
    if (bytes.size() < length) {
        // Each continuation byte is tried and the longer sequence read again, until the length is
        // full. E6 97 is cut off because E6 97 80 reads as U+65C0. E0 9F is invalid because no
        // third byte lifts the value above 7FF, which is too small for three bytes.
        for (int next = 0x80; next <= 0xBF; ++next) {
            Bytes longer = bytes;
            longer.push_back(static_cast<std::uint8_t>(next));
            if (SlowUtf8(longer).status != Status::Invalid) {
                return {Status::CutOff, U'\uFFFD', bytes.size()};
            }
        }
        return {Status::Invalid, U'\uFFFD', 1};
    }
    // The shift leaves the lead byte's value bits: 1F for two bytes, 0F for three, 07 for four.
    char32_t value = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        value = value << 6 | (bytes[i] & 0x3F);
    }
    // Indexed by length, which is 2 to 4 here, so the first two entries are only fillers. C0 80
    // gives the value 0, below 80, and is refused as overlong.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < least[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
        return {Status::Invalid, U'\uFFFD', 1};
    }
    return {Status::Character, value, length};
}

TEST(CharacterCodes, Utf8EveryTwoBytesAndEveryCharacter) {
    // Every pair of bytes, alone and followed by continuations: the slow reading agrees.
    for (int lead = 0; lead < 256; ++lead) {
        for (int second = 0; second < 256; ++second) {
            Bytes bytes{static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(second)};
            const FirstCharacter slow = SlowUtf8(bytes);
            const FirstCharacter fast = FirstUtf8Character(bytes);
            ASSERT_EQ(fast.status, slow.status) << lead << " " << second;
            ASSERT_EQ(fast.codePoint, slow.codePoint) << lead << " " << second;
            ASSERT_EQ(fast.length, slow.length) << lead << " " << second;
            // The bytes pile up: the first pass reads three bytes ending in 80, the second four
            // ending in 80 BF. That completes the longest form for any lead.
            for (const int more : {0x80, 0xBF}) {
                bytes.push_back(static_cast<std::uint8_t>(more));
                const FirstCharacter slower = SlowUtf8(bytes);
                const FirstCharacter faster = FirstUtf8Character(bytes);
                ASSERT_EQ(faster.status, slower.status) << lead << " " << second;
                ASSERT_EQ(faster.codePoint, slower.codePoint) << lead << " " << second;
                ASSERT_EQ(faster.length, slower.length) << lead << " " << second;
            }
        }
    }
    // Every character in UTF-8 reads back, as the slow reading has it.
    for (char32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
        // Surrogates have no UTF-8 form. The jump lands on E000, which the rest of this pass still
        // tests.
        if (codePoint == 0xD800) {
            codePoint = 0xE000;
        }
        std::string text;
        AppendUtf8(codePoint, text);
        const Bytes bytes(text.begin(), text.end());
        // The shortest form for each range, so this holds AppendUtf8 to its length before the
        // reader is tried.
        const std::size_t length = codePoint < 0x80      ? 1
                                   : codePoint < 0x800   ? 2
                                   : codePoint < 0x10000 ? 3
                                                         : 4;
        ASSERT_EQ(bytes.size(), length) << static_cast<std::uint32_t>(codePoint);
        const FirstCharacter read = FirstUtf8Character(bytes);
        ASSERT_EQ(read.status, Status::Character) << static_cast<std::uint32_t>(codePoint);
        ASSERT_EQ(read.codePoint, codePoint);
        ASSERT_EQ(read.length, length);
        // The slow reader is held to the known code point as well, so the two can't merely agree
        // on a wrong answer.
        ASSERT_EQ(SlowUtf8(bytes).codePoint, codePoint);
    }
}

TEST(CharacterCodes, Utf16LittleEndian) {
    struct Case {
        Bytes bytes;
        Expected expected;
    };
    // 3D D8 00 DE are the units D83D and DE00: 10000 + (3D << 10) + 200 is 1F600. A high surrogate
    // at the end of the bytes is cut off, since its partner may follow; before any other unit it
    // is invalid, and a low surrogate that comes first is invalid at once.
    const Case cases[] = {
        {{0x41, 0x00}, {Status::Character, U'A', 2}},
        {{0xE5, 0x65, 0x2C, 0x67}, {Status::Character, U'\u65E5', 2}},
        {{0xFF, 0xFE}, {Status::Character, U'\uFEFF', 2}},
        {{0xFF, 0xFF}, {Status::Character, U'\uFFFF', 2}},
        {{0x3D, 0xD8, 0x00, 0xDE}, {Status::Character, 0x1F600, 4}},
        {{0x00, 0xD8, 0x00, 0xDC}, {Status::Character, 0x10000, 4}},
        {{0xFF, 0xDB, 0xFF, 0xDF}, {Status::Character, 0x10FFFF, 4}},
        {{}, {Status::CutOff, U'\uFFFD', 0}},
        {{0x41}, {Status::CutOff, U'\uFFFD', 1}},
        {{0x3D, 0xD8}, {Status::CutOff, U'\uFFFD', 2}},
        {{0x3D, 0xD8, 0x00}, {Status::CutOff, U'\uFFFD', 3}},
        {{0x3D, 0xD8, 0x41, 0x00}, {Status::Invalid, U'\uFFFD', 2}},
        {{0x3D, 0xD8, 0x3D, 0xD8}, {Status::Invalid, U'\uFFFD', 2}},
        {{0x00, 0xDE, 0x3D, 0xD8}, {Status::Invalid, U'\uFFFD', 2}},
        {{0x00, 0xDC}, {Status::Invalid, U'\uFFFD', 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        ExpectCharacter(FirstUtf16LeCharacter(c.bytes), c.expected);
    }
    for (char32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
        if (codePoint == 0xD800) {
            codePoint = 0xE000;
        }
        Bytes bytes;
        // Writes the low byte first. The values passed are below 10000 hex, so the high part fits
        // in one byte.
        const auto unit = [&bytes](char32_t value) {
            bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(value >> 8));
        };
        if (codePoint < 0x10000) {
            unit(codePoint);
        } else {
            // Taking off 10000 leaves 20 bits, ten for each surrogate: 1F600 becomes F600, which
            // splits into 3D and 200, hence D83D DE00.
            unit(0xD800 + ((codePoint - 0x10000) >> 10));
            unit(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        }
        const FirstCharacter read = FirstUtf16LeCharacter(bytes);
        ASSERT_EQ(read.status, Status::Character) << static_cast<std::uint32_t>(codePoint);
        ASSERT_EQ(read.codePoint, codePoint);
        ASSERT_EQ(read.length, bytes.size());
    }
}

}  // namespace
}  // namespace tarvil
