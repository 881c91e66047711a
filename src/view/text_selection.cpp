/*
 * Turns points and keys into caret positions in a listing and keeps the selection as two such
 * positions. A point becomes a row and cell through ViewLayout; a key goes through StepTarget,
 * whose result may lie past the text until MoveCaret clamps it. The selection holds no text of its
 * own, so its positions stay as they were when a text changes, until a call stores new ones.
 */
#include "view/text_selection.h"

namespace tarvil {

TextPosition ClampToCharacter(const ListingText& text, const CharacterSet& set,
                              TextPosition position) {
    if (text.RowCount() == 0) {
        return {};
    }
    // The row is settled first, since the cell is then limited by the length of that row.
    position.row = std::min(position.row, text.RowCount() - 1);
    const std::string_view row = text.Row(position.row);
    position.cell = std::min(position.cell, row.size());
    // The row's end is a boundary already; only a cell inside the row can fall within a character.
    if (position.cell < row.size()) {
        position.cell = CharactersOfRow(text, position.row, set).Start(position.cell);
    }
    return position;
}

TextPosition EndOfText(const ListingText& text) {
    if (text.RowCount() == 0) {
        return {};
    }
    const std::size_t last = text.RowCount() - 1;
    return {last, text.Row(last).size()};
}

TextPosition PositionAt(const ListingText& text, const CharacterSet& set, const ViewLayout& layout,
                        std::size_t firstRow, int x, int y) {
    if (text.RowCount() == 0) {
        return {};
    }
    const std::size_t row = std::min(layout.RowAt(y, firstRow), text.RowCount() - 1);
    return ClampToCharacter(text, set, {row, layout.BoundaryAt(x, text.Row(row).size())});
}

TextPosition CellUnder(const ListingText& text, const ViewLayout& layout, std::size_t firstRow,
                       int x, int y) {
    // The cell is not limited to the row's length, so a point right of the text gives a cell past
    // its end.
    return {std::min(layout.RowAt(y, firstRow), text.RowCount() - 1), layout.CellAt(x)};
}

TextPosition StepTarget(const ListingText& text, const CharacterSet& set, TextPosition caret,
                        CaretStep step, std::size_t page) {
    TextPosition to = caret;
    switch (step) {
        case CaretStep::kLeft:
            if (to.cell > 0) {
                to.cell = CharactersOfRow(text, to.row, set).Previous(to.cell);
            } else if (to.row > 0) {
                --to.row;
                to.cell = text.Row(to.row).size();
            }
            break;
        case CaretStep::kRight:
            if (to.cell < text.Row(to.row).size()) {
                to.cell = CharactersOfRow(text, to.row, set).Next(to.cell);
            } else if (to.row + 1 < text.RowCount()) {
                ++to.row;
                to.cell = 0;
            }
            break;
        case CaretStep::kUp:
            to.row = to.row > 0 ? to.row - 1 : 0;
            break;
        case CaretStep::kDown:
            // On the last row this goes one past the text; clamping brings it back to the same row
            // and cell.
            ++to.row;
            break;
        case CaretStep::kPageUp:
            to.row = to.row > page ? to.row - page : 0;
            break;
        case CaretStep::kPageDown:
            to.row += page;
            break;
        case CaretStep::kStartOfRow:
            to.cell = 0;
            break;
        case CaretStep::kEndOfRow:
            to.cell = text.Row(to.row).size();
            break;
        case CaretStep::kStartOfText:
            to = {};
            break;
        case CaretStep::kEndOfText:
            to = EndOfText(text);
            break;
    }
    return to;
}

CellRange TextSelection::CellsOfRow(std::size_t index, std::size_t length) const noexcept {
    const TextPosition from = Begin();
    const TextPosition to = End();
    if (!HasSelection() || index < from.row || index > to.row) {
        return {};
    }
    // The end is exclusive, so length + 1 takes in the line end. From {1, 61} to {2, 65} with rows
    // of 77 cells, row 1 gives {61, 78} and row 2 gives {0, 65}.
    return {index == from.row ? from.cell : 0, index == to.row ? to.cell : length + 1};
}

void TextSelection::Set(const ListingText& text, const CharacterSet& set, TextPosition anchor,
                        TextPosition caret) {
    anchor_ = ClampToCharacter(text, set, anchor);
    caret_ = ClampToCharacter(text, set, caret);
}

void TextSelection::MoveCaret(const ListingText& text, const CharacterSet& set, TextPosition to,
                              bool extend) {
    caret_ = ClampToCharacter(text, set, to);
    if (!extend) {
        // Copies the clamped caret, not `to`, so that the two coincide and HasSelection turns
        // false.
        anchor_ = caret_;
    }
}

void TextSelection::Step(const ListingText& text, const CharacterSet& set, CaretStep step,
                         std::size_t page, bool extend) {
    // Each step starts from the stored, clamped caret: going down from cell 77 to a row of 64
    // cells leaves 64, and going up again keeps 64.
    MoveCaret(text, set, StepTarget(text, set, caret_, step, page), extend);
}

void TextSelection::SelectAll(const ListingText& text) {
    anchor_ = {};
    caret_ = EndOfText(text);
}

bool TextSelection::SelectWord(const ListingText& text, const CharacterSet& set,
                               TextPosition cell) {
    const CellRange word = WordAt(CharactersOfRow(text, cell.row, set), cell.cell);
    if (word.end <= word.begin) {
        return false;
    }
    // Stored without clamping, so the caller's row must be one of the text.
    anchor_ = {cell.row, word.begin};
    caret_ = {cell.row, word.end};
    return true;
}

}  // namespace tarvil
