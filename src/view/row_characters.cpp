#include "view/row_characters.h"

#include <algorithm>
#include <bit>

#include "listing/shown_text.h"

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
    TakeCodePageRow(*bytes, firstIsTrail, leads);
}

RowCharacters::RowCharacters(const CharacterSet& set, std::string_view row, std::string_view next,
                             std::size_t carryIn)
    : row_(row), set_(&set), leads_(&set.LeadBytes()) {
    const std::optional<RowBytes> bytes = ReadRowBytes(row);
    if (!bytes) {
        return;
    }
    listing_ = true;
    byteCount_ = bytes->count;
    if (set.IsCodePage()) {
        TakeCodePageRow(*bytes, carryIn != 0 && !set.LeadBytes().Empty(), set.LeadBytes());
        // The characters as the row's field holds them, paired as its hex field says.
        const LeadByteSet& leads = set.LeadBytes();
        const std::size_t cells = row.size() - kFirstCharacter;
        for (std::size_t k = 0; k < cells; ++k) {
            if (!StartsUnit(k)) {
                continue;
            }
            const std::size_t cell = kFirstCharacter + k;
            const std::uint8_t field[2] = {
                static_cast<std::uint8_t>(row[cell]),
                cell + 1 < row.size() ? static_cast<std::uint8_t>(row[cell + 1]) : std::uint8_t{0}};
            const int width = Width(cell);
            if (width == 2 && !leads.Contains(field[0])) {
                dots_ |= 1U << k;
                codes_[k] = U'.';
            } else if (width == 1 && leads.Contains(field[0])) {
                codes_[k] = CharacterSet::kReplacement;  // a lead byte alone
            } else {
                codes_[k] = set.Decode(field, static_cast<std::size_t>(width), true).codePoint;
            }
        }
        return;
    }
    RowCharacterList characters;
    std::size_t carryOut = 0;
    const std::size_t n = tarvil::CharactersOfRow(set, row, next, carryIn, characters, carryOut);
    carryIn_ = std::min(carryIn, bytes->count);
    if (carryIn_ > 0) {
        starts_ |= 1U;
        codes_[0] = U' ';
    }
    for (std::size_t i = 0; i < n; ++i) {
        starts_ |= 1U << characters[i].byte;
        codes_[characters[i].byte] = characters[i].codePoint;
    }
    carryOut_ = carryOut;
}

void RowCharacters::TakeCodePageRow(const RowBytes& bytes, bool firstIsTrail,
                                    const LeadByteSet& leads) {
    const RowPairs paired = PairRow(bytes, row_.size(), firstIsTrail, leads);
    const std::size_t cells = std::min(row_.size() - kFirstCharacter, kMaxCharacterCells);
    starts_ = cells >= 32 ? ~0U : (1U << cells) - 1;
    for (std::size_t c = 0; c < bytes.count; ++c) {
        // A pair covers two cells where its trail is written in this row: not for a lone lead
        // byte ending a tail row or the file, whose trail (if any) is the next row's blank.
        if ((paired.pairs.starts >> c & 1U) != 0 && kFirstCharacter + c + 1 < row_.size()) {
            starts_ &= ~(1U << (c + 1));
        }
    }
    opensPair_ = paired.opensPair;
    carryIn_ = firstIsTrail ? 1 : 0;
    carryOut_ = opensPair_ ? 1 : 0;
}

Character RowCharacters::PlainCharacter(std::size_t cell) const noexcept {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(row_.data()) + cell;
    if (set_ != nullptr) {
        return set_->Decode(bytes, row_.size() - cell, true);
    }
    // Boundaries only: a lead byte takes the next byte.
    return {static_cast<std::uint8_t>(leads_->Contains(*bytes) && cell + 1 < row_.size() ? 2 : 1),
            CharacterSet::kReplacement};
}

int RowCharacters::PlainWidth(std::size_t cell) const noexcept {
    return PlainCharacter(cell).length;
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
        if (!StartsUnit(k)) {
            return 0;
        }
        const std::uint32_t after = k + 1 < 32 ? starts_ >> (k + 1) : 0;
        if (after == 0) {
            return static_cast<int>(row_.size() - cell);
        }
        return std::countr_zero(after) + 1;
    }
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
    if (listing_) {
        if (cell < kFirstCharacter) {
            return cell;
        }
        const std::size_t k = cell - kFirstCharacter;
        const std::uint32_t upTo = starts_ & (k + 1 < 32 ? (2U << k) - 1 : ~0U);
        return upTo == 0 ? cell
                         : kFirstCharacter + static_cast<std::size_t>(31 - std::countl_zero(upTo));
    }
    std::size_t at = 0;
    while (true) {
        const auto width = static_cast<std::size_t>(PlainWidth(at));
        if (cell < at + width) {
            return at;
        }
        at += width;
    }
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
    return Start((cell < row_.size() ? cell : row_.size()) - 1);
}

}  // namespace tarvil
