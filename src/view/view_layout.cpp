/*
 * Converts between pixels and rows or cells, and picks the first row to show when scrolling. Both
 * pixel-to-cell paths go through FromScreenCell, which undoes the gap that XOfCell adds.
 */
#include "view/view_layout.h"

namespace tarvil {

std::size_t ViewLayout::RowAt(int y, std::size_t firstRow) const noexcept {
    const int offset = y - margin_;
    // Division toward minus infinity, so a point just above the first row is the row before.
    const int rows =
        offset >= 0 ? offset / lineHeight_ : -((-offset + lineHeight_ - 1) / lineHeight_);
    const long long row = static_cast<long long>(firstRow) + rows;
    return row < 0 ? 0 : static_cast<std::size_t>(row);
}

std::size_t ViewLayout::BoundaryAt(int x, std::size_t rowLength) const noexcept {
    // Half a cell is added to round to the nearest boundary: with cells 8 wide and margin 4, x =
    // 15 gives 1 and x = 16 gives 2.
    const int offset = x - margin_ + cellWidth_ / 2;
    if (offset <= 0) {
        return 0;
    }
    return std::min(FromScreenCell(static_cast<std::size_t>(offset / cellWidth_)), rowLength);
}

std::size_t ViewLayout::FromScreenCell(std::size_t cell) const noexcept {
    // The gap's cells show the offset's high digits, which stand with its first low digit.
    if (cell <= kFirstOffsetDigit) {
        return cell;
    }
    // With a gap of 2, the first digit's screen cell and the two after it all give
    // kFirstOffsetDigit; the next gives one more.
    return cell > gap_ + kFirstOffsetDigit ? cell - gap_ : kFirstOffsetDigit;
}

std::size_t ViewLayout::FullRows(int viewportHeight) const noexcept {
    const int rows = (viewportHeight - margin_) / lineHeight_;
    return rows < 1 ? 1 : static_cast<std::size_t>(rows);
}

std::size_t ViewLayout::CellAt(int x) const noexcept {
    const int offset = x - margin_;
    return offset <= 0 ? 0 : FromScreenCell(static_cast<std::size_t>(offset / cellWidth_));
}

std::size_t ViewLayout::LastFirstRow(std::size_t rows, int viewportHeight) const noexcept {
    const std::size_t page = FullRows(viewportHeight);
    return rows > page ? rows - page : 0;
}

std::size_t ViewLayout::FirstRowShowing(std::size_t row, std::size_t firstRow,
                                        int viewportHeight) const noexcept {
    const std::size_t page = FullRows(viewportHeight);
    if (row < firstRow) {
        return row;
    }
    // With 5 rows from row 10, row 15 gives 11. Here row is at least page, so the subtraction
    // cannot wrap.
    if (row >= firstRow + page) {
        return row - page + 1;
    }
    return firstRow;
}

}  // namespace tarvil
