/*
 * Works out which cells of a row form one character. The constructor settles a listing row's pairs
 * once, as a bit mask; other text is walked from its first cell at each Width call. Start, Next
 * and Previous rest on Width, whose 0 marks a pair's second cell. Row text and lead byte set must
 * outlive the object.
 */
#include "view/row_characters.h"

namespace tarvil {

RowCharacters::RowCharacters(std::string_view row, bool firstIsTrail,
                             const LeadByteSet& leads) noexcept
    : row_(row), leads_(&leads) {
    const std::optional<RowBytes> bytes = ReadRowBytes(row);
    if (!bytes) {
        return;
    }
    listing_ = true;
    firstIsTrail_ = firstIsTrail;
    byteCount_ = bytes->count;
    const RowPairs paired = PairRow(*bytes, row.size(), firstIsTrail, leads);
    for (std::size_t c = 0; c < bytes->count; ++c) {
        // A pair covers two cells where its trail is written in this row: not for a lone lead
        // byte ending a tail row or the file, whose trail (if any) is the next row's blank.
        if ((paired.pairs.starts >> c & 1U) != 0 && kFirstCharacter + c + 1 < row.size()) {
            pairCells_ |= 1U << c;
        }
    }
    opensPair_ = paired.opensPair;
}

int RowCharacters::PlainWidth(std::size_t cell) const noexcept {
    return leads_->Contains(static_cast<std::uint8_t>(row_[cell])) && cell + 1 < row_.size() ? 2
                                                                                             : 1;
}

int RowCharacters::Width(std::size_t cell) const noexcept {
    if (cell >= row_.size()) {
        return 0;
    }
    if (listing_) {
        if (cell < kFirstCharacter) {
            return 1;
        }
        const std::size_t k = cell - kFirstCharacter;
        if ((pairCells_ >> k & 1U) != 0) {
            return 2;
        }
        // With only bit 3 set, k = 3 gives 2, k = 4 gives 0 and k = 5 gives 1.
        return k > 0 && (pairCells_ >> (k - 1) & 1U) != 0 ? 0 : 1;
    }
    // A trail byte can have a lead byte's value, so only a walk from the start tells them apart.
    std::size_t at = 0;
    while (true) {
        const int width = PlainWidth(at);
        if (cell < at + static_cast<std::size_t>(width)) {
            return cell == at ? width : 0;
        }
        at += static_cast<std::size_t>(width);
    }
}

std::size_t RowCharacters::Start(std::size_t cell) const noexcept {
    if (cell >= row_.size()) {
        return row_.size();
    }
    // Past-the-end cells are gone by now, so 0 can only mean a second cell, never cell 0.
    return Width(cell) == 0 ? cell - 1 : cell;
}

std::size_t RowCharacters::Next(std::size_t cell) const noexcept {
    if (cell >= row_.size()) {
        return row_.size();
    }
    const std::size_t start = Start(cell);
    return start + static_cast<std::size_t>(Width(start));
}

std::size_t RowCharacters::Previous(std::size_t cell) const noexcept {
    if (cell == 0) {
        return 0;
    }
    // In an empty row the subtraction wraps, and Start turns the huge cell into 0.
    return Start((cell < row_.size() ? cell : row_.size()) - 1);
}

}  // namespace tarvil
