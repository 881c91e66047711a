#include "view/inspector_values.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/messages.h"
#include "text/fill_in.h"
#include "text/hex_digits.h"

namespace tarvil {

namespace {

// Every power of ten that a binary16 value's decimal digits need, exactly.
constexpr double kPowersOfTen[] = {1e0, 1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7, 1e8,
                                   1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};

template <class Number>
std::string ToCharsText(Number value) {
    char text[40];
    const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
    return {text, result.ptr};
}

// The name of a special value, or nullptr for a number.
const char* SpecialName(bool nan, bool infinite, bool negative) {
    if (nan) {
        return negative ? "-NaN" : "NaN";
    }
    if (infinite) {
        return negative ? "-Infinity" : "Infinity";
    }
    return nullptr;
}

void AppendHex(std::string& out, std::uint64_t value, int digits) {
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        out.push_back(HexDigit(static_cast<unsigned>(value >> shift)));
    }
}

std::string LengthSuffix(std::size_t length) {
    return FillIn(
        length == 1 ? platform::Translate(" (%1 byte)") : platform::Translate(" (%1 bytes)"),
        {ToCharsText(length)});
}

}  // namespace

std::uint64_t ReadUnsigned(std::span<const std::uint8_t> bytes, std::size_t width,
                           ByteOrder order) noexcept {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        const std::uint8_t byte = order == ByteOrder::Little ? bytes[width - 1 - i] : bytes[i];
        value = value << 8 | byte;
    }
    return value;
}

std::int64_t ReadSigned(std::span<const std::uint8_t> bytes, std::size_t width,
                        ByteOrder order) noexcept {
    std::uint64_t value = ReadUnsigned(bytes, width, order);
    const std::size_t bits = 8 * width;
    if (bits < 64 && (value >> (bits - 1)) != 0) {
        value |= ~std::uint64_t{0} << bits;
    }
    return static_cast<std::int64_t>(value);
}

std::string DecimalText(std::uint64_t value) {
    return ToCharsText(value);
}
std::string DecimalText(std::int64_t value) {
    return ToCharsText(value);
}

std::string HexByteText(std::uint8_t byte) {
    std::string out;
    AppendHex(out, byte, 2);
    return out;
}

std::string OctalByteText(std::uint8_t byte) {
    return {static_cast<char>('0' + (byte >> 6)), static_cast<char>('0' + (byte >> 3 & 7)),
            static_cast<char>('0' + (byte & 7))};
}

std::string BinaryByteText(std::uint8_t byte) {
    std::string out(8, '0');
    for (int bit = 0; bit < 8; ++bit) {
        if ((byte >> bit & 1) != 0) {
            out[static_cast<std::size_t>(7 - bit)] = '1';
        }
    }
    return out;
}

double HalfToDouble(std::uint16_t bits) noexcept {
    const int exponent = bits >> 10 & 0x1F;
    const int fraction = bits & 0x3FF;
    double magnitude = 0;
    if (exponent == 0x1F) {
        magnitude = fraction == 0 ? std::numeric_limits<double>::infinity()
                                  : std::numeric_limits<double>::quiet_NaN();
    } else if (exponent == 0) {
        magnitude = std::ldexp(fraction, -24);
    } else {
        magnitude = std::ldexp(fraction + 0x400, exponent - 25);
    }
    return (bits & 0x8000) != 0 ? -magnitude : magnitude;
}

std::uint16_t NearestHalf(double value) noexcept {
    if (std::isnan(value)) {
        return 0x7E00;
    }
    const std::uint16_t sign = std::signbit(value) ? 0x8000 : 0;
    const double magnitude = std::fabs(value);
    // 65520 lies halfway between the largest finite value (65504) and the next step, and a tie
    // goes to the even neighbour: the infinity.
    if (magnitude >= 65520.0) {
        return sign | 0x7C00;
    }
    if (magnitude == 0) {
        return sign;
    }
    // Count the value in units of its last place: 2^-24 for the subnormals, 11 significant bits
    // for the normal numbers. Whole units (a carry into the next power of two included) then map
    // straight onto the bits, since binary16's encoding is monotonic in the magnitude.
    int exponent = 0;
    static_cast<void>(std::frexp(magnitude, &exponent));
    const int unit = std::max(exponent - 11, -24);
    const auto units = static_cast<int>(std::nearbyint(std::ldexp(magnitude, -unit)));
    return static_cast<std::uint16_t>(sign | (((unit + 24) << 10) + units));
}

