#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "view/listing_document.h"
#include "view/listing_text.h"

namespace tarvil {

// A stretch of an AccessibleText, [begin, end) in its offsets.
struct OffsetRange {
    std::size_t begin = 0;
    std::size_t end = 0;

    friend bool operator==(const OffsetRange&, const OffsetRange&) = default;
};

// The units a screen reader reads a text in.
enum class TextUnit {
    kCharacter,  // a character: one cell, both cells of a pair, or one character of a line end
    kWord,       // a run of cells without a blank (the offset, a byte's digits, the characters),
                 // or a run of blanks (a row's line end among them)
    kRow,        // a row and its line end (a line, a sentence or a paragraph)
    kWhole,      // all of it
};

// A document's text as assistive technology reads it: one run of characters, addressed by their
// offsets. Each row takes one offset per cell and one per character of its line end, so the
// offsets are the rows' own places in the text (ListingText::RowStart): a row's first offset is
// found without reading a row, and an offset's row by bisection over those starts, a few dozen
// index lookups whatever the listing's size. Every offset is one UTF-16 unit of the text given
// for it: the second cell of a double-byte character is U+200B (zero width space), which a
// screen reader does not speak, and a line end is "\r\n" after a listing row.
//
// Offsets are ints to the accessibility interfaces, so a listing of more text than `window`
// characters (2^30 by default, a file of about 200 MB) is offered as a window of whole rows of
// at most that many characters, which Follow keeps around the caret. No call reads more rows
// than the text it gives covers, and a text is given kLongestText characters at most.
class AccessibleText {
public:
    static constexpr std::size_t kDefaultWindow = std::size_t{1} << 30;
    static constexpr std::size_t kLongestText = std::size_t{1} << 20;
    static constexpr char16_t kSecondCell = u'\u200B';

    explicit AccessibleText(const ListingDocument& document,
                            std::size_t window = kDefaultWindow) noexcept
        : document_(document), window_(window) {}

    // The window back to the start of the text (new rows).
    void Reset() noexcept { firstRow_ = 0; }
    // Moves the window, where the text is longer than it, so that `row` stands in its middle
    // half (or as near as the text's ends allow); true when it moved, so that every offset did.
    bool Follow(std::size_t row);
    // The first row in the window.
    [[nodiscard]] std::size_t FirstRow() const noexcept { return firstRow_; }

    // The characters offered: the whole text, or the window's.
    [[nodiscard]] std::size_t Length() const;
    // The offset of `position`, clamped to the window.
    [[nodiscard]] std::size_t OffsetOf(TextPosition position) const;
    // The position at `offset` (clamped to Length()): its row and cell, the row's end for an
    // offset in its line end.
    [[nodiscard]] TextPosition PositionOf(std::size_t offset) const;
    // The caret's offset, and the selection's first and last (nullopt without a selection).
    [[nodiscard]] std::size_t CaretOffset() const;
    [[nodiscard]] std::optional<OffsetRange> Selection() const;

    // The characters of `range` (clamped to Length(), at most kLongestText), as the view draws
    // them: a blank for what it draws none for.
    [[nodiscard]] std::u16string Text(OffsetRange range) const;
    // The unit that covers `offset` (an empty range at Length()), and the units before and after
    // it (empty at the text's start and end).
    [[nodiscard]] OffsetRange UnitAt(std::size_t offset, TextUnit unit) const;
    [[nodiscard]] OffsetRange UnitBefore(std::size_t offset, TextUnit unit) const;
    [[nodiscard]] OffsetRange UnitAfter(std::size_t offset, TextUnit unit) const;

private:
    // Where the window starts in the rows' text, and the rows' text's size.
    [[nodiscard]] std::size_t Start() const;
    // The row that the place `at` of the rows' text falls in (the last row for its end).
    [[nodiscard]] std::size_t RowAt(std::size_t at) const;

    const ListingDocument& document_;
    std::size_t window_;
    std::size_t firstRow_ = 0;
};

}  // namespace tarvil
