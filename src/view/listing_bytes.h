#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "listing/code_page.h"
#include "listing/row_pairs.h"
#include "view/listing_characters.h"
#include "view/listing_text.h"

namespace tarvil {

// The offset of a listed byte in its file. Rows carry 32-bit offsets; the arithmetic on them is
// done in 64 bits so that an end one past the last byte never overflows.
using ByteOffset = std::uint64_t;

// The listed bytes [first, end), by their offsets.
struct ByteRange {
    ByteOffset first = 0;
    ByteOffset end = 0;

    [[nodiscard]] bool Empty() const noexcept { return end <= first; }
    [[nodiscard]] ByteOffset Length() const noexcept { return Empty() ? 0 : end - first; }
    friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

// A listing row of a view's text with the bytes its hex field shows.
// The whole offset of row `index` of a listing whose offset field holds `low`, the offset's low
// 32 bits: past 4 GiB the rows are a file's rows from its start (ListingText::OffsetDigits), row
// i at offset 16 i, which gives the bits above.
[[nodiscard]] constexpr ByteOffset WholeRowOffset(std::size_t index, ByteOffset low) noexcept {
    const ByteOffset at = ByteOffset{index} * kRowBytes;
    if (at <= 0xFFFFFFFFU) {
        return low;
    }
    return ((at - low + (ByteOffset{1} << 31)) >> 32 << 32) + low;
}
// `bytes`, read from row `index`, with its whole offset.
[[nodiscard]] constexpr RowBytes WithWholeOffset(RowBytes bytes, std::size_t index) noexcept {
    bytes.offset = WholeRowOffset(index, bytes.offset);
    return bytes;
}

struct ListedRow {
    std::size_t index = 0;
    RowBytes bytes;

    [[nodiscard]] ByteOffset Offset() const noexcept { return bytes.offset; }
    [[nodiscard]] ByteOffset End() const noexcept { return bytes.offset + bytes.count; }
};

// The bytes of row `index` of `text`; nullopt for a row that is no listing row.
[[nodiscard]] std::optional<ListedRow> ListedRowAt(const ListingText& text, std::size_t index);

// The offset just past the last listed byte: the size of the listed file; 0 without listing rows.
[[nodiscard]] ByteOffset ListingEnd(const ListingText& text);

// The listing row that shows the byte at `offset`, found from the rows' offset fields (which
// grow from row to row) by bisection, so in a few dozen row lookups whatever the listing's size;
// nullopt for an offset at or past ListingEnd.
[[nodiscard]] std::optional<ListedRow> RowOfOffset(const ListingText& text, ByteOffset offset);

// Where a position of the text stands among the bytes, in both fields of a listing row. In the
// hex field a byte's place is its two digits and the blank before them; in the character field,
// its character's cells, the trail from the next row at the end of a full row included; the
// offset field comes before the row's first byte, and the two blanks before the characters after
// its last. Positions in other rows stand at no byte.
//
// The offset of the byte that a position stands before or inside: what a caret there points at.
[[nodiscard]] std::optional<ByteOffset> OffsetAtPosition(const ListingText& text,
                                                         TextPosition position);
// The bytes between two positions (from <= to): those whose cells the text between them touches.
[[nodiscard]] ByteRange BytesBetween(const ListingText& text, TextPosition from, TextPosition to);

// The cells that show the bytes of `range` in a listing row: the digits in the hex field (with
// the blanks between them) and the characters in the character field. Empty ranges where the
// row shows none of them. `trailShownAbove`: the row's first byte is the trail that the row
// before shows at its end (that row CarriesNextTrail), so its blank here is left out.
struct RowByteCells {
    CellRange hex;
    CellRange characters;
};
[[nodiscard]] RowByteCells CellsOfBytes(const RowBytes& bytes, std::size_t rowLength,
                                        ByteRange range, bool trailShownAbove) noexcept;

// The positions that select the byte at `offset` (a listing row's, as RowOfOffset finds it): its
// two digits, the caret before them.
struct BytePositions {
    TextPosition anchor;
    TextPosition caret;
};
[[nodiscard]] BytePositions DigitsOfByte(const ListedRow& row, ByteOffset offset) noexcept;

// The characters that show the bytes of `range`, decoded as the view draws them, the rows'
// character fields one after the other with no line break between: the text of a match.
[[nodiscard]] std::u16string DecodeBytes(const ListingText& text, const CodePageDecoder& decoder,
                                         ByteRange range);

// The bytes of `range` as hexadecimal pairs separated by spaces ("48 65 6C"), read from the rows.
[[nodiscard]] std::string HexOfBytes(const ListingText& text, ByteRange range);

// The status line's text: the caret's offset in hexadecimal and decimal and, when bytes are
// selected, the first and last selected offset and how many bytes. Empty when the caret stands
// at no byte (an empty view).
[[nodiscard]] std::string StatusText(std::optional<ByteOffset> caret, ByteRange selected);

// An offset as the status line and Copy Offset write it: "0x" and eight upper-case digits.
[[nodiscard]] std::string HexOffset(ByteOffset offset);

}  // namespace tarvil
