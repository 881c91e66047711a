#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "listing/code_page.h"
#include "listing/row_pairs.h"
#include "view/listing_text.h"
#include "view/row_characters.h"

namespace tarvil {

// The characters of row `index` of `text` (a double-byte character covers two cells), paired as
// the formatter paired the row's bytes; valid, as the row is, until the text's next read.
[[nodiscard]] RowCharacters CharactersOfRow(const ListingText& text, std::size_t index,
                                            const LeadByteSet& leads);
// Whether row `index` of `text` begins with the trail of a pair begun in the row before.
[[nodiscard]] bool RowStartsWithTrail(const ListingText& text, std::size_t index,
                                      const LeadByteSet& leads);

// Calls visit(index, row, characters) for rows first .. first + count - 1 of `text` (as far as
// they exist), in order, each row's characters paired as CharactersOfRow pairs them; the pairs
// are carried from row to row, so a run of rows costs one look back, not one per row.
template <class Visit>
void ForEachRowCharacters(const ListingText& text, const LeadByteSet& leads, std::size_t first,
                          std::size_t count, Visit&& visit) {
    bool trail = RowStartsWithTrail(text, first, leads);
    std::size_t index = first;
    text.ForEachRow(first, count, [&](std::string_view row) {
        const RowCharacters characters(row, trail, leads);
        trail = characters.OpensPair();
        visit(index, row, characters);
        ++index;
    });
}

// A range of cells of one row, [begin, end).
struct CellRange {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// `cells` grown to whole characters: a range that begins on the second cell of a pair or ends
// after its first cell takes in the whole pair, so that a mark never covers half a glyph (a hex
// match ending on a lead byte). An empty range stays as it is.
[[nodiscard]] CellRange WholeCharacters(const RowCharacters& characters, CellRange cells) noexcept;

// What a double-click on a cell selects: the two digits of the byte under it in the hex field,
// the offset's eight digits, or the character under it; an empty range on a blank between them.
[[nodiscard]] CellRange WordAt(const RowCharacters& characters, std::size_t cell) noexcept;

// The text from `from` to `to` (from <= to), rows joined by "\n", decoded to UTF-16 as the view
// draws it.
[[nodiscard]] std::u16string DecodeText(const ListingText& text, const CodePageDecoder& decoder,
                                        TextPosition from, TextPosition to);

}  // namespace tarvil
