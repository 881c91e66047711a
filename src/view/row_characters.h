#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "listing/code_page.h"
#include "listing/row_layout.h"
#include "listing/row_pairs.h"

namespace tarvil {

// The characters of one row of a listing view's text, one cell per byte of the text. A listing
// row's characters pair exactly as the formatter paired its bytes, which its hex field holds, so
// a lead byte written as "." (0xFD or 0xFE) still pairs with its trail. Other text (the column
// header) is read as plain text of the code page, a lead byte taking the next byte.
class RowCharacters {
public:
    // `firstIsTrail`: the row's first byte ends a pair begun in the row before (StartsWithTrail).
    RowCharacters(std::string_view row, bool firstIsTrail, const LeadByteSet& leads) noexcept;

    [[nodiscard]] std::size_t Size() const noexcept { return row_.size(); }
    [[nodiscard]] bool IsListingRow() const noexcept { return listing_; }
    // The bytes of a listing row (1 to 16); 0 for other text.
    [[nodiscard]] std::size_t ByteCount() const noexcept { return byteCount_; }
    // The cells of the character that begins at `cell`: 1 or 2; 0 for the second cell of a pair
    // and at or past the end of the row.
    [[nodiscard]] int Width(std::size_t cell) const noexcept;
    // The first cell of the character that covers `cell`; Size() for a cell past the end.
    [[nodiscard]] std::size_t Start(std::size_t cell) const noexcept;
    // The boundary after the character that covers `cell` (at most Size()).
    [[nodiscard]] std::size_t Next(std::size_t cell) const noexcept;
    // The boundary before `cell` (0 stays 0).
    [[nodiscard]] std::size_t Previous(std::size_t cell) const noexcept;
    // Whether the next row's first byte is the trail of a pair begun in this row.
    [[nodiscard]] bool OpensPair() const noexcept { return opensPair_; }
    // Whether this row's first byte is the trail of a pair begun in the row before (a listing
    // row only).
    [[nodiscard]] bool FirstIsTrail() const noexcept { return firstIsTrail_; }

    // Calls visit(cell, width) for each character whose first cell lies in [from, to), in order.
    template <class Visit>
    void ForEach(std::size_t from, std::size_t to, Visit&& visit) const;

private:
    [[nodiscard]] int PlainWidth(std::size_t cell) const noexcept;

    std::string_view row_;
    const LeadByteSet* leads_;
    bool listing_ = false;
    bool opensPair_ = false;
    bool firstIsTrail_ = false;
    std::size_t byteCount_ = 0;
    // In a listing row, bit k is set when cell kFirstCharacter + k begins a two-cell character.
    std::uint32_t pairCells_ = 0;
};

template <class Visit>
void RowCharacters::ForEach(std::size_t from, std::size_t to, Visit&& visit) const {
    to = to < row_.size() ? to : row_.size();
    std::size_t cell = from < to ? Start(from) : to;
    while (cell < to) {
        const int width = listing_ ? Width(cell) : PlainWidth(cell);
        if (cell >= from) {
            visit(cell, width);
        }
        cell += static_cast<std::size_t>(width);
    }
}

// Whether row `index` of a listing begins with the trail of a pair begun in the row before,
// worked out from the rows before it, never from its own characters (its blank and a lone space
// look the same). `rowAt(i)` gives the text of row i. A full row tells it by its length
// (CarriesNextTrail); a tail row, left by a short block, through its own pairs.
template <class RowAt>
[[nodiscard]] bool StartsWithTrail(std::size_t index, RowAt&& rowAt, const LeadByteSet& leads) {
    std::size_t first = index;
    while (first > 0) {
        const std::optional<RowBytes> before = ReadRowBytes(rowAt(first - 1));
        if (!before || before->count == kRowBytes) {
            break;
        }
        --first;
    }
    bool trail = first > 0 && RowCharacters(rowAt(first - 1), false, leads).OpensPair();
    for (std::size_t r = first; r < index; ++r) {
        trail = RowCharacters(rowAt(r), trail, leads).OpensPair();
    }
    return trail;
}

// Calls visit(codePoint, cell, cells) for each character of `characters` (a row of `row`'s text)
// whose first cell lies in [from, to). A pair is decoded from its two cells; a pair whose lead
// the listing shows as "." gives two dots, one per cell, since its trail alone is no character.
// A lead byte without its trail gives the replacement character.
template <class Visit>
void DecodeRow(const CodePageDecoder& decoder, std::string_view row,
               const RowCharacters& characters, std::size_t from, std::size_t to, Visit&& visit) {
    const LeadByteSet& leads = decoder.LeadBytes();
    characters.ForEach(from, to, [&](std::size_t cell, int width) {
        const auto b = static_cast<std::uint8_t>(row[cell]);
        if (width == 2) {
            if (leads.Contains(b)) {
                visit(decoder.Pair(b, static_cast<std::uint8_t>(row[cell + 1])), cell, 2);
            } else {
                visit(U'.', cell, 1);
                visit(U'.', cell + 1, 1);
            }
        } else if (leads.Contains(b)) {
            visit(CodePageDecoder::kReplacement, cell, 1);
        } else {
            visit(decoder.Single(b), cell, 1);
        }
    });
}

}  // namespace tarvil
