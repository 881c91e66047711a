#pragma once

#include <algorithm>
#include <cstddef>

#include "listing/character_set.h"
#include "view/listing_characters.h"
#include "view/listing_text.h"
#include "view/view_layout.h"

namespace tarvil {

// `position` moved onto `text`: into its last row and row end, and onto the start of the
// character that covers its cell. An empty text has the one position {0, 0}.
[[nodiscard]] TextPosition ClampToCharacter(const ListingText& text, const CharacterSet& set,
                                            TextPosition position);
// The end of the text's last row ({0, 0} for an empty text).
[[nodiscard]] TextPosition EndOfText(const ListingText& text);

// The caret position for the point (x, y) of a view that shows `text` from `firstRow` on: the
// nearest boundary in the row under the point (the last row below the text), at a character's
// start.
[[nodiscard]] TextPosition PositionAt(const ListingText& text, const CharacterSet& set,
                                      const ViewLayout& layout, std::size_t firstRow, int x, int y);
// The cell under the point (x, y) of such a view, in the row under it (the last row below the
// text); the text must have a row.
[[nodiscard]] TextPosition CellUnder(const ListingText& text, const ViewLayout& layout,
                                     std::size_t firstRow, int x, int y);

// The caret's steps, as the keys of a text view take them.
enum class CaretStep {
    kLeft,         // the boundary before, or the end of the row above
    kRight,        // the boundary after, or the start of the row below
    kUp,           // the row above, the same cell
    kDown,         // the row below, the same cell
    kPageUp,       // a page of rows up (to the first row at most)
    kPageDown,     // a page of rows down (to the last row at most)
    kStartOfRow,   // Home
    kEndOfRow,     // End
    kStartOfText,  // Ctrl+Home
    kEndOfText,    // Ctrl+End
};

// Where `step` takes a caret standing at `caret` (a clamped position), `page` rows being a page;
// not yet clamped to the text (ClampToCharacter does that).
[[nodiscard]] TextPosition StepTarget(const ListingText& text, const CharacterSet& set,
                                      TextPosition caret, CaretStep step, std::size_t page);

// The selection of a listing view: the anchor, where it began, and the caret, where it ends and
// the view's caret stands. It is empty when the two coincide. Positions are kept at character
// boundaries of the text the functions are given.
class TextSelection {
public:
    [[nodiscard]] TextPosition Anchor() const noexcept { return anchor_; }
    [[nodiscard]] TextPosition Caret() const noexcept { return caret_; }
    [[nodiscard]] bool HasSelection() const noexcept { return anchor_ != caret_; }
    // The selection's first and last positions, in text order.
    [[nodiscard]] TextPosition Begin() const noexcept { return std::min(anchor_, caret_); }
    [[nodiscard]] TextPosition End() const noexcept { return std::max(anchor_, caret_); }
    // The selected cells of row `index`, whose text has `length` cells; the row's line end, when
    // selected, is the cell after its last. Empty when the row has none selected.
    [[nodiscard]] CellRange CellsOfRow(std::size_t index, std::size_t length) const noexcept;

    // Both ends to the start of the text.
    void Reset() noexcept { anchor_ = caret_ = {}; }
    // Both ends, each clamped to the text.
    void Set(const ListingText& text, const CharacterSet& set, TextPosition anchor,
             TextPosition caret);
    // The caret to `to`, clamped to the text; the anchor follows unless the selection extends.
    void MoveCaret(const ListingText& text, const CharacterSet& set, TextPosition to, bool extend);
    // The caret by one of its steps (StepTarget), as MoveCaret.
    void Step(const ListingText& text, const CharacterSet& set, CaretStep step, std::size_t page,
              bool extend);
    // The whole text.
    void SelectAll(const ListingText& text);
    // The word under `cell` (WordAt), the caret at its end; false, and nothing changed, when
    // there is none (a blank).
    bool SelectWord(const ListingText& text, const CharacterSet& set, TextPosition cell);

private:
    TextPosition anchor_;
    TextPosition caret_;
};

}  // namespace tarvil
