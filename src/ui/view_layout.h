#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "listing/code_page.h"
#include "listing/row_pairs.h"
#include "ui/listing_text.h"

namespace tarvil {

// A place in a listing view: a row and a cell, one cell per byte of the row's text. A caret or
// selection end stands before the cell it names; cell == row length is the end of the row.
struct TextPosition {
    std::size_t row = 0;
    std::size_t cell = 0;

    friend bool operator==(const TextPosition&, const TextPosition&) = default;
    friend bool operator<(const TextPosition& a, const TextPosition& b) {
        return a.row != b.row ? a.row < b.row : a.cell < b.cell;
    }
};

// The arithmetic of a listing view, free of any toolkit: rows <-> pixels and cells <-> pixels.
class ViewLayout {
public:
    ViewLayout(int cellWidth, int lineHeight, int margin)
        : cellWidth_(std::max(cellWidth, 1)),
          lineHeight_(std::max(lineHeight, 1)),
          margin_(margin) {}

    [[nodiscard]] int CellWidth() const noexcept { return cellWidth_; }
    [[nodiscard]] int LineHeight() const noexcept { return lineHeight_; }
    [[nodiscard]] int Margin() const noexcept { return margin_; }

    [[nodiscard]] int XOfCell(std::size_t cell) const noexcept {
        return margin_ + static_cast<int>(cell) * cellWidth_;
    }
    [[nodiscard]] int YOfRow(std::size_t row, std::size_t firstRow) const noexcept {
        return margin_ + (static_cast<int>(row) - static_cast<int>(firstRow)) * lineHeight_;
    }
    // The row under y (rows above the view count from firstRow backwards; never below 0).
    [[nodiscard]] std::size_t RowAt(int y, std::size_t firstRow) const noexcept;
    // The cell boundary nearest to x, clamped to 0 .. rowLength.
    [[nodiscard]] std::size_t BoundaryAt(int x, std::size_t rowLength) const noexcept;
    // The cell under x (cells left of the first count as cell 0).
    [[nodiscard]] std::size_t CellAt(int x) const noexcept;
    // Rows that fit wholly into a viewport of this height (at least 1).
    [[nodiscard]] std::size_t FullRows(int viewportHeight) const noexcept;
    // Rows that touch a viewport of this height, the last one possibly cut.
    [[nodiscard]] std::size_t TouchedRows(int viewportHeight) const noexcept;

private:
    int cellWidth_;
    int lineHeight_;
    int margin_;
};

// The characters of row `index` of `text` (a double-byte character covers two cells), paired as
// the formatter paired the row's bytes; the row's text must outlive the result.
[[nodiscard]] RowCharacters CharactersOfRow(const ListingText& text, std::size_t index,
                                            const LeadByteSet& leads);
// Whether row `index` of `text` begins with the trail of a pair begun in the row before.
[[nodiscard]] bool RowStartsWithTrail(const ListingText& text, std::size_t index,
                                      const LeadByteSet& leads);

// What a double-click on a cell selects: the two digits of the byte under it in the hex field,
// the offset's eight digits, or the character under it; an empty range on a blank between them.
struct CellRange {
    std::size_t begin = 0;
    std::size_t end = 0;
};
[[nodiscard]] CellRange WordAt(const RowCharacters& characters, std::size_t cell) noexcept;

}  // namespace tarvil
