#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "listing/code_page.h"
#include "listing/row_layout.h"

namespace tarvil {

// Which bytes of a row form double-byte pairs, by the formatter's rule: a lead byte that is not
// itself a trail begins a pair, and the byte after it is its trail, also where that byte is the
// first of the next row. Bit c stands for the row's byte c; bits past its last byte mean nothing.
struct BytePairs {
    std::uint32_t trails = 0;  // bytes that end a pair
    std::uint32_t starts = 0;  // lead bytes that begin one
};

// `leads` has bit c set when byte c (of at most 16) is in the lead set; `firstIsTrail` says that
// byte 0 ends a pair begun in the row before. The formatter and the listing view both pair bytes
// through this one function.
[[nodiscard]] constexpr BytePairs PairBytes(std::uint32_t leads, bool firstIsTrail) noexcept {
    // In a run of lead bytes the roles alternate, begin, end, begin, ...: one subtraction works
    // them out for all sixteen at once, its borrow running along each run.
    constexpr std::uint32_t kOdd = 0xAAAAU;
    const std::uint32_t carry = firstIsTrail ? 1U : 0U;
    const std::uint32_t potential = leads & ~carry & 0xFFFFU;
    const std::uint32_t code = ((((potential << 1) | kOdd) - potential) ^ kOdd) & 0xFFFFU;
    return {(code ^ (leads | carry)) & 0xFFFFU, code & leads};
}

// The bytes of a listing row, read back from its hex field, and the offset of the first, from
// its offset field.
struct RowBytes {
    std::uint8_t bytes[kRowBytes] = {};
    std::size_t count = 0;  // 1 to 16; below 16 only in a tail row
    // The offset field's value: the offset's low 32 bits (WholeRowOffset in the view has the rest).
    std::uint64_t offset = 0;
};

// The bytes of `row` when it is laid out as the formatter writes a row; nullopt for other text.
[[nodiscard]] std::optional<RowBytes> ReadRowBytes(std::string_view row) noexcept;

namespace detail {
// ReadRowBytes without the vector code that it uses for full rows where the processor has it.
[[nodiscard]] std::optional<RowBytes> ReadRowBytesPlain(std::string_view row) noexcept;
}  // namespace detail

// How the bytes of a listing row pair: the pairs of PairBytes, and whether the next row's first
// byte is the trail of this row's last (a full row says so by carrying the trail,
// CarriesNextTrail; a tail row by ending in a lead byte that begins a pair).
struct RowPairs {
    BytePairs pairs;
    bool opensPair = false;
};

// `bytes` read from a row of `rowLength` characters; `firstIsTrail` as for PairBytes.
[[nodiscard]] RowPairs PairRow(const RowBytes& bytes, std::size_t rowLength, bool firstIsTrail,
                               const LeadByteSet& leads) noexcept;

}  // namespace tarvil
