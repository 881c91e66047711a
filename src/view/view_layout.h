#pragma once

#include <algorithm>
#include <cstddef>

#include "listing/row_layout.h"

namespace tarvil {

// The arithmetic of a listing view, free of any toolkit: rows <-> pixels, cells <-> pixels, and
// which rows the scroll position may show.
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
        return margin_ +
               static_cast<int>(cell >= kFirstOffsetDigit ? cell + gap_ : cell) * cellWidth_;
    }
    // Leaves room for `cells` more cells between a row's first cell and its offset's digits,
    // where the digits of offsets wider than a row's field are shown (ListingText::OffsetDigits).
    void SetOffsetGap(std::size_t cells) noexcept { gap_ = cells; }
    [[nodiscard]] std::size_t OffsetGap() const noexcept { return gap_; }
    [[nodiscard]] int YOfRow(std::size_t row, std::size_t firstRow) const noexcept {
        // Rows count past what an int holds in a file of 32 GiB or more; their distance does not.
        return margin_ + static_cast<int>(static_cast<long long>(row - firstRow)) * lineHeight_;
    }
    // The row under y (rows above the view count from firstRow backwards; never below 0).
    [[nodiscard]] std::size_t RowAt(int y, std::size_t firstRow) const noexcept;
    // The cell boundary nearest to x, clamped to 0 .. rowLength.
    [[nodiscard]] std::size_t BoundaryAt(int x, std::size_t rowLength) const noexcept;
    // The cell under x (cells left of the first count as cell 0).
    [[nodiscard]] std::size_t CellAt(int x) const noexcept;
    // Rows that fit wholly into a viewport of this height (at least 1).
    [[nodiscard]] std::size_t FullRows(int viewportHeight) const noexcept;

    // The last first row of a view of `rows` rows: the one that shows the last row at the bottom.
    [[nodiscard]] std::size_t LastFirstRow(std::size_t rows, int viewportHeight) const noexcept;
    // The first row to show so that `row` is wholly in sight: `firstRow` when it is already, else
    // the nearest one that brings it to the top or the bottom.
    [[nodiscard]] std::size_t FirstRowShowing(std::size_t row, std::size_t firstRow,
                                              int viewportHeight) const noexcept;

private:
    // The row's cell shown in screen cell `cell`.
    [[nodiscard]] std::size_t FromScreenCell(std::size_t cell) const noexcept;

    int cellWidth_;
    int lineHeight_;
    int margin_;
    std::size_t gap_ = 0;
};

}  // namespace tarvil
