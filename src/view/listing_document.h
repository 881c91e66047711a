#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "listing/code_page.h"
#include "listing/row_layout.h"
#include "text/parsed.h"
#include "view/listing_bytes.h"
#include "view/listing_characters.h"
#include "view/listing_search.h"
#include "view/listing_text.h"
#include "view/search_pattern.h"
#include "view/text_selection.h"
#include "view/view_layout.h"

namespace tarvil {

// The fields of a listing row, as a place among the bytes names them.
enum class RowField {
    kOffset,      // the offset's digits and the blank before them
    kHex,         // the bytes' digits and the blanks between them
    kCharacters,  // the two blanks before the characters, and the characters
};

// A caret or selection end by the byte it stands at and the field it stands in: what stays the
// same when the rows are listed anew (in another character set, say) while their cells do not.
struct BytePlace {
    ByteOffset offset = 0;
    RowField field = RowField::kCharacters;

    friend bool operator==(const BytePlace&, const BytePlace&) = default;
};

// A document's selection by its bytes (Places, Restore).
struct BytePlaces {
    std::optional<BytePlace> anchor;  // nullopt: a position in no listing row
    std::optional<BytePlace> caret;
    std::optional<ByteRange> match;  // a match's bytes, when the selection is one
};

// What a painted row shows marked: the cells drawn as selected, and the cells drawn highlighted
// (a match's digits in the hex field).
struct RowMarks {
    CellRange selected;
    CellRange highlighted;
};

// The first and the last row that a selected match stands in.
struct RowSpan {
    std::size_t first = 0;
    std::size_t last = 0;
};

// The listing view's document, free of any toolkit: the listing's rows (a shared ListingText),
// the decoder of the character set they are shown in, and the selection, which is either text
// selected between an anchor and the caret or a match of a search, selected by its bytes. It
// answers what the widgets show and ask for: the caret's offset, the selected bytes and text, the
// status line, where a search starts, where Go to Offset goes, the marks of each painted row. A
// widget turns its events into the document's calls and paints what the document says.
class ListingDocument {
public:
    // No rows, in code page 1252.
    ListingDocument();

    // Replaces the rows; the selection goes back to the start.
    void Load(ListingText text);
    void Clear();
    [[nodiscard]] const ListingText& Text() const noexcept { return text_; }
    [[nodiscard]] std::size_t RowCount() const noexcept { return text_.RowCount(); }

    // Shows the rows in `decoder`'s character set; positions move to the start of the character
    // that covers them, as its pairs have them.
    void SetDecoder(std::shared_ptr<const CodePageDecoder> decoder);
    [[nodiscard]] const CodePageDecoder& Decoder() const noexcept { return *decoder_; }
    [[nodiscard]] const std::shared_ptr<const CodePageDecoder>& SharedDecoder() const noexcept {
        return decoder_;
    }
    [[nodiscard]] const LeadByteSet& LeadBytes() const noexcept { return decoder_->LeadBytes(); }

    // The selection. A text selection runs from the anchor to the caret; a match covers its
    // bytes, the caret before the first byte's character. Any other selection ends a match.
    [[nodiscard]] TextPosition Anchor() const noexcept { return selection_.Anchor(); }
    [[nodiscard]] TextPosition Caret() const noexcept { return selection_.Caret(); }
    [[nodiscard]] bool HasSelection() const noexcept {
        return match_.has_value() || selection_.HasSelection();
    }
    [[nodiscard]] bool IsMatch() const noexcept { return match_.has_value(); }
    // Both ends, each clamped to the text.
    void Select(TextPosition anchor, TextPosition caret);
    // The caret to `to`, clamped to the text; the anchor follows unless the selection extends.
    void MoveCaret(TextPosition to, bool extend);
    // The caret by one of its steps, `page` rows being a page.
    void Step(CaretStep step, std::size_t page, bool extend);
    void SelectAll();
    // What a double-click on `cell` selects (WordAt); false, and nothing changed, on a blank.
    bool SelectWord(TextPosition cell);
    // Selects the bytes of `range` as a match: their characters are the selected text, their
    // digits are highlighted. The rows it stands in; nullopt, and nothing changed, when no row
    // shows its first byte.
    std::optional<RowSpan> SelectMatch(ByteRange range);
    // Selects the two digits of the byte at `offset`, the caret before them (Go to Offset). The
    // row that shows it; nullopt, and nothing changed, when none does.
    std::optional<std::size_t> SelectByteDigits(ByteOffset offset);

    // Whether the rows were found anew since the selection was last fitted to them (the index a
    // listing came with did not fit its text); Refit fits it again.
    [[nodiscard]] bool RowsChanged() const noexcept { return text_.RowCount() != fittedRows_; }
    void Refit();

