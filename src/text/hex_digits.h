#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace tarvil {

// The digits the listing writes (upper case), by value.
inline constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// The digit of `value` (0 to 15).
[[nodiscard]] constexpr char HexDigit(unsigned value) noexcept {
    return kHexDigits[value & 15];
}

// Two digits per byte value, the high one first: a byte's digits in one look-up.
inline constexpr std::array<char, 512> kHexPairs = [] {
    std::array<char, 512> pairs{};
    for (std::size_t b = 0; b < 256; ++b) {
        pairs[2 * b] = HexDigit(static_cast<unsigned>(b >> 4));
        pairs[2 * b + 1] = HexDigit(static_cast<unsigned>(b));
    }
    return pairs;
}();

// The value of a hexadecimal digit in either case, or -1: how the settings file's numbers and
// the hex bytes a user types are read.
[[nodiscard]] constexpr int HexDigitValue(char c) noexcept {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The value of a digit as the listing writes it (0-9, A-F), or -1: how a listing row is read
// back, where a lower-case letter means the text is no row.
[[nodiscard]] constexpr int UpperHexDigitValue(char c) noexcept {
    return c >= 'a' && c <= 'f' ? -1 : HexDigitValue(c);
}

}  // namespace tarvil
