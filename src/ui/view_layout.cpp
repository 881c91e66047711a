#include "ui/view_layout.h"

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
    const int rows = (viewportHeight - margin_ + lineHeight_ - 1) / lineHeight_;
    return rows < 1 ? 1 : static_cast<std::size_t>(rows);
}

std::size_t ViewLayout::CharacterStart(std::string_view row, std::size_t cell,
                                       const LeadByteSet& leads) noexcept {
    std::size_t at = 0;
    while (at < row.size()) {
        const std::size_t next = NextBoundary(row, at, leads);
        if (cell < next) {
            return at;
        }
        at = next;
    }
    return std::min(cell, row.size());
}

std::size_t ViewLayout::NextBoundary(std::string_view row, std::size_t cell,
                                     const LeadByteSet& leads) noexcept {
    if (cell >= row.size()) {
        return row.size();
    }
    const bool pair = leads.Contains(static_cast<std::uint8_t>(row[cell])) && cell + 1 < row.size();
    return cell + (pair ? 2 : 1);
}

std::size_t ViewLayout::PreviousBoundary(std::string_view row, std::size_t cell,
                                         const LeadByteSet& leads) noexcept {
    if (cell == 0) {
        return 0;
    }
    return CharacterStart(row, std::min(cell, row.size()) - 1, leads);
}

}  // namespace tarvil
