#include "listing/row_pairs.h"

namespace tarvil {

namespace {

// The value of an upper-case hexadecimal digit, or -1.
constexpr int HexDigit(char c) noexcept {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::optional<RowBytes> ReadRowBytes(std::string_view row) noexcept {
    if (row.size() <= kFirstCharacter || row.size() > kLongestRow || row[0] != ' ') {
        return std::nullopt;
    }
    for (std::size_t i = kFirstOffsetDigit; i < kFirstOffsetDigit + kOffsetDigits; ++i) {
        if (HexDigit(row[i]) < 0) {
            return std::nullopt;
        }
    }
    RowBytes bytes;
    for (std::size_t i = kFirstOffsetDigit; i < kFirstOffsetDigit + kOffsetDigits; ++i) {
        bytes.offset = bytes.offset << 4 | static_cast<std::uint32_t>(HexDigit(row[i]));
    }
    std::size_t blank = kHexFieldStart;  // the next position that must be a space
    for (std::size_t c = 0; c < kRowBytes; ++c) {
        const std::size_t at = HexColumn(c);
        for (; blank < at; ++blank) {
            if (row[blank] != ' ') {
                return std::nullopt;
            }
        }
        blank = at + 2;
        const int high = HexDigit(row[at]);
        const int low = HexDigit(row[at + 1]);
        if (high >= 0 && low >= 0 && bytes.count == c) {
            bytes.bytes[c] = static_cast<std::uint8_t>(high << 4 | low);
            ++bytes.count;
        } else if (row[at] != ' ' || row[at + 1] != ' ') {
            return std::nullopt;  // a position after an empty one is empty as well
        }
    }
    for (; blank < kFirstCharacter; ++blank) {
        if (row[blank] != ' ') {
            return std::nullopt;
        }
    }
    // A tail row has one character per byte; a full row may lack its last one (a lead byte held
    // back for its trail) or carry the trail from the next row.
    const bool fits = bytes.count == kRowBytes ? row.size() + 1 >= kFullRowLength
                                               : row.size() == TailRowLength(bytes.count);
    if (bytes.count == 0 || !fits) {
        return std::nullopt;
    }
    return bytes;
}

RowCharacters::RowCharacters(std::string_view row, bool firstIsTrail,
                             const LeadByteSet& leads) noexcept
    : row_(row), leads_(&leads) {
    const std::optional<RowBytes> bytes = ReadRowBytes(row);
    if (!bytes) {
        return;
    }
    listing_ = true;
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

RowPairs PairRow(const RowBytes& bytes, std::size_t rowLength, bool firstIsTrail,
                 const LeadByteSet& leads) noexcept {
    if (bytes.count == 0) {
        return {};
    }
    std::uint32_t leadMask = 0;
    for (std::size_t c = 0; c < bytes.count; ++c) {
        leadMask |= (leads.Contains(bytes.bytes[c]) ? 1U : 0U) << c;
    }
    RowPairs paired;
    paired.pairs = PairBytes(leadMask, firstIsTrail);
    paired.opensPair = bytes.count == kRowBytes
                           ? rowLength == kLongestRow
                           : (paired.pairs.starts >> (bytes.count - 1) & 1U) != 0;
    return paired;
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
        return k > 0 && (pairCells_ >> (k - 1) & 1U) != 0 ? 0 : 1;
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
    return Start((cell < row_.size() ? cell : row_.size()) - 1);
}

}  // namespace tarvil
