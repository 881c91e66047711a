#pragma once

// The pieces the row formatter writes its rows from, shared by its plain code
// (row_formatter.cpp) and its vector code (row_formatter_simd.cpp).

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "listing/row_layout.h"

namespace tarvil::detail {

// The role of a byte in the character column.
enum Role : unsigned { kStandsAlone = 0, kLead = 1, kTrail = 2 };

// Two upper-case digits per byte value, so a byte costs one look-up and one 2-byte store
// instead of two divisions.
constexpr std::array<char, 512> MakeHexPairs() {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::array<char, 512> pairs{};
    for (std::size_t b = 0; b < 256; ++b) {
        pairs[2 * b] = kDigits[b >> 4];
        pairs[2 * b + 1] = kDigits[b & 15];
    }
    return pairs;
}

inline constexpr auto kHexPairs = MakeHexPairs();

inline void PutHex(char* out, std::uint8_t value) {
    std::memcpy(out, &kHexPairs[std::size_t{2} * value], 2);
}

// Ends a row at `end` with CR LF; returns where the next row starts.
inline char* EndRow(char* end) {
    std::memcpy(end, kRowEnd.data(), kRowEnd.size());
    return end + kRowEnd.size();
}

static_assert(kOffsetDigits == 2 * sizeof(std::uint32_t),
              "an offset is 32 bits, two digits a byte");

inline void PutOffset(char* row, std::uint32_t offset) {
    row[0] = ' ';
    char* digits = row + kFirstOffsetDigit;
    PutHex(digits, static_cast<std::uint8_t>(offset >> 24));
    PutHex(digits + 2, static_cast<std::uint8_t>(offset >> 16));
    PutHex(digits + 4, static_cast<std::uint8_t>(offset >> 8));
    PutHex(digits + 6, static_cast<std::uint8_t>(offset));
}

// Fills the hex field of a full row and the two spaces after it, up to its first character; may
// scribble over the characters, which are written after it.
void WriteHexFieldScalar(char* row, const std::uint8_t* bytes);

// The vector writers (defined where the processor has them; called only once
// platform::HasSsse3() has said yes). A hex field writer fills the hex field of a full row and
// the two spaces after it, up to its first character, and may scribble over the characters,
// which are written after it.
void WriteHexFieldSsse3(char* row, const std::uint8_t* bytes);
// A whole full row of a single-byte code page, in one call; returns where the next row starts.
char* WriteSingleByteRowSsse3(char* row, const std::uint8_t* bytes, std::uint32_t offset);

}  // namespace tarvil::detail
