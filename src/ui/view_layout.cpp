/*
 * Turns pixels into rows and cells, and a cell into the range a double-click selects. The pixel
 * methods are integer arithmetic on a cell width and line height that the constructor keeps at 1
 * or more, so no division is by zero. The row functions read the listing's text with the lead-byte
 * set.
 */
#include "ui/view_layout.h"

namespace tarvil {

std::size_t ViewLayout::RowAt(int y, std::size_t firstRow) const noexcept {
    const int offset = y - margin_;
    // Division toward minus infinity, so a point just above the first row is the row before.
    const int rows =
        offset >= 0 ? offset / lineHeight_ : -((-offset + lineHeight_ - 1) / lineHeight_);
    // Signed, so that a place above the listing gives a negative row to clamp instead of wrapping
    // round: from firstRow 0, offset -1 gives row -1, hence 0. There is no upper limit; the layout
    // does not know the row count.
    const long long row = static_cast<long long>(firstRow) + rows;
    return row < 0 ? 0 : static_cast<std::size_t>(row);
}

std::size_t ViewLayout::BoundaryAt(int x, std::size_t rowLength) const noexcept {
    // Adding half a cell rounds to the nearer boundary: with 8-pixel cells, offset 19 gives 23 / 8
    // = 2 and offset 20 gives 24 / 8 = 3.
    const int offset = x - margin_ + cellWidth_ / 2;
    if (offset <= 0) {
        return 0;
    }
    return std::min(static_cast<std::size_t>(offset / cellWidth_), rowLength);
}

std::size_t ViewLayout::FullRows(int viewportHeight) const noexcept {
    const int rows = (viewportHeight - margin_) / lineHeight_;
    return rows < 1 ? 1 : static_cast<std::size_t>(rows);
}

std::size_t ViewLayout::TouchedRows(int viewportHeight) const noexcept {
    // Rounds up where FullRows rounds down: 96 pixels below the margin with 20-pixel lines touch 5
    // rows but hold 4.
    const int rows = (viewportHeight - margin_ + lineHeight_ - 1) / lineHeight_;
    return rows < 1 ? 1 : static_cast<std::size_t>(rows);
}

std::size_t ViewLayout::CellAt(int x) const noexcept {
    const int offset = x - margin_;
    return offset <= 0 ? 0 : static_cast<std::size_t>(offset / cellWidth_);
}

RowCharacters CharactersOfRow(const ListingText& text, std::size_t index,
                              const LeadByteSet& leads) {
    return RowCharacters(text.Row(index), RowStartsWithTrail(text, index, leads), leads);
}

bool RowStartsWithTrail(const ListingText& text, std::size_t index, const LeadByteSet& leads) {
    // Without lead bytes no pair can cross a row's end, so no row is read.
    if (leads.Empty()) {
        return false;
    }
    return StartsWithTrail(
        index, [&text](std::size_t i) { return text.Row(i); }, leads);
}

CellRange WordAt(const RowCharacters& characters, std::size_t cell) noexcept {
    if (cell >= characters.Size()) {
        return {characters.Size(), characters.Size()};
    }
    if (characters.IsListingRow() && cell < kFirstCharacter) {
        if (cell >= 1 && cell <= kOffsetDigits) {
            return {1, 1 + kOffsetDigits};
        }
        for (std::size_t c = 0; c < kRowBytes; ++c) {
            const std::size_t digits = HexColumn(c);
            if (cell == digits || cell == digits + 1) {
                // A tail row's empty positions are blanks, not digits.
                return c < characters.ByteCount() ? CellRange{digits, digits + 2}
                                                  : CellRange{cell, cell};
            }
        }
        return {cell, cell};
    }
    const std::size_t start = characters.Start(cell);
    return {start, characters.Next(start)};
}

}  // namespace tarvil
