#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "listing/character_set.h"
#include "listing/row_pairs.h"

namespace tarvil {

// One character of a listing row as the view draws it: its first cell (kFirstCharacter + byte),
// how many cells it covers (its bytes in the row; a full row's last character also covers the
// bytes it carries), and what it stands for. A pair of a Windows code page whose lead the row
// shows as "." is two characters ".", one a cell.
struct RowCharacter {
    std::size_t byte = 0;   // 0 to 15
    std::size_t cells = 0;  // 1 to 4
    char32_t codePoint = U'.';
};

// The characters of listing row `row` (a listing row: ReadRowBytes reads it) in `set`, `next`
// being the row after it (empty for none) and `carryIn` how many of its first bytes the row
// before showed (0 to 3; the first cells are then blanks, which are no characters here). Writes
// them to `out` in order and returns how many; `carryOut` is the next row's carryIn. Control
// characters keep their code points here (the view shows them as ".").
using RowCharacterList = std::array<RowCharacter, kRowBytes + 1>;
std::size_t CharactersOfRow(const CharacterSet& set, std::string_view row, std::string_view next,
                            std::size_t carryIn, RowCharacterList& out, std::size_t& carryOut);

// The character the view shows for `codePoint`: "." for a control character (below U+0020,
// U+007F, U+0080 to U+009F), else itself.
[[nodiscard]] constexpr char32_t ShownCodePoint(char32_t codePoint) noexcept {
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0) ? U'.' : codePoint;
}

// Appends one character as the view shows it over `cells` cells (a RowCharacter's), for a copy
// of part of a row: "." for a control character, else its UTF-8, then a blank for each cell its
// glyph leaves empty.
void AppendShownCharacter(char32_t codePoint, std::size_t cells, std::string& out);

// The text a listing shows, in UTF-8, made from its rows (row_layout.h): each row's offset and
// hex fields as they are, two spaces, and its characters as the view draws them, one cell a byte:
// each character followed by a space for each cell its glyph leaves blank (a wide glyph, East
// Asian Wide or Fullwidth, fills two), a control character (below U+0020, U+007F, U+0080 to
// U+009F) as ".", the replacement character where the set has none, and a blank for each byte at
// a row's start that the row before showed with its last character. A full row's last character
// is shown whole at its end, as the listing shows it. A copied block thus keeps its columns in a
// fixed-pitch editor, and a terminal shows the rows aligned.
//
// A Windows code page's characters are read from the row's character field as the formatter
// wrote it (a lone 0xA0 or a byte 0xFD-0xFF shows "."; a pair whose lead shows "." gives two
// dots), paired as the formatter paired its bytes; every other set's from the bytes of the hex
// fields, this row's and (for the end of its last character) the next row's.
class ShownText {
public:
    explicit ShownText(const CharacterSet& set);
    ~ShownText();
    ShownText(const ShownText&) = delete;
    ShownText& operator=(const ShownText&) = delete;

    // Rows, each followed by CR LF (the listing's text, from its first row on, in pieces of whole
    // rows), appended to `out` as shown, each followed by `lineEnd`. A piece's last row is held
    // until the next piece (or Finish): its last character may need the row after it.
    void Append(std::string_view rows, std::string& out, std::string_view lineEnd = "\r\n");
    // The same, the rows as shown given back in a buffer of the converter's own, valid until its
    // next call.
    [[nodiscard]] std::string_view Show(std::string_view rows, std::string_view lineEnd = "\r\n");
    // Appends the row held back, if any.
    void Finish(std::string& out, std::string_view lineEnd = "\r\n");

    // For a text that starts within a listing: the next row's first `carryIn` bytes (0 to 3; 0
    // or 1 in a Windows code page) were shown with the row before it.
    void StartWithin(std::size_t carryIn) noexcept;

    // One row as shown, appended to `out` (no line end), `next` being the row after it (empty for
    // none). Rows that are no listing rows (the column header) are appended as they are. Returns
    // whether the row was a listing row.
    bool AppendRow(std::string_view row, std::string_view next, std::string& out);

private:
    struct Tables;

    // Writes the row (as AppendRow appends it) at `out`, which has room for it; returns past it.
    char* WriteRow(std::string_view row, std::string_view next, char* out);
    void AppendCodePageCharacters(const RowBytes& bytes, std::size_t rowLength,
                                  std::string_view next, char*& out);
    void AppendSetCharacters(const RowBytes& bytes, std::string_view next, char*& out);

    const CharacterSet& set_;
    std::unique_ptr<Tables> tables_;
    std::size_t carryIn_ = 0;
    // The bytes of its last character that the row being shown carries from the next row.
    std::size_t carryOut_ = 0;
    std::string held_;
    bool holding_ = false;
    std::unique_ptr<char[]> buffer_;
    std::size_t bufferSize_ = 0;
};

}  // namespace tarvil
