#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "text/hex_digits.h"

namespace tarvil {

// The layout of a listing row, in characters counted from 0: a space and the eight offset
// digits; the hex field, a space and then per byte a space and two digits, with one extra space
// before the ninth byte; two spaces; one character per byte, and at the end of a full row the
// trail of a pair whose lead is the row's last byte. Every other place that needs a position or
// a length of a row derives it from here.
inline constexpr std::size_t kRowBytes = 16;
// The bytes before the extra space that splits the hex field in two groups.
inline constexpr std::size_t kHexGroupBytes = 8;

inline constexpr std::size_t kFirstOffsetDigit = 1;
inline constexpr std::size_t kOffsetDigits = 8;
inline constexpr std::size_t kOffsetFieldLength = kFirstOffsetDigit + kOffsetDigits;  // 9

// The hex field: a space, per byte a space and two digits, and the extra space.
inline constexpr std::size_t kHexFieldStart = kOffsetFieldLength;
inline constexpr std::size_t kHexFieldLength = 1 + 3 * kRowBytes + 1;  // 50

// The character field: two spaces, then the characters.
inline constexpr std::size_t kCharacterFieldStart = kHexFieldStart + kHexFieldLength;  // 59
inline constexpr std::size_t kFirstCharacter = kCharacterFieldStart + 2;               // 61

// A full row without a trail from the next row; with it, the longest row of a Windows code page.
inline constexpr std::size_t kFullRowLength = kFirstCharacter + kRowBytes;  // 77
inline constexpr std::size_t kLongestRow = kFullRowLength + 1;              // 78
// The longest row of any character set: a four-byte character that starts at the row's last byte
// carries its other three bytes at the end of the row.
inline constexpr std::size_t kMaxCarriedBytes = 3;
inline constexpr std::size_t kLongestCharacterRow = kFullRowLength + kMaxCarriedBytes;  // 80

// Whether a row of `length` characters carries the next row's trail: its last byte begins a pair
// whose trail is the next row's first byte, written at the end of this row (where the next row
// shows a blank for it). Only a full row can, and it is then the longest row there is.
[[nodiscard]] constexpr bool CarriesNextTrail(std::size_t length) noexcept {
    return length == kLongestRow;
}

// What follows every row in the listing and the transfer file.
inline constexpr std::string_view kRowEnd = "\r\n";

// Where the two digits of byte position c (0-based) stand in a row.
[[nodiscard]] constexpr std::size_t HexColumn(std::size_t c) noexcept {
    return kHexFieldStart + 2 + 3 * c + (c >= kHexGroupBytes ? 1 : 0);
}

// The length of a tail row of `bytes` bytes (1 to 15): the hex field is filled out, the
// characters are not.
[[nodiscard]] constexpr std::size_t TailRowLength(std::size_t bytes) noexcept {
    return kFirstCharacter + bytes;
}

static_assert(HexColumn(0) == kHexFieldStart + 2);
static_assert(HexColumn(kRowBytes - 1) + 2 + 2 == kFirstCharacter);

// The two lines of the column header, which stand over the rows: the byte positions' numbers
// over their digits, and a rule over the offset digits, the byte digits and the characters.
inline constexpr std::string_view kColumnHeaderLines[2] = {
    "           00 01 02 03 04 05 06 07  08 09 0A 0B 0C 0D 0E 0F  ",
    " --------  -- -- -- -- -- -- -- --  -- -- -- -- -- -- -- --  ----------------",
};

// Line `line` (0 or 1) of the column header over rows whose offsets take `offsetDigits` digits
// (kOffsetDigits or more): the rule widened over the digits added.
[[nodiscard]] inline std::string ColumnHeaderLine(std::size_t line, std::size_t offsetDigits) {
    std::string text(kColumnHeaderLines[line]);
    if (offsetDigits > kOffsetDigits) {
        text.insert(kFirstOffsetDigit, offsetDigits - kOffsetDigits, line == 0 ? ' ' : '-');
    }
    return text;
}

namespace row_layout_check {

// The header lines as the layout makes them, to hold the written ones against.
struct HeaderLine {
    std::array<char, kLongestRow> text{};
    std::size_t length = 0;
    [[nodiscard]] constexpr std::string_view View() const noexcept { return {text.data(), length}; }
};

constexpr HeaderLine ColumnNumbers() noexcept {
    HeaderLine line;
    line.length = kFirstCharacter;
    for (std::size_t i = 0; i < line.length; ++i) {
        line.text[i] = ' ';
    }
    for (std::size_t c = 0; c < kRowBytes; ++c) {
        line.text[HexColumn(c)] = HexDigit(static_cast<unsigned>(c / 16));
        line.text[HexColumn(c) + 1] = HexDigit(static_cast<unsigned>(c % 16));
    }
    return line;
}

constexpr HeaderLine ColumnRule() noexcept {
    HeaderLine line;
    line.length = kFullRowLength;
    for (std::size_t i = 0; i < line.length; ++i) {
        const bool offset = i >= kFirstOffsetDigit && i < kFirstOffsetDigit + kOffsetDigits;
        line.text[i] = offset || i >= kFirstCharacter ? '-' : ' ';
    }
    for (std::size_t c = 0; c < kRowBytes; ++c) {
        line.text[HexColumn(c)] = '-';
        line.text[HexColumn(c) + 1] = '-';
    }
    return line;
}

static_assert(kColumnHeaderLines[0] == ColumnNumbers().View());
static_assert(kColumnHeaderLines[1] == ColumnRule().View());

}  // namespace row_layout_check

}  // namespace tarvil
