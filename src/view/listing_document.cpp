/*
 * Keeps a listing view's rows, character set and selection, and answers a widget's caret, copy,
 * search and restore requests in bytes or cells. The selection lives in two members that must
 * agree: selection_ has the cell positions, and match_, when set, has the exact bytes of a search
 * match. Calls that place a new text selection reset match_, while a change of character set or a
 * refit keeps it. SelectedBytes and SelectedText look at match_ first and fall back to the cells.
 * To carry a selection over to new rows, take Places before Load and pass the result to Restore
 * afterwards.
 */
#include "view/listing_document.h"

#include <algorithm>
#include <utility>

#include "listing/shown_text.h"
#include "view/go_to_offset.h"
#include "view/row_characters.h"

namespace tarvil {

namespace {

// The position before the character of the byte at `offset`, which `row` shows.
TextPosition CharacterPosition(const ListedRow& row, ByteOffset offset) noexcept {
    // The byte 3 past row.Offset() gives kFirstCharacter + 3. SelectMatch also passes an end
    // offset, one past a byte, to get the position after that byte's character.
    return {row.index, kFirstCharacter + static_cast<std::size_t>(offset - row.Offset())};
}

}  // namespace

// Later calls dereference set_ without a check, so it has to point to a set from the start.
ListingDocument::ListingDocument() : set_(character_sets::FromCodePage(1252)) {}

void ListingDocument::Load(ListingText text) {
    text_ = std::move(text);
    listed_ = true;
    // The old positions and match refer to the rows just replaced, so both go. The count is taken
    // from the new rows, so RowsChanged starts out false.
    selection_.Reset();
    match_.reset();
    fittedRows_ = text_.RowCount();
}

void ListingDocument::Clear() {
    Load(ListingText());
    // Load raises listed_, so it is lowered after that call. The flag lets GoToTarget tell a
    // loaded listing without bytes from no listing at all.
    listed_ = false;
}

void ListingDocument::SetCharacterSet(const CharacterSet& set) {
    set_ = &set;
    // The same two ends are set again to fit them to the new set, in which a cell may lie inside a
    // pair. match_ stays, as its bytes do not depend on the set.
    selection_.Set(text_, *set_, selection_.Anchor(), selection_.Caret());
}

void ListingDocument::Select(TextPosition anchor, TextPosition caret) {
    selection_.Set(text_, *set_, anchor, caret);
    // A match left in place would still be what SelectedBytes and SelectedText return.
    match_.reset();
}

void ListingDocument::MoveCaret(TextPosition to, bool extend) {
    selection_.MoveCaret(text_, *set_, to, extend);
    match_.reset();
}

void ListingDocument::Step(CaretStep step, std::size_t page, bool extend) {
    selection_.Step(text_, *set_, step, page, extend);
    match_.reset();
}

void ListingDocument::SelectAll() {
    selection_.SelectAll(text_);
    match_.reset();
}

bool ListingDocument::SelectWord(TextPosition cell) {
    if (text_.RowCount() == 0 || !selection_.SelectWord(text_, *set_, cell)) {
        return false;
    }
    match_.reset();
    return true;
}

// Sets selection_ directly, since Select would drop the match. An empty range or an unlisted first
// byte returns before anything is changed, which lets Restore try the match first.
std::optional<RowSpan> ListingDocument::SelectMatch(ByteRange range) {
    const std::optional<ListedRow> first = RowOfOffset(text_, range.first);
    if (!first || range.Empty()) {
        return std::nullopt;
    }
    // The last byte is looked up, not range.end, which may already belong to the next row.
    std::optional<ListedRow> last = RowOfOffset(text_, range.end - 1);
    if (!last) {
        last = first;
    }
    // The caret before the first byte's character, the anchor after the last's; a last byte
    // that the row above shows at its end (the trail of a pair, the end of a character) ends the
    // match there.
    const TextPosition caret = CharacterPosition(*first, range.first);
    TextPosition anchor = CharacterPosition(*last, range.end);
    if (last->index > first->index) {
        // Example: the match ends with the first byte of the last row, so range.end -
        // last->Offset() is 1. If the row above carries at least one cell, the anchor becomes its
        // cell kFullRowLength + 1. If the match takes in more bytes than are carried, the anchor
        // stays in the last row.
        const std::size_t carried = CarriedCells(text_.Row(last->index - 1).size());
        if (range.end - last->Offset() <= carried) {
            anchor = {last->index - 1,
                      kFullRowLength + static_cast<std::size_t>(range.end - last->Offset())};
        }
    }
    selection_.Set(text_, *set_, anchor, caret);
    match_ = range;
    return RowSpan{first->index, last->index};
}

std::optional<std::size_t> ListingDocument::SelectByteDigits(ByteOffset offset) {
    const std::optional<ListedRow> row = RowOfOffset(text_, offset);
    if (!row) {
        return std::nullopt;
    }
    const BytePositions digits = DigitsOfByte(*row, offset);
    Select(digits.anchor, digits.caret);
    return row->index;
}

void ListingDocument::Refit() {
    fittedRows_ = text_.RowCount();
    selection_.Set(text_, *set_, selection_.Anchor(), selection_.Caret());
}

TextPosition ListingDocument::PositionAt(const ViewLayout& layout, std::size_t firstRow, int x,
                                         int y) const {
    // The qualified name is needed: inside the class, plain PositionAt finds this member, which
    // hides the free function.
    return tarvil::PositionAt(text_, *set_, layout, firstRow, x, y);
}

TextPosition ListingDocument::CellUnder(const ViewLayout& layout, std::size_t firstRow, int x,
                                        int y) const {
    if (text_.RowCount() == 0) {
        return {};
    }
    return tarvil::CellUnder(text_, layout, firstRow, x, y);
}

std::optional<ByteOffset> ListingDocument::CaretOffset() const {
    return OffsetAtPosition(text_, selection_.Caret());
}

std::optional<ByteOffset> ListingDocument::OffsetToCopy() const {
    const std::optional<ByteOffset> caret = CaretOffset();
    const ByteOffset end = ListingEnd();
    // A caret past the last byte gives that byte instead: with 32 bytes listed, offset 32 becomes
    // 31. The test end > 0 keeps end - 1 from wrapping round.
    if (caret && end > 0 && *caret >= end) {
        return end - 1;
    }
    return caret;
}

ByteRange ListingDocument::SelectedBytes() const {
    if (match_) {
        return *match_;
    }
    if (!selection_.HasSelection()) {
        return {};
    }
    return BytesBetween(text_, selection_.Begin(), selection_.End());
}

std::size_t ListingDocument::SelectedRows() const noexcept {
    // Both end rows count: a selection from row 4 to row 6 gives 3.
    return HasSelection() ? selection_.End().row - selection_.Begin().row + 1 : 0;
}

std::u16string ListingDocument::SelectedText() const {
    if (match_) {
        return DecodeBytes(text_, *set_, *match_);
    }
    if (!selection_.HasSelection()) {
        return {};
    }
    return ShownTextBetween(text_, *set_, selection_.Begin(), selection_.End());
}

std::function<std::u16string()> ListingDocument::SelectedTextLater() const {
    // The closure keeps its own ListingText, but holds the character set by pointer, so the set
    // must outlive it. It works from the cell positions and does not look at match_.
    return [text = text_, set = set_, from = selection_.Begin(), to = selection_.End()] {
        return ShownTextBetween(text, *set, from, to);
    };
}

std::function<std::string()> ListingDocument::SelectedHexLater() const {
    return [text = text_, range = SelectedBytes()] { return HexOfBytes(text, range); };
}

std::string ListingDocument::StatusText() const {
    return tarvil::StatusText(CaretOffset(), SelectedBytes());
}

ByteOffset ListingDocument::ListingEnd() const {
    return tarvil::ListingEnd(text_);
}

Parsed<ByteOffset> ListingDocument::GoToTarget(std::string_view typed) const {
    return ParseGoToOffset(typed, listed_ ? std::optional<ByteOffset>(ListingEnd()) : std::nullopt);
}

ByteOffset ListingDocument::SearchStart(ListingSearch::Direction direction) const {
    const ByteRange selected = SelectedBytes();
    if (selected.Empty()) {
        return CaretOffset().value_or(0);
    }
    // A match at bytes 10 to 12 makes a forward search start at 11, so the same match is not found
    // again. Backward the start is 10, which the search itself leaves out.
    return direction == ListingSearch::Direction::kForward ? selected.first + 1 : selected.first;
}

ListingSearch ListingDocument::Search(const SearchPatterns& patterns,
                                      ListingSearch::Direction direction) const {
    return ListingSearch(text_, *set_, patterns, SearchStart(direction), direction);
}

std::vector<char32_t> ListingDocument::CharactersShown() const {
    std::vector<char32_t> characters;
    ForEachRowCharacters(text_, *set_, 0, text_.RowCount(),
                         [&](std::size_t, std::string_view row, const RowCharacters& shown) {
                             shown.ForEachCharacter(0, row.size(),
                                                    [&](char32_t c, std::size_t, std::size_t) {
                                                        characters.push_back(ShownCodePoint(c));
                                                    });
                         });
    return characters;
}

std::size_t ListingDocument::BytesAt(ByteOffset offset, std::span<std::uint8_t> bytes) const {
    const std::optional<ListedRow> first = RowOfOffset(text_, offset);
    if (!first) {
        return 0;
    }
    std::size_t got = 0;
    std::optional<ListedRow> row = first;
    // The rows' offsets follow each other, also after a short block.
    while (row && got < bytes.size() && row->Offset() <= offset + got &&
           offset + got < row->End()) {
        // Example with 16-byte rows: for offset 0x13 and room for 20 bytes, the row at 0x10 gives
        // from = 3 and take = 13, and the next row gives the other 7.
        const auto from = static_cast<std::size_t>(offset + got - row->Offset());
        const std::size_t take = std::min(row->bytes.count - from, bytes.size() - got);
        std::copy_n(row->bytes.bytes + from, take,
                    bytes.begin() + static_cast<std::ptrdiff_t>(got));
        got += take;
        row = ListedRowAt(text_, row->index + 1);
    }
    return got;
}

std::optional<BytePlace> ListingDocument::PlaceOf(TextPosition position) const {
    const std::optional<ByteOffset> offset = OffsetAtPosition(text_, position);
    if (!offset) {
        return std::nullopt;
    }
    const RowField field = position.cell < kHexFieldStart         ? RowField::kOffset
                           : position.cell < kCharacterFieldStart ? RowField::kHex
                                                                  : RowField::kCharacters;
    return BytePlace{*offset, field};
}

TextPosition ListingDocument::PositionOf(BytePlace place) const {
    std::optional<ListedRow> row = RowOfOffset(text_, place.offset);
    if (!row && place.offset > 0) {
        // The end of the listing: after the last row's last byte.
        row = RowOfOffset(text_, place.offset - 1);
        // The row before counts only if it ends exactly at this offset; otherwise the place
        // becomes the end of the text.
        if (row && row->End() != place.offset) {
            row.reset();
        }
    }
    if (!row) {
        return EndOfText(text_);
    }
    const auto c = static_cast<std::size_t>(place.offset - row->Offset());
    // For kOffset the cell stays 0: a place remembers the field, not the digit the caret stood at.
    TextPosition position{row->index, 0};
    switch (place.field) {
        case RowField::kOffset:
            break;
        case RowField::kHex:
            // c reaches bytes.count at the end of the listing. With 5 bytes in the last row, c is
            // 5 and the position is two cells after HexColumn(4), just behind the last byte's
            // digits.
            position.cell = c < row->bytes.count ? HexColumn(c) : HexColumn(c - 1) + 2;
            break;
        case RowField::kCharacters:
            position = CharacterPosition(*row, place.offset);
            break;
    }
    return ClampToCharacter(text_, *set_, position);
}

std::optional<std::size_t> ListingDocument::RowOfByte(ByteOffset offset) const {
    const std::optional<ListedRow> row = RowOfOffset(text_, offset);
    if (!row) {
        return std::nullopt;
    }
    return row->index;
}

std::optional<ByteOffset> ListingDocument::OffsetOfRow(std::size_t row) const {
    const std::optional<ListedRow> listed = ListedRowAt(text_, row);
    if (!listed) {
        return std::nullopt;
    }
    return listed->Offset();
}

BytePlaces ListingDocument::Places() const {
    // Anchor and caret are saved for a match too, as Restore falls back on them when the match
    // cannot be selected again.
    return {PlaceOf(selection_.Anchor()), PlaceOf(selection_.Caret()), match_};
}

void ListingDocument::Restore(const BytePlaces& places) {
    if (places.match && SelectMatch(*places.match)) {
        return;
    }
    // An end without a place goes to the default position.
    Select(places.anchor ? PositionOf(*places.anchor) : TextPosition{},
           places.caret ? PositionOf(*places.caret) : TextPosition{});
}

}  // namespace tarvil
