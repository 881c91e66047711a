#pragma once

// The pieces the row formatter writes its rows from, shared by its plain code
// (row_formatter.cpp) and its vector code (row_formatter_simd.cpp).

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "listing/row_layout.h"
#include "text/hex_digits.h"

namespace tarvil::detail {

// The role of a byte in the character column.
enum Role : unsigned { kStandsAlone = 0, kLead = 1, kTrail = 2 };

// A byte's two digits: one look-up and one 2-byte store instead of two divisions.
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
