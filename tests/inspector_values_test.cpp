/*
 * Checks how raw bytes become the text of integers, floats, LEB128 numbers and GUIDs. Tables pin
 * hand-picked edges, while loops compare whole ranges with slower, independent calculations. The
 * half-precision tests build on one another: decoding is compared with the format's definition,
 * rounding with decoding, and rounding then judges whether the printed text reads back. If several
 * of them fail, start with the decoding. LEB128 is read into a result first and turned into text
 * separately, so both steps can be checked.
 */
#include <gtest/gtest.h>

#include <bitset>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "view/inspector_values.h"

namespace tarvil {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(InspectorValues, IntegersInBothOrders) {
    // The last byte has its top bit set, so the 8-byte little-endian value is negative as a signed
    // number and the big-endian one is positive. Narrower widths use the leading bytes and ignore
    // the rest.
    const Bytes bytes{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0xF8};
    struct Case {
        std::size_t width;
        ByteOrder order;
        std::uint64_t unsignedValue;
        std::int64_t signedValue;
    };
    const Case cases[] = {
        {1, ByteOrder::Little, 0x01, 1},
        {2, ByteOrder::Little, 0x0201, 513},
        {2, ByteOrder::Big, 0x0102, 258},
        {4, ByteOrder::Little, 0x04030201, 67305985},
        {4, ByteOrder::Big, 0x01020304, 16909060},
        {8, ByteOrder::Little, 0xF807060504030201, -574483808854539775},
        {8, ByteOrder::Big, 0x01020304050607F8, 72623859790383096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        SCOPED_TRACE(c.order == ByteOrder::Little ? "little" : "big");
        EXPECT_EQ(ReadUnsigned(bytes, c.width, c.order), c.unsignedValue);
        EXPECT_EQ(ReadSigned(bytes, c.width, c.order), c.signedValue);
    }
}

TEST(InspectorValues, SignExtendsEachWidth) {
    const Bytes ones(8, 0xFF);
    const Bytes highBit{0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    for (const std::size_t width : {1u, 2u, 4u, 8u}) {
        SCOPED_TRACE(width);
        EXPECT_EQ(ReadSigned(ones, width, ByteOrder::Little), -1);
        // Width 2 gives -(1 << 15), or -32768. Width 8 takes the limit directly, because the
        // positive 2^63 does not fit in int64.
        const std::int64_t lowest = width == 8 ? std::numeric_limits<std::int64_t>::min()
                                               : -(std::int64_t{1} << (8 * width - 1));
        EXPECT_EQ(ReadSigned(highBit, width, ByteOrder::Big), lowest);
        // In little-endian order 0x80 is the lowest byte, so it is plain 128 once a higher zero
        // byte holds the sign. At width 1 that byte holds the sign itself.
        EXPECT_EQ(ReadSigned(highBit, width, ByteOrder::Little), width == 1 ? -128 : 128);
    }
    EXPECT_EQ(ReadUnsigned(ones, 8, ByteOrder::Big), std::numeric_limits<std::uint64_t>::max());
}

TEST(InspectorValues, DecimalText) {
    EXPECT_EQ(DecimalText(std::uint64_t{0}), "0");
    EXPECT_EQ(DecimalText(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
    // This value has no positive counterpart in int64, so its digits cannot come from simply
    // negating it.
    EXPECT_EQ(DecimalText(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(DecimalText(std::int64_t{-128}), "-128");
}

TEST(InspectorValues, EveryByteInHexOctalAndBinary) {
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int value = 0; value < 256; ++value) {
        const auto byte = static_cast<std::uint8_t>(value);
        char hex[8];
        char octal[8];
        std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(value));
        // Three octal digits cover a byte, since 255 is 377. The value 10 gives 0A, 012 and
        // 00001010 in the three forms.
        std::snprintf(octal, sizeof octal, "%03o", static_cast<unsigned>(value));
        EXPECT_EQ(HexByteText(byte), hex);
        EXPECT_EQ(OctalByteText(byte), octal);
        EXPECT_EQ(BinaryByteText(byte), std::bitset<8>(static_cast<unsigned>(value)).to_string());
    }
}

TEST(InspectorValues, FloatsHandComputed) {
    struct HalfCase {
        std::uint16_t bits;
        const char* text;
    };
    // The text is the shortest decimal that rounds back to the same bits, not the exact value.
    // 0x7BFF is 65504, but its neighbour below is 32 away, so "65500" is enough. A NaN keeps its
    // sign in the text but not its payload.
    const HalfCase halves[] = {
        {0x3C00, "1"},       {0xC000, "-2"},        {0x5640, "100"},       {0x3C01, "1.001"},
        {0x3555, "0.3333"},  {0x2E66, "0.1"},       {0x7BFF, "65500"},     {0x0001, "6e-08"},
        {0x03FF, "6.1e-05"}, {0x0400, "6.104e-05"}, {0x0000, "0"},         {0x8000, "-0"},
        {0x8001, "-6e-08"},  {0x7C00, "Infinity"},  {0xFC00, "-Infinity"}, {0x7E00, "NaN"},
        {0xFE00, "-NaN"},    {0x7C01, "NaN"},       {0x0201, "3.06e-05"},  {0x0102, "1.54e-05"},
    };
    for (const HalfCase& c : halves) {
        SCOPED_TRACE(c.bits);
        EXPECT_EQ(HalfText(c.bits), c.text);
    }
    struct FloatCase {
        std::uint32_t bits;
        const char* text;
    };
    // 0x4B189680 is exactly 10000000 and prints as "1e+07", since the exponent form is shorter
    // there. 0x007FFFFF and 0x00800000 are the largest subnormal and the smallest normal, one bit
    // pattern apart.
    const FloatCase floats[] = {
        {0x3F800000, "1"},
        {0x3DCCCCCD, "0.1"},
        {0x00000001, "1e-45"},
        {0x007FFFFF, "1.1754942e-38"},
        {0x00800000, "1.1754944e-38"},
        {0x7F7FFFFF, "3.4028235e+38"},
        {0x4B189680, "1e+07"},
        {0x04030201, "1.5399896e-36"},
        {0xFCFDFEFF, "-1.05505843e+37"},
        {0x80000000, "-0"},
        {0x7F800000, "Infinity"},
        {0xFF800000, "-Infinity"},
        {0x7FC00000, "NaN"},
        {0x7F800001, "NaN"},
        {0xFFFEFDFC, "-NaN"},
    };
    for (const FloatCase& c : floats) {
        SCOPED_TRACE(c.bits);
        EXPECT_EQ(FloatText(c.bits), c.text);
    }
    struct DoubleCase {
        std::uint64_t bits;
        const char* text;
    };
    // With all exponent bits set, a zero fraction means infinity and anything else NaN, which is
    // why 0xFFF0000000000000 and 0xFFF8000000000001 differ.
    const DoubleCase doubles[] = {
        {0x3FF0000000000000, "1"},
        {0x3FB999999999999A, "0.1"},
        {0x0000000000000001, "5e-324"},
        {0x000FFFFFFFFFFFFF, "2.225073858507201e-308"},
        {0x7FEFFFFFFFFFFFFF, "1.7976931348623157e+308"},
        {0xC00921FB54442D18, "-3.141592653589793"},
        {0x8000000000000000, "-0"},
        {0x7FF0000000000000, "Infinity"},
        {0xFFF0000000000000, "-Infinity"},
        {0x7FF8000000000000, "NaN"},
        {0xFFF8000000000001, "-NaN"},
    };
    for (const DoubleCase& c : doubles) {
        SCOPED_TRACE(c.bits);
        EXPECT_EQ(DoubleText(c.bits), c.text);
    }
}

// The value of a binary16 number from its definition.
double SlowHalfValue(std::uint16_t bits) {
    const int exponent = bits >> 10 & 0x1F;
    const int fraction = bits & 0x3FF;
    // Exponent 0 marks subnormals, which have no implied leading 1. Otherwise, 0x5640 has exponent
    // 21 and fraction 576, so it is 1.5625 * 2^6 = 100. Exponent 31 gets no special treatment, so
    // callers must not pass infinities or NaNs.
    const double magnitude = exponent == 0 ? fraction * std::pow(2.0, -24)
                                           : (1 + fraction / 1024.0) * std::pow(2.0, exponent - 15);
    return (bits & 0x8000) != 0 ? -magnitude : magnitude;
}

TEST(InspectorValues, EveryHalfConvertsAndRoundsExactly) {
    // 0x7C00 is the pattern of infinity, so the loop covers zero and each positive finite half,
    // and the sign bit adds the negative ones.
    for (std::uint32_t b = 0; b < 0x7C00; ++b) {
        const auto bits = static_cast<std::uint16_t>(b);
        const auto negativeBits = static_cast<std::uint16_t>(b | 0x8000);
        ASSERT_EQ(HalfToDouble(bits), SlowHalfValue(bits)) << b;
        ASSERT_EQ(HalfToDouble(negativeBits), SlowHalfValue(negativeBits)) << b;
        ASSERT_EQ(NearestHalf(HalfToDouble(bits)), bits) << b;
        // Comparing doubles cannot tell -0 from 0, so this comparison of bits is what shows that
        // 0x8000 keeps its sign.
        ASSERT_EQ(NearestHalf(HalfToDouble(negativeBits)), negativeBits) << b;
        // Halfway to the next value (or, past the largest, to where the next would be) goes to
        // the even one of the two; a little either side of it goes to that side.
        const double value = HalfToDouble(bits);
        // After the largest half, 65504, the next step would be 65536. Their middle, 65520, rounds
        // to the even pattern 0x7C00, so the overflow to infinity obeys the same rule as other
        // ties.
        const double next =
            b + 1 < 0x7C00 ? HalfToDouble(static_cast<std::uint16_t>(b + 1)) : 65536.0;
        // Halves have at most 11 significant bits, so the middle is exact in a double and is a
        // true tie.
        const double middle = (value + next) / 2;
        const auto even = static_cast<std::uint16_t>(b % 2 == 0 ? b : b + 1);
        ASSERT_EQ(NearestHalf(middle), even) << b;
        // nextafter moves by a single double step, the smallest distance from the tie that a
        // double can show.
        ASSERT_EQ(NearestHalf(std::nextafter(middle, 0.0)), bits) << b;
        ASSERT_EQ(NearestHalf(std::nextafter(middle, 1e9)), b + 1) << b;
        ASSERT_EQ(NearestHalf(-middle), even | 0x8000) << b;
    }
    EXPECT_EQ(NearestHalf(std::numeric_limits<double>::infinity()), 0x7C00);
    EXPECT_EQ(NearestHalf(-1e300), 0xFC00);
    // Values too small for a half become zero but keep their sign, as the next line shows.
    EXPECT_EQ(NearestHalf(1e-300), 0x0000);
    EXPECT_EQ(NearestHalf(-1e-300), 0x8000);
    EXPECT_TRUE(std::isnan(HalfToDouble(0x7E00)));
    // Only the exponent bits are compared, so the NaN's sign and payload are left open.
    EXPECT_EQ(NearestHalf(std::numeric_limits<double>::quiet_NaN()) & 0x7C00, 0x7C00);
}

// The significant digits of a number's text: "6.104e-05" has 4, "65500" 3, "0" 1.
int SignificantDigits(const std::string& text) {
    std::string digits;
    for (const char c : text) {
        // Digits of the exponent are not significant, so reading stops there. The sign and the
        // point are skipped below because they are not digits.
        if (c == 'e') {
            break;
        }
        if (c >= '0' && c <= '9') {
            digits.push_back(c);
        }
    }
    // Leading and trailing zeros only place the point: "0.3333" collects "03333" and counts 4,
    // while "65500" counts 3.
    const std::size_t first = digits.find_first_not_of('0');
    // With only zeros there is no first nonzero digit to measure from, and zero counts as one
    // digit.
    if (first == std::string::npos) {
        return 1;
    }
    const std::size_t last = digits.find_last_not_of('0');
    return static_cast<int>(last - first + 1);
}

TEST(InspectorValues, EveryHalfAsItsShortestDecimal) {
    // The fewest significant digits that read back to each positive finite half, found by
    // trying every decimal of 1 to 5 digits from 1e-9 up to 99999.
    std::vector<int> fewest(0x7C00, 0);
    // Lengths are tried in rising order, so the first one recorded for a half is its minimum and
    // must not be overwritten.
    for (int digits = 1; digits <= 5; ++digits) {
        const int low = digits == 1 ? 1 : static_cast<int>(std::pow(10, digits - 1));
        const int high = static_cast<int>(std::pow(10, digits));
        // Mantissas are whole numbers, so the exponent also places the point: 6.104e-05 is tried
        // as 6104e-8, and 60000 needs 6e4 to count as one digit.
        for (int exponent = -13; exponent <= 4; ++exponent) {
            for (int mantissa = low; mantissa < high; ++mantissa) {
                if (mantissa % 10 == 0 && digits > 1) {
                    continue;  // fewer digits, already tried
                }
                const std::string text = std::to_string(mantissa) + "e" + std::to_string(exponent);
                double value = 0;
                // from_chars rounds correctly and ignores the locale, so a decimal comma setting
                // cannot change the result.
                std::from_chars(text.data(), text.data() + text.size(), value);
                const std::uint16_t bits = NearestHalf(value);
                // Decimals beyond the largest half round to 0x7C00, which would index past the end
                // of the vector, so the bound is tested first. A 0 entry means that no decimal has
                // reached this half yet.
                if (bits < 0x7C00 && fewest[bits] == 0) {
                    fewest[bits] = digits;
                }
            }
        }
    }
    for (std::uint32_t b = 1; b < 0x7C00; ++b) {
        const auto bits = static_cast<std::uint16_t>(b);
        const std::string text = HalfText(bits);
        double value = 0;
        const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
        // from_chars stops quietly at the first character it cannot use, so the end pointer shows
        // that the whole text was one number.
        ASSERT_EQ(read.ptr, text.data() + text.size()) << text;
        ASSERT_EQ(NearestHalf(value), bits) << text;
        // Reading back alone would accept extra digits; the count proves that none could be
        // dropped.
        ASSERT_EQ(SignificantDigits(text), fewest[bits]) << b << " " << text;
        ASSERT_EQ(HalfText(static_cast<std::uint16_t>(b | 0x8000)), "-" + text);
    }
}

TEST(InspectorValues, Leb128) {
    struct Case {
        Bytes bytes;
        const char* unsignedText;
        const char* signedText;
    };
    const Bytes nine80(9, 0x80);
    const Bytes nineFF(9, 0xFF);
    // The head is taken by value, so the shared nine-byte prefixes stay unchanged between rows.
    const auto then = [](Bytes head, std::initializer_list<std::uint8_t> tail) {
        head.insert(head.end(), tail);
        return head;
    };
    // Each byte holds 7 bits, lowest group first, and a set 0x80 means more follow. E5 8E 26 is
    // 101 + 14 * 128 + 38 * 16384 = 624485. Signed reading extends bit 0x40 of the last byte, so
    // C0 BB 78 is 1973696 - 2097152 = -123456. Nine bytes carry 63 bits, so a tenth may add only
    // bit 63 when unsigned; when signed it must be 0x00 or 0x7F, plain copies of the sign. Bytes
    // after the ending one are ignored.
    const Case cases[] = {
        {{0x00}, "0 (1 byte)", "0 (1 byte)"},
        {{0x7F}, "127 (1 byte)", "-1 (1 byte)"},
        {{0x3F, 0xFF}, "63 (1 byte)", "63 (1 byte)"},
        {{0x40}, "64 (1 byte)", "-64 (1 byte)"},
        {{0x80, 0x01}, "128 (2 bytes)", "128 (2 bytes)"},
        {{0x80, 0x7F}, "16256 (2 bytes)", "-128 (2 bytes)"},
        {{0xE5, 0x8E, 0x26}, "624485 (3 bytes)", "624485 (3 bytes)"},
        {{0xC0, 0xBB, 0x78}, "1973696 (3 bytes)", "-123456 (3 bytes)"},
        // Overlong forms: padding that adds nothing.
        {{0x80, 0x80, 0x00}, "0 (3 bytes)", "0 (3 bytes)"},
        {{0xFF, 0x7F}, "16383 (2 bytes)", "-1 (2 bytes)"},
        {then(Bytes(10, 0x80), {0x00}), "0 (11 bytes)", "0 (11 bytes)"},
        {then(Bytes(10, 0xFF), {0x7F}), "Too large (11 bytes)", "-1 (11 bytes)"},
        // Ten bytes: the edges of 64 bits.
        {then(nineFF, {0x01}), "18446744073709551615 (10 bytes)", "Too large (10 bytes)"},
        {then(nineFF, {0x02}), "Too large (10 bytes)", "Too large (10 bytes)"},
        {then(nine80, {0x01}), "9223372036854775808 (10 bytes)", "Too large (10 bytes)"},
        {then(nineFF, {0x00}), "9223372036854775807 (10 bytes)", "9223372036854775807 (10 bytes)"},
        {then(nine80, {0x7F}), "Too large (10 bytes)", "-9223372036854775808 (10 bytes)"},
        {then(nineFF, {0x7F}), "Too large (10 bytes)", "-1 (10 bytes)"},
        {then(nine80, {0x40}), "Too large (10 bytes)", "Too large (10 bytes)"},
        {then(Bytes(10, 0x80), {0x01}), "Too large (11 bytes)", "Too large (11 bytes)"},
        // Not ended within the bytes at hand.
        {{}, "-", "-"},
        {{0x80}, "-", "-"},
        {{0xE5, 0x8E}, "-", "-"},
        {Bytes(16, 0xFF), "-", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        EXPECT_EQ(UnsignedLeb128Text(ReadUnsignedLeb128(c.bytes)), c.unsignedText);
        EXPECT_EQ(SignedLeb128Text(ReadSignedLeb128(c.bytes)), c.signedText);
    }
    const Leb128 unterminated = ReadUnsignedLeb128(Bytes{0x80, 0x80});
    EXPECT_EQ(unterminated.status, Leb128::Status::Unterminated);
    // An unterminated number reports length 0, not the number of bytes looked at.
    EXPECT_EQ(unterminated.length, 0u);
}

TEST(InspectorValues, Leb128AgainstItsEncoding) {
    // Every value's shortest encoding, made here the plain way, reads back with its length.
    std::vector<std::uint64_t> values{0, 1, 63, 64, 127, 128, 8191, 8192, 16383, 16384};
    for (int bit = 0; bit < 64; ++bit) {
        const std::uint64_t power = std::uint64_t{1} << bit;
        // Powers of two and their neighbours include the points where another byte is needed, such
        // as 127 and 128. The complements set the high bits, which gives negative numbers in the
        // signed half of the test.
        values.insert(values.end(), {power - 1, power, power + 1, ~power});
    }
    for (const std::uint64_t value : values) {
        SCOPED_TRACE(value);
        Bytes encoded;
        std::uint64_t rest = value;
        // The body must run once even for 0, which is encoded as a single 0x00 byte.
        do {
            // For 300 the low seven bits are 0x2C and more remain, so this writes 0xAC, and then
            // 0x02 ends the number.
            encoded.push_back(static_cast<std::uint8_t>((rest & 0x7F) | (rest > 0x7F ? 0x80 : 0)));
            rest >>= 7;
        } while (rest != 0);
        const Leb128 read = ReadUnsignedLeb128(encoded);
        EXPECT_EQ(read.status, Leb128::Status::Complete);
        EXPECT_EQ(read.value, value);
        EXPECT_EQ(read.length, encoded.size());

        const auto number = static_cast<std::int64_t>(value);
        Bytes signedEncoded;
        std::int64_t left = number;
        for (bool more = true; more;) {
            const auto low = static_cast<std::uint8_t>(static_cast<std::uint64_t>(left) & 0x7F);
            left >>= 7;  // arithmetic: the sign is carried in
            // Encoding may stop only when the rest is pure sign and bit 0x40 of this byte agrees
            // with it. For 64 the rest is 0 but the bit is set, so a 0x00 must follow; for -64 the
            // rest is -1 and one byte is enough.
            more = !((left == 0 && (low & 0x40) == 0) || (left == -1 && (low & 0x40) != 0));
            signedEncoded.push_back(static_cast<std::uint8_t>(low | (more ? 0x80 : 0)));
        }
        const Leb128 readSigned = ReadSignedLeb128(signedEncoded);
        EXPECT_EQ(readSigned.status, Leb128::Status::Complete);
        // The result holds signed numbers as their unsigned 64-bit pattern, so it is cast back
        // before comparing.
        EXPECT_EQ(static_cast<std::int64_t>(readSigned.value), number);
        EXPECT_EQ(readSigned.length, signedEncoded.size());
    }
}

TEST(InspectorValues, GuidLayout) {
    Bytes counting;
    for (int i = 0; i < 16; ++i) {
        // Byte i is 0x11 * i, so each pair of digits in the text tells which byte it came from.
        counting.push_back(static_cast<std::uint8_t>(0x11 * i));
    }
    // Only the first three fields, of 4, 2 and 2 bytes, follow the byte order; the last eight
    // bytes are printed as stored in both.
    EXPECT_EQ(GuidText(counting, ByteOrder::Little), "{33221100-5544-7766-8899-AABBCCDDEEFF}");
    EXPECT_EQ(GuidText(counting, ByteOrder::Big), "{00112233-4455-6677-8899-AABBCCDDEEFF}");
    // The EFI system partition's type as a GPT disk stores it.
    const Bytes efi{0x28, 0x73, 0x2A, 0xC1, 0x1F, 0xF8, 0xD2, 0x11,
                    0xBA, 0x4B, 0x00, 0xA0, 0xC9, 0x3E, 0xC9, 0x3B};
    EXPECT_EQ(GuidText(efi, ByteOrder::Little), "{C12A7328-F81F-11D2-BA4B-00A0C93EC93B}");
}

}  // namespace
}  // namespace tarvil
