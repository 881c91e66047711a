#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "listing/character_set.h"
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

// How many of the first bytes of row `index` of `text` the row before shows (CarryInOf).
[[nodiscard]] std::size_t RowCarryIn(const ListingText& text, std::size_t index,
                                     const CharacterSet& set);
// The characters of row `index` of `text` in `set`, with their code points; valid, as the row
// is, until the text's next read.
[[nodiscard]] RowCharacters CharactersOfRow(const ListingText& text, std::size_t index,
                                            const CharacterSet& set);

// Calls visit(index, row, characters) for rows first .. first + count - 1 of `text` (as far as
// they exist), in order, each row's characters in `set` as CharactersOfRow reads them, carried
// from row to row (one look back for the run). In a set whose last character of a row may end
// in the next row, a row is visited once the next one is read, from a copy of its text.
template <class Visit>
void ForEachRowCharacters(const ListingText& text, const CharacterSet& set, std::size_t first,
                          std::size_t count, Visit&& visit) {
    std::size_t carry = RowCarryIn(text, first, set);
    std::size_t index = first;
    if (set.IsCodePage()) {
        text.ForEachRow(first, count, [&](std::string_view row) {
            const RowCharacters characters(set, row, {}, carry);
            carry = characters.CarryOut();
            visit(index, row, characters);
            ++index;
        });
        return;
    }
    std::string held;
    bool holding = false;
    text.ForEachRow(first, count, [&](std::string_view row) {
        if (holding) {
            const RowCharacters characters(set, held, row, carry);
            carry = characters.CarryOut();
            visit(index, std::string_view(held), characters);
            ++index;
        }
        held.assign(row);
        holding = true;
    });
    if (holding) {
        const std::string next(index + 1 < text.RowCount() ? text.Row(index + 1) : "");
        visit(index, std::string_view(held), RowCharacters(set, held, next, carry));
    }
}

// Every character a listing in `set` can show, as the view shows it (control characters as "."),
// for what a row must have room for: a code page's every single byte and pair, EUC-JP's and IBM
// 037's every character; for the sets of all of Unicode (UTF-8, UTF-16, GB18030) the characters
// of every code page and of EUC-JP, which stand for the scripts a listing shows.
[[nodiscard]] std::vector<char32_t> CharactersOfSet(const CharacterSet& set);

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
// draws a code page's characters (one a cell or a pair, control characters as they are).
[[nodiscard]] std::u16string DecodeText(const ListingText& text, const CodePageDecoder& decoder,
                                        TextPosition from, TextPosition to);
// The text from `from` to `to` (from <= to) in `set`, rows joined by "\n", in UTF-16, as the
// view shows it (AppendShownCharacter): the offset and hex fields as they are, each character
// followed by a blank for each cell its glyph leaves empty, a control character as ".", a blank
// for each cell that shows the row before's last character. A block copied so keeps its columns
// in a fixed-pitch editor.
[[nodiscard]] std::u16string ShownTextBetween(const ListingText& text, const CharacterSet& set,
                                              TextPosition from, TextPosition to);

}  // namespace tarvil
