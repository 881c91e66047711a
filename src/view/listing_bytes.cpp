#include "view/listing_bytes.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "listing/row_layout.h"
#include "text/hex_digits.h"
#include "text/unicode.h"

namespace tarvil {

namespace {

// The index in its row of the first byte at or after `cell`: a byte's place in the hex field
// ends after its second digit, so a cell inside or before the digits stands at that byte.
std::size_t FirstByteIndex(std::size_t cell, std::size_t count) noexcept {
    if (cell >= kFirstCharacter) {
        return cell - kFirstCharacter;
    }
    if (cell >= kCharacterFieldStart) {
        return count;
    }
    std::size_t c = 0;
    while (c < count && HexColumn(c) + 2 <= cell) {
        ++c;
    }
    return c;
}

// The index just past the last byte whose cells begin before `cell`.
std::size_t EndByteIndex(std::size_t cell, std::size_t count) noexcept {
    if (cell >= kFirstCharacter) {
        return cell - kFirstCharacter;
    }
    std::size_t c = 0;
    while (c < count && HexColumn(c) < cell) {
        ++c;
    }
    return c;
}

// Calls visit(row, characters, trailShownAbove) for the listing rows from the one that holds
// `range.first` on, until one returns false or the rows pass the range's end. trailShownAbove:
// the row's first byte is the trail that the row before shows at its end.
template <class Visit>
void ForEachRowOfBytes(const ListingText& text, const LeadByteSet& leads, ByteRange range,
                       Visit&& visit) {
    if (range.Empty()) {
        return;
    }
    const std::optional<ListedRow> first = RowOfOffset(text, range.first);
    if (!first) {
        return;
    }
    std::size_t index = first->index;
    bool going = true;
    bool previousCarries = index > 0 && CarriesNextTrail(text.Row(index - 1).size());
    while (going && index < text.RowCount()) {
        // Rows in batches, so a large range costs one look back per batch.
        const std::size_t batch = static_cast<std::size_t>(
            std::min<ByteOffset>((range.end - range.first) / kRowBytes + 2, 4096));
        ForEachRowCharacters(
            text, leads, index, batch,
            [&](std::size_t at, std::string_view row, const RowCharacters& characters) {
                if (going) {
                    if (std::optional<RowBytes> bytes = ReadRowBytes(row)) {
                        bytes = WithWholeOffset(*bytes, at);
                        if (bytes->offset >= range.end) {
                            going = false;
                        } else {
                            going = visit(row, *bytes, characters, previousCarries);
                        }
                    }
                    previousCarries = CarriesNextTrail(row.size());
                }
                ++index;
            });
    }
}

}  // namespace

std::optional<ListedRow> ListedRowAt(const ListingText& text, std::size_t index) {
    if (index >= text.RowCount()) {
        return std::nullopt;
    }
    std::optional<RowBytes> bytes = ReadRowBytes(text.Row(index));
    if (!bytes) {
        return std::nullopt;
    }
    return ListedRow{index, WithWholeOffset(*bytes, index)};
}

ByteOffset ListingEnd(const ListingText& text) {
    for (std::size_t i = text.RowCount(); i > 0; --i) {
        if (std::optional<ListedRow> row = ListedRowAt(text, i - 1)) {
            return row->End();
        }
    }
    return 0;
}

std::optional<ListedRow> RowOfOffset(const ListingText& text, ByteOffset offset) {
    // The answer is the last listing row whose offset is at most `offset`; it lies in [lo, hi).
    std::size_t lo = 0;
    std::size_t hi = text.RowCount();
    std::optional<ListedRow> best;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        // A listing has no other rows; other text is passed over.
        std::size_t probe = mid;
        std::optional<ListedRow> row = ListedRowAt(text, probe);
        while (!row && probe + 1 < hi) {
            row = ListedRowAt(text, ++probe);
        }
        if (row && row->Offset() <= offset) {
            best = row;
            lo = probe + 1;
        } else {
            hi = mid;
        }
    }
    if (best && offset < best->End()) {
        return best;
    }
    return std::nullopt;
}

std::optional<ByteOffset> OffsetAtPosition(const ListingText& text, TextPosition position) {
    const std::optional<ListedRow> row = ListedRowAt(text, position.row);
    if (!row) {
        return std::nullopt;
    }
    return row->Offset() + FirstByteIndex(position.cell, row->bytes.count);
}