    // The caret position for the point (x, y) of a view laid out by `layout` that shows the rows
    // from `firstRow` on, and the cell under that point (the last row below the text).
    [[nodiscard]] TextPosition PositionAt(const ViewLayout& layout, std::size_t firstRow, int x,
                                          int y) const;
    [[nodiscard]] TextPosition CellUnder(const ViewLayout& layout, std::size_t firstRow, int x,
                                         int y) const;

    // The offset of the byte the caret stands at; nullopt where no listing row is.
    [[nodiscard]] std::optional<ByteOffset> CaretOffset() const;
    // The bytes selected: a match's, or those that the selected text touches.
    [[nodiscard]] ByteRange SelectedBytes() const;
    // The rows the selection touches (0 without one).
    [[nodiscard]] std::size_t SelectedRows() const noexcept;
    // The selected text as the view draws it, rows joined by "\n"; a match's characters alone.
    [[nodiscard]] std::u16string SelectedText() const;
    // The selected text (of a text selection) made only when called, from rows that stay as
    // they are now: for a clipboard offer that outlives the next load.
    [[nodiscard]] std::function<std::u16string()> SelectedTextLater() const;
    // The selected bytes as hex pairs separated by spaces ("48 65 6C"), made only when called.
    [[nodiscard]] std::function<std::string()> SelectedHexLater() const;
    // The status line: the caret's offset and the selection (StatusText in listing_bytes.h).
    [[nodiscard]] std::string StatusText() const;
    // The offset just past the last listed byte: the listed file's size.
    [[nodiscard]] ByteOffset ListingEnd() const;

    // Where Go to Offset goes for the typed text (ParseGoToOffset against the listing's end).
    [[nodiscard]] Parsed<ByteOffset> GoToTarget(std::string_view typed) const;
    // Where a search starts: from the caret, or one byte past the start of the selection (or
    // the match), so that the next match may overlap it; backward, from the selection's start.
    [[nodiscard]] ByteOffset SearchStart(ListingSearch::Direction direction) const;
    // A search for `pattern` from SearchStart, over rows that stay as they are now.
    [[nodiscard]] ListingSearch Search(SearchPattern pattern,
                                       ListingSearch::Direction direction) const;

    // Calls visit(index, row, characters, marks) for rows first .. first + count - 1 (as far as
    // they exist), in order: what a painted row shows and how it is marked.
    template <class Visit>
    void ForEachPaintedRow(std::size_t first, std::size_t count, Visit&& visit) const;
    // Every character the rows show, as the view draws them, with repeats: what a view whose
    // text is fixed (the column header) must have room for.
    [[nodiscard]] std::vector<char32_t> CharactersShown() const;

    // The listed bytes from `offset` on, into `bytes`, as many as it holds or as are listed;
    // returns how many.
    std::size_t BytesAt(ByteOffset offset, std::span<std::uint8_t> bytes) const;
    // A position by its byte, and back; positions in no listing row have no place, and a place
    // whose byte is not listed (the end of the listing) is the end of the text.
    [[nodiscard]] std::optional<BytePlace> PlaceOf(TextPosition position) const;
    [[nodiscard]] TextPosition PositionOf(BytePlace place) const;
    // The row that shows the byte at `offset`, and the offset of a row's first byte.
    [[nodiscard]] std::optional<std::size_t> RowOfByte(ByteOffset offset) const;
    [[nodiscard]] std::optional<ByteOffset> OffsetOfRow(std::size_t row) const;
    // The selection by its bytes, and the same bytes selected again, in rows loaded since.
    [[nodiscard]] BytePlaces Places() const;
    void Restore(const BytePlaces& places);

private:
    ListingText text_;
    std::shared_ptr<const CodePageDecoder> decoder_;
    TextSelection selection_;
    std::optional<ByteRange> match_;
    // The rows the selection was fitted to.
    std::size_t fittedRows_ = 0;
};

template <class Visit>
void ListingDocument::ForEachPaintedRow(std::size_t first, std::size_t count, Visit&& visit) const {
    // A match marks the cells of its bytes in both fields; the row above tells whether a row's
    // first byte is shown there.
    bool trailShownAbove = match_ && first > 0 && CarriesNextTrail(text_.Row(first - 1).size());
    ForEachRowCharacters(
        text_, LeadBytes(), first, count,
        [&](std::size_t index, std::string_view row, const RowCharacters& characters) {
            RowMarks marks;
            if (match_) {
                if (const std::optional<RowBytes> bytes = ReadRowBytes(row)) {
                    const RowByteCells cells = CellsOfBytes(WithWholeOffset(*bytes, index),
                                                            row.size(), *match_, trailShownAbove);
                    marks.selected = cells.characters;
                    marks.highlighted = cells.hex;
                }
                trailShownAbove = CarriesNextTrail(row.size());
            } else {
                marks.selected = selection_.CellsOfRow(index, row.size());
            }
            visit(index, row, characters, marks);
        });
}

}  // namespace tarvil
