#include "view/listing_characters.h"

#include <algorithm>

#include "listing/row_layout.h"
#include "text/unicode.h"

namespace tarvil {

RowCharacters CharactersOfRow(const ListingText& text, std::size_t index,
                              const LeadByteSet& leads) {
    // The rows before first: a row read stays valid only until the text's next read.
    const bool trail = RowStartsWithTrail(text, index, leads);
    return RowCharacters(text.Row(index), trail, leads);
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
    // A row at a time into a buffer (two units a byte at most, and the line feed), appended
    // whole; a longer row, which is no listing row, character by character.
    char16_t buffer[2 * kLongestRow + 1];
    char16_t* next = buffer;
    auto put = [&](char32_t c) {
        if (next + 2 > std::end(buffer)) {
            out.append(buffer, next);
            next = buffer;
        }
        next = PutUtf16(c, next);
    };
    auto endRow = [&](std::size_t index) {
        if (index != to.row) {
            put(u'\n');
        }
        out.append(buffer, next);
        next = buffer;
    };
    auto cells = [&](std::size_t index, std::string_view row) {
        return CellRange{index == from.row ? std::min(from.cell, row.size()) : 0,
                         index == to.row ? std::min(to.cell, row.size()) : row.size()};
    };
    // The digits of offsets wider than the rows' fields go before their first digit.
    const std::size_t digits = text.OffsetDigits();
    auto putHighDigits = [&](std::size_t index, std::size_t cell) {
        if (digits > kOffsetDigits && cell == kFirstOffsetDigit) {
            for (const char c : HighOffsetDigits(std::uint64_t{index} * kRowBytes, digits)) {
                put(static_cast<unsigned char>(c));
            }
        }
    };
    const std::size_t rows = to.row - from.row + 1;
    if (decoder.LeadBytes().Empty()) {
        // A single-byte code page pairs nothing: every cell is its byte's character.
        std::size_t index = from.row;
        text.ForEachRow(from.row, rows, [&](std::string_view row) {
            const CellRange range = cells(index, row);
            for (std::size_t cell = range.begin; cell < range.end; ++cell) {
                putHighDigits(index, cell);
                put(decoder.Single(static_cast<std::uint8_t>(row[cell])));
            }
            endRow(index++);
        });
        return out;
    }
    ForEachRowCharacters(
        text, decoder.LeadBytes(), from.row, rows,
        [&](std::size_t index, std::string_view row, const RowCharacters& characters) {
            CellRange range = cells(index, row);
            if (characters.IsListingRow()) {
                // The offset and the hex field are spaces and hexadecimal digits, the same
                // characters in every code page.
                for (; range.begin < range.end && range.begin < kFirstCharacter; ++range.begin) {
                    putHighDigits(index, range.begin);
                    put(static_cast<unsigned char>(row[range.begin]));
                }
            }
            DecodeRow(decoder, row, characters, range.begin, range.end,
                      [&put](char32_t c, std::size_t, int) { put(c); });
            endRow(index);
        });
    return out;
}

}  // namespace tarvil