std::string HalfText(std::uint16_t bits) {
    const bool negative = (bits & 0x8000) != 0;
    const bool allOnes = (bits & 0x7C00) == 0x7C00;
    if (const char* name = SpecialName(allOnes && (bits & 0x3FF) != 0, allOnes, negative)) {
        return name;
    }
    // The standard library has no shortest form for binary16: try 1 to 5 significant digits (5
    // always suffice for 11 bits) until a decimal reads back to the same bits. With p digits the
    // nearest decimal is tried, then the ones a unit of its last digit above and below it: at a
    // power of two the values that read back reach twice as far up as down, so the nearest can
    // miss where its neighbour above hits. Such a short decimal is the shortest form of the
    // double nearest to it, which to_chars then writes.
    const auto magnitude = static_cast<std::uint16_t>(bits & 0x7FFF);
    const double value = HalfToDouble(magnitude);
    const std::string sign = negative ? "-" : "";
    char text[40];
    for (int precision = 0; precision < 5; ++precision) {
        const std::to_chars_result written = std::to_chars(
            text, text + sizeof text, value, std::chars_format::scientific, precision);
        // "d.dddde-05": the digits as one number, and the power of ten of its last digit.
        std::uint64_t digits = 0;
        const char* at = text;
        for (; *at != 'e'; ++at) {
            if (*at != '.') {
                digits = digits * 10 + static_cast<std::uint64_t>(*at - '0');
            }
        }
        int exponent = 0;
        static_cast<void>(std::from_chars(at + (at[1] == '+' ? 2 : 1), written.ptr, exponent));
        exponent -= precision;
        // Both operands are exact (at most 5 digits, a power of ten up to 10^12), so the one
        // rounding is the decimal's own, as from_chars would round it.
        const double scale = kPowersOfTen[std::abs(exponent)];
        for (const std::uint64_t candidate : {digits, digits + 1, digits - 1}) {
            const auto whole = static_cast<double>(candidate);
            const double decimal = exponent < 0 ? whole / scale : whole * scale;
            if (NearestHalf(decimal) == magnitude) {
                return sign + ToCharsText(decimal);
            }
        }
    }
    return sign + ToCharsText(value);
}

std::string FloatText(std::uint32_t bits) {
    const auto value = std::bit_cast<float>(bits);
    if (const char* name = SpecialName(std::isnan(value), std::isinf(value), std::signbit(value))) {
        return name;
    }
    return ToCharsText(value);
}

std::string DoubleText(std::uint64_t bits) {
    const auto value = std::bit_cast<double>(bits);
    if (const char* name = SpecialName(std::isnan(value), std::isinf(value), std::signbit(value))) {
        return name;
    }
    return ToCharsText(value);
}

Leb128 ReadUnsignedLeb128(std::span<const std::uint8_t> bytes) noexcept {
    std::uint64_t value = 0;
    bool tooLarge = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint64_t payload = bytes[i] & 0x7F;
        const std::size_t shift = 7 * i;
        if (shift < 64) {
            value |= payload << shift;
            // Only the tenth byte's lowest bit still falls within 64 bits.
            tooLarge = tooLarge || (shift + 7 > 64 && (payload >> (64 - shift)) != 0);
        } else {
            tooLarge = tooLarge || payload != 0;
        }
        if ((bytes[i] & 0x80) == 0) {
            return {tooLarge ? Leb128::Status::TooLarge : Leb128::Status::Complete, i + 1, value};
        }
    }
    return {};
}

Leb128 ReadSignedLeb128(std::span<const std::uint8_t> bytes) noexcept {
    std::size_t length = 0;
    while (length < bytes.size() && (bytes[length] & 0x80) != 0) {
        ++length;
    }
    if (length == bytes.size()) {
        return {};
    }
    const bool negative = (bytes[length++] & 0x40) != 0;
    std::uint64_t value = 0;
    bool tooLarge = false;
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint64_t payload = bytes[i] & 0x7F;
        const std::size_t shift = 7 * i;
        if (shift < 64) {
            value |= payload << shift;
        }
        // The number fits in 64 bits when every bit from bit 63 up repeats its sign.
        for (std::size_t bit = 0; bit < 7; ++bit) {
            if (shift + bit >= 63 && ((payload >> bit & 1) != 0) != negative) {
                tooLarge = true;
            }
        }
    }
    if (negative && 7 * length < 64) {
        value |= ~std::uint64_t{0} << (7 * length);
    }
    return {tooLarge ? Leb128::Status::TooLarge : Leb128::Status::Complete, length, value};
}

namespace {

std::string Leb128Text(const Leb128& number, bool isSigned) {
    switch (number.status) {
        case Leb128::Status::Unterminated:
            return "-";
        case Leb128::Status::TooLarge:
            return platform::Translate("Too large") + LengthSuffix(number.length);
        case Leb128::Status::Complete:
            break;
    }
    return (isSigned ? DecimalText(static_cast<std::int64_t>(number.value))
                     : DecimalText(number.value)) +
           LengthSuffix(number.length);
}

}  // namespace

std::string UnsignedLeb128Text(const Leb128& number) {
    return Leb128Text(number, false);
}
std::string SignedLeb128Text(const Leb128& number) {
    return Leb128Text(number, true);
}

std::string GuidText(std::span<const std::uint8_t> bytes, ByteOrder order) {
    std::string out;
    out.reserve(38);
    out.push_back('{');
    AppendHex(out, ReadUnsigned(bytes.subspan(0, 4), 4, order), 8);
    out.push_back('-');
    AppendHex(out, ReadUnsigned(bytes.subspan(4, 2), 2, order), 4);
    out.push_back('-');
    AppendHex(out, ReadUnsigned(bytes.subspan(6, 2), 2, order), 4);
    for (std::size_t i = 8; i < 16; ++i) {
        if (i == 8 || i == 10) {
            out.push_back('-');
        }
        AppendHex(out, bytes[i], 2);
    }
    out.push_back('}');
    return out;
}

}  // namespace tarvil