ByteRange BytesBetween(const ListingText& text, TextPosition from, TextPosition to) {
    const std::optional<ListedRow> first = ListedRowAt(text, from.row);
    const std::optional<ListedRow> last = ListedRowAt(text, to.row);
    if (!first || !last) {
        return {};
    }
    ByteRange range{first->Offset() + FirstByteIndex(from.cell, first->bytes.count),
                    last->Offset() + EndByteIndex(to.cell, last->bytes.count)};
    // The rows before the last are taken to their ends, the trail a full row shows at its end
    // (the last row's first byte) included.
    if (to.row > from.row && CarriesNextTrail(text.Row(to.row - 1).size())) {
        range.end = std::max(range.end, last->Offset() + 1);
    }
    if (range.Empty()) {
        return {};
    }
    return range;
}

RowByteCells CellsOfBytes(const RowBytes& bytes, std::size_t rowLength, ByteRange range,
                          bool trailShownAbove) noexcept {
    RowByteCells cells;
    const ByteOffset offset = bytes.offset;
    const ByteOffset end = offset + bytes.count;
    const auto b0 = static_cast<std::size_t>(std::clamp(range.first, offset, end) - offset);
    const auto b1 = static_cast<std::size_t>(std::clamp(range.end, offset, end) - offset);
    if (b0 < b1) {
        cells.hex = {HexColumn(b0), HexColumn(b1 - 1) + 2};
        // The row's first byte may be the trail the row above shows: its blank here is not it.
        const std::size_t from = b0 == 0 && trailShownAbove ? 1 : b0;
        cells.characters = {std::min(kFirstCharacter + from, rowLength),
                            std::min(kFirstCharacter + b1, rowLength)};
    }
    // The trail at the end of a full row is the next row's first byte.
    if (CarriesNextTrail(rowLength) && range.first <= end && end < range.end) {
        if (cells.characters.end <= cells.characters.begin) {
            cells.characters.begin = rowLength - 1;
        }
        cells.characters.end = rowLength;
    }
    return cells;
}

BytePositions DigitsOfByte(const ListedRow& row, ByteOffset offset) noexcept {
    const auto c =
        static_cast<std::size_t>(std::clamp(offset, row.Offset(), row.End() - 1) - row.Offset());
    return {{row.index, HexColumn(c) + 2}, {row.index, HexColumn(c)}};
}

std::u16string DecodeBytes(const ListingText& text, const CodePageDecoder& decoder,
                           ByteRange range) {
    std::u16string out;
    ForEachRowOfBytes(text, decoder.LeadBytes(), range,
                      [&](std::string_view row, const RowBytes& bytes,
                          const RowCharacters& characters, bool trailShownAbove) {
                          const CellRange cells =
                              CellsOfBytes(bytes, row.size(), range, trailShownAbove).characters;
                          DecodeRow(decoder, row, characters, cells.begin, cells.end,
                                    [&out](char32_t c, std::size_t, int) { AppendUtf16(c, out); });
                          return true;
                      });
    return out;
}

std::string HexOfBytes(const ListingText& text, ByteRange range) {
    std::string out;
    out.reserve(static_cast<std::size_t>(std::min<ByteOffset>(range.Length(), 1 << 20) * 3));
    ForEachRowOfBytes(text, LeadByteSet{}, range,
                      [&](std::string_view, const RowBytes& bytes, const RowCharacters&, bool) {
                          for (std::size_t c = 0; c < bytes.count; ++c) {
                              const ByteOffset at = bytes.offset + c;
                              if (at >= range.first && at < range.end) {
                                  if (!out.empty()) {
                                      out.push_back(' ');
                                  }
                                  out.push_back(HexDigit(unsigned{bytes.bytes[c]} >> 4));
                                  out.push_back(HexDigit(bytes.bytes[c]));
                              }
                          }
                          return true;
                      });
    return out;
}

std::string HexOffset(ByteOffset offset) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%08" PRIX64, static_cast<std::uint64_t>(offset));
    return text;
}

std::string StatusText(std::optional<ByteOffset> caret, ByteRange selected) {
    if (!caret) {
        return {};
    }
    std::string text = "Offset: " + HexOffset(*caret) + " (" + std::to_string(*caret) + ")";
    if (!selected.Empty()) {
        const ByteOffset length = selected.Length();
        text += "    Selection: " + HexOffset(selected.first) + " - " +
                HexOffset(selected.end - 1) + " (" + std::to_string(length) +
                (length == 1 ? " byte)" : " bytes)");
    }
    return text;
}

}  // namespace tarvil
