/*
 * Presents a listing as one text of limited length: rows from firstRow_ on, up to about window_
 * units. Offsets count from that start, with one UTF-16 unit for each byte of a row and of its
 * line end, so an offset is a byte position less Start(). Follow moves this window along with a
 * row; offsets taken before a move mean other places after it. The other methods convert between
 * offsets and document positions, cut out text, and find the unit around, before or after an
 * offset.
 */
#include "view/accessible_text.h"

#include <algorithm>
#include <string_view>

#include "listing/shown_text.h"
#include "view/listing_characters.h"
#include "view/row_characters.h"

namespace tarvil {

namespace {

// The UTF-16 units of one row's cells and line end, each cell one unit: what Text and the units
// are cut from.
void AppendRowUnits(bool codePage, std::string_view row, const RowCharacters& characters,
                    std::size_t lineEnd, std::u16string& out) {
    // The row is laid down as blanks first and characters are written over them, so it keeps one
    // unit per cell even where nothing is written.
    const std::size_t first = out.size();
    out.append(row.size(), u' ');
    characters.ForEachCharacter(
        0, row.size(), [&](char32_t c, std::size_t cell, std::size_t cells) {
            c = ShownCodePoint(c);
            char16_t* at = out.data() + first + cell;
            // A character covers a cell for each of its bytes: the second cell of a code page's
            // pair, or of another set's wide glyph, is kSecondCell; the rest stay blanks.
            const bool wide = cells >= 2 && (codePage || CharacterSet::GlyphCells(c) == 2);
            // Beyond 0xFFFF a character needs two units, and so two cells: U+1F600 becomes 0xD83D
            // 0xDE00. In a single cell the replacement character stands for it, since a second
            // unit would shift every later offset.
            if (c > 0xFFFF) {
                if (cells >= 2) {
                    at[0] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
                    at[1] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
                    return;
                }
                c = CodePageDecoder::kReplacement;
            }
            at[0] = Printable(c) ? static_cast<char16_t>(c) : u' ';
            if (wide) {
                at[1] = AccessibleText::kSecondCell;
            }
        });
    // Keeps the line end's length in units: 1 gives "\n", 2 gives "\r\n", 3 gives "\r\r\n", and 0,
    // a row without a line end, adds nothing.
    if (lineEnd >= 2) {
        out.append(lineEnd - 1, u'\r');
    }
    if (lineEnd >= 1) {
        out.push_back(u'\n');
    }
}

}  // namespace

std::size_t AccessibleText::Start() const {
    return document_.Text().RowStart(firstRow_);
}

// A binary search, which relies on row starts ascending; a place past the end gives the last row.
std::size_t AccessibleText::RowAt(std::size_t at) const {
    const ListingText& text = document_.Text();
    if (text.RowCount() == 0) {
        return 0;
    }
    // The last row that starts at or before `at`.
    std::size_t low = 0;
    std::size_t high = text.RowCount() - 1;
    while (low < high) {
        // Rounded up, or the loop would never end: with low 4 and high 5, rounding down would try
        // row 4 and leave low at 4 again.
        const std::size_t middle = low + (high - low + 1) / 2;
        if (text.RowStart(middle) <= at) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return low;
}

std::size_t AccessibleText::Length() const {
    const std::size_t total = document_.Text().ByteSize();
    const std::size_t start = Start();
    if (total - start <= window_) {
        return total - start;
    }
    // Whole rows only: the one that the window's end falls in is left out.
    const std::size_t row = RowAt(start + window_);
    // With rows of 30 units and a window of 100, the end falls in the fourth row and the length is
    // 90. When the first row alone is longer than the window, it is cut at window_ instead, so the
    // text does not become empty.
    return row > firstRow_ ? document_.Text().RowStart(row) - start : window_;
}

// Returns whether the window moved.
bool AccessibleText::Follow(std::size_t row) {
    const ListingText& text = document_.Text();
    const std::size_t total = text.ByteSize();
    if (total <= window_ || text.RowCount() == 0) {
        const bool moved = firstRow_ != 0;
        firstRow_ = 0;
        return moved;
    }
    const std::size_t start = Start();
    const std::size_t at = text.RowStart(std::min(row, text.RowCount() - 1));
    // A margin that keeps the window still for small moves: with window_ 1000 it stays while the
    // row starts 250 to 749 units in. At the document's start or end the margin on that side is
    // waived, as the window can go no further.
    const std::size_t quarter = window_ / 4;
    const bool clearOfStart = at >= start && (at - start >= quarter || firstRow_ == 0);
    const bool clearOfEnd =
        at >= start && (at - start < window_ - quarter || start + window_ >= total);
    if (clearOfStart && clearOfEnd) {
        return false;
    }
    // Puts the row near the middle, but no later than the last full window; total exceeds window_
    // here, so the subtraction cannot wrap.
    const std::size_t target = std::min(at > window_ / 2 ? at - window_ / 2 : 0, total - window_);
    std::size_t first = RowAt(target);
    // Takes the next row, so that a window aimed at the document's end starts late enough to reach
    // it. The target never lies beyond `at`, so this does not step past the row being followed.
    if (text.RowStart(first) < target) {
        ++first;
    }
    const bool moved = first != firstRow_;
    firstRow_ = first;
    return moved;
}

std::size_t AccessibleText::OffsetOf(TextPosition position) const {
    const ListingText& text = document_.Text();
    if (text.RowCount() == 0) {
        return 0;
    }
    const std::size_t at =
        text.RowStart(std::min(position.row, text.RowCount() - 1)) + position.cell;
    const std::size_t start = Start();
    // A place outside the window moves to its nearer end: 0 above it, Length() below it.
    return at < start ? 0 : std::min(at - start, Length());
}

TextPosition AccessibleText::PositionOf(std::size_t offset) const {
    const ListingText& text = document_.Text();
    if (text.RowCount() == 0) {
        return {};
    }
    const std::size_t at = Start() + std::min(offset, Length());
    const std::size_t row = RowAt(at);
    // An offset within the line end, such as the "\n" of "\r\n", becomes the end of the row's
    // text.
    return {row, std::min(at - text.RowStart(row), text.Row(row).size())};
}

std::size_t AccessibleText::CaretOffset() const {
    return OffsetOf(document_.Caret());
}

std::optional<OffsetRange> AccessibleText::Selection() const {
    if (!document_.HasSelection()) {
        return std::nullopt;
    }
    const std::size_t anchor = OffsetOf(document_.Anchor());
    const std::size_t caret = OffsetOf(document_.Caret());
    // Also the case when both ends lie outside the window on the same side: they clamp to one
    // offset, and nothing selected is visible here.
    if (anchor == caret) {
        return std::nullopt;
    }
    return OffsetRange{std::min(anchor, caret), std::max(anchor, caret)};
}

std::u16string AccessibleText::Text(OffsetRange range) const {
    const std::size_t length = Length();
    const std::size_t from = std::min(range.begin, length);
    // A longer range is cut to kLongestText without notice, so a caller may get less than it asked
    // for.
    const std::size_t to = std::min({range.end, length, from + kLongestText});
    if (from >= to) {
        return {};
    }
    const ListingText& text = document_.Text();
    const std::size_t start = Start();
    const std::size_t first = RowAt(start + from);
    // The last unit wanted, not the end: with 30-unit rows, the range 0 to 30 reads one row, not
    // two.
    const std::size_t last = RowAt(start + to - 1);
    std::u16string out;
    out.reserve(to - from);
    std::u16string units;
    ForEachRowCharacters(
        text, document_.Set(), first, last - first + 1,
        [&](std::size_t index, std::string_view row, const RowCharacters& characters) {
            // RowStart reads no row, so it may be asked during the visit.
            const std::size_t rowStart = text.RowStart(index) - start;
            // What lies between the row's text and the next row's start. For the last row this
            // needs RowStart to accept the row count and give the text's end.
            const std::size_t lineEnd = text.RowStart(index + 1) - start - rowStart - row.size();
            units.clear();
            AppendRowUnits(document_.Set().IsCodePage(), row, characters, lineEnd, units);
            // Clips the row to the range: for 40 to 70 over 30-unit rows, the second row gives its
            // units 10 to 30 and the third 0 to 10.
            const std::size_t begin = std::max(from, rowStart) - rowStart;
            const std::size_t end = std::min(to, rowStart + units.size()) - rowStart;
            if (begin < end) {
                out.append(units, begin, end - begin);
            }
        });
    return out;
}

OffsetRange AccessibleText::UnitAt(std::size_t offset, TextUnit unit) const {
    const std::size_t length = Length();
    if (offset >= length) {
        return {length, length};
    }
    if (unit == TextUnit::kWhole) {
        return {0, length};
    }
    const ListingText& text = document_.Text();
    const std::size_t start = Start();
    const std::size_t row = RowAt(start + offset);
    const std::size_t rowBegin = text.RowStart(row) - start;
    // Limited to the length, because a row longer than the window is cut.
    const std::size_t rowEnd = std::min(text.RowStart(row + 1) - start, length);
    if (unit == TextUnit::kRow) {
        return {rowBegin, rowEnd};
    }
    const std::size_t cell = offset - rowBegin;
    if (unit == TextUnit::kCharacter) {
        const RowCharacters characters = CharactersOfRow(text, row, document_.Set());
        if (cell >= characters.Size()) {
            return {offset, offset + 1};  // a character of the line end
        }
        return {rowBegin + characters.Start(cell), rowBegin + characters.Next(cell)};
    }
    // The remaining units are runs of blanks or of non-blanks within one row, the line end
    // counting as blank: "ab  cd" with "\n" splits into 0-2, 2-4, 4-6 and 6-7.
    const std::string_view cells = text.Row(row);
    const std::size_t count = rowEnd - rowBegin;
    auto blank = [&](std::size_t i) { return i >= cells.size() || cells[i] == ' '; };
    const bool blanks = blank(cell);
    std::size_t begin = cell;
    while (begin > 0 && blank(begin - 1) == blanks) {
        --begin;
    }
    std::size_t end = cell + 1;
    while (end < count && blank(end) == blanks) {
        ++end;
    }
    return {rowBegin + begin, rowBegin + end};
}

OffsetRange AccessibleText::UnitBefore(std::size_t offset, TextUnit unit) const {
    const OffsetRange at = UnitAt(offset, unit);
    if (at.begin == 0 || unit == TextUnit::kWhole) {
        return {0, 0};
    }
    // From the end of the text, UnitAt gives an empty range there, so this finds the last unit.
    return UnitAt(at.begin - 1, unit);
}

OffsetRange AccessibleText::UnitAfter(std::size_t offset, TextUnit unit) const {
    const std::size_t length = Length();
    const OffsetRange at = UnitAt(offset, unit);
    if (at.end >= length || unit == TextUnit::kWhole) {
        return {length, length};
    }
    return UnitAt(at.end, unit);
}

}  // namespace tarvil
