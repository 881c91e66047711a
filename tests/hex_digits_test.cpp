/*
 * Checks the hex digit lookups over their whole input range against slow references: string
 * searches for reading digits, snprintf for writing them.
 */
#include "text/hex_digits.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace tarvil {
namespace {

TEST(HexDigits, ValuesOfEveryCharacter) {
    const std::string lower = "0123456789abcdef";
    const std::string upper = "0123456789ABCDEF";
    for (int code = 0; code < 256; ++code) {
        // Where char is signed, codes from 128 up become negative here, so the lookups must cope
        // with negative characters too.
        const char c = static_cast<char>(code);
        SCOPED_TRACE(code);
        const std::size_t inLower = lower.find(c);
        const std::size_t inUpper = upper.find(c);
        const int expected = inLower != std::string::npos   ? static_cast<int>(inLower)
                             : inUpper != std::string::npos ? static_cast<int>(inUpper)
                                                            : -1;
        EXPECT_EQ(HexDigitValue(c), expected);
        // This variant refuses 'a' to 'f', which HexDigitValue accepts.
        EXPECT_EQ(UpperHexDigitValue(c),
                  inUpper != std::string::npos ? static_cast<int>(inUpper) : -1);
    }
}

TEST(HexDigits, DigitsAndPairsAsPrintfWritesThem) {
    for (unsigned value = 0; value < 16; ++value) {
        char expected[4];
        std::snprintf(expected, sizeof expected, "%X", value);
        EXPECT_EQ(HexDigit(value), expected[0]);
        EXPECT_EQ(HexDigitValue(HexDigit(value)), static_cast<int>(value));
    }
    for (unsigned b = 0; b < 256; ++b) {
        char expected[4];
        std::snprintf(expected, sizeof expected, "%02X", b);
        // The table holds two characters per byte without separators: the pair for 0x1A (26)
        // starts at index 52.
        EXPECT_EQ(std::string(&kHexPairs[std::size_t{2} * b], 2), expected) << b;
    }
}

}  // namespace
}  // namespace tarvil
