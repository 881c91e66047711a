#pragma once

#include <cstddef>

namespace tarvil {

// The layout of a listing row, in characters counted from 0: a space and the eight offset
// digits; the hex field, a space and then per byte a space and two digits, with one extra space
// before the ninth byte; two spaces; one character per byte, and at the end of a full row the
// trail of a pair whose lead is the row's last byte.
inline constexpr std::size_t kRowBytes = 16;
inline constexpr std::size_t kOffsetDigits = 8;
inline constexpr std::size_t kFirstCharacter = 61;
inline constexpr std::size_t kFullRowLength = kFirstCharacter + kRowBytes;
inline constexpr std::size_t kLongestRow = kFullRowLength + 1;

// Where the two digits of byte position c (0-based) stand in a row.
[[nodiscard]] constexpr std::size_t HexColumn(std::size_t c) noexcept {
    return 11 + 3 * c + (c >= 8 ? 1 : 0);
}

}  // namespace tarvil
