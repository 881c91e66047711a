#include "view/listing_characters.h"

#include <algorithm>

#include "listing/row_layout.h"

namespace tarvil {

namespace {

void AppendUtf16(char32_t c, std::u16string& out) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

}  // namespace

RowCharacters CharactersOfRow(const ListingText& text, std::size_t index,
                              const LeadByteSet& leads) {
    return RowCharacters(text.Row(index), RowStartsWithTrail(text, index, leads), leads);
}

bool RowStartsWithTrail(const ListingText& text, std::size_t index, const LeadByteSet& leads) {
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
        if (cell >= kFirstOffsetDigit && cell < kFirstOffsetDigit + kOffsetDigits) {
            return {kFirstOffsetDigit, kFirstOffsetDigit + kOffsetDigits};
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

std::u16string DecodeText(const ListingText& text, const CodePageDecoder& decoder,
                          TextPosition from, TextPosition to) {
    std::u16string out;
    if (to.row > from.row) {
        // At most a longest row and its line feed each: reserving avoids regrowing a large copy
        // many times.
        out.reserve(std::min<std::size_t>((to.row - from.row + 1) * (kLongestRow + 1),
                                          std::size_t{1} << 31));
    }
    ForEachRowCharacters(
        text, decoder.LeadBytes(), from.row, to.row - from.row + 1,
        [&](std::size_t index, std::string_view row, const RowCharacters& characters) {
            const std::size_t begin = index == from.row ? std::min(from.cell, row.size()) : 0;
            const std::size_t end = index == to.row ? std::min(to.cell, row.size()) : row.size();
            DecodeRow(decoder, row, characters, begin, end,
                      [&out](char32_t c, std::size_t, int) { AppendUtf16(c, out); });
            if (index != to.row) {
                out.push_back(u'\n');
            }
        });
    return out;
}

}  // namespace tarvil
