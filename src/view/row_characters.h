#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "listing/character_set.h"
#include "listing/code_page.h"
#include "listing/row_layout.h"
#include "listing/row_pairs.h"

namespace tarvil {

// The characters of one row of a listing view's text, one cell per byte of the text. A listing
// row's characters are its bytes' as the formatter read them: a code page's pair as its hex field
// pairs them (so a lead byte written as "." still pairs with its trail), every other set's by
// the set's own rule, a character of a full row's last byte covering the bytes it carries at the
// row's end. The cells at a row's start that show bytes of the character the row before ends
// with are one blank, a unit of their own. Other text (the column header) is read as plain text
// of the set.
class RowCharacters {
public:
    // A row of a listing in a Windows code page, its cells only (no code points): `firstIsTrail`
    // says the row's first byte ends a pair begun in the row before (StartsWithTrail).
    RowCharacters(std::string_view row, bool firstIsTrail, const LeadByteSet& leads) noexcept;
    // A row of a listing in `set` (which outlives this), with the characters' code points:
    // `next` is the row after it (empty for none; read only here, for a full row's last
    // character), `carryIn` how many of its first bytes the row before shows (RowCarryIn).
    RowCharacters(const CharacterSet& set, std::string_view row, std::string_view next,
                  std::size_t carryIn);

    [[nodiscard]] std::size_t Size() const noexcept { return row_.size(); }
    [[nodiscard]] bool IsListingRow() const noexcept { return listing_; }
    // The bytes of a listing row (1 to 16); 0 for other text.
    [[nodiscard]] std::size_t ByteCount() const noexcept { return byteCount_; }
    // The cells of the character (or the blank) that begins at `cell`: 1 to 4; 0 for a cell
    // inside one and at or past the end of the row.
    [[nodiscard]] int Width(std::size_t cell) const noexcept;
    // The first cell of the character that covers `cell`; Size() for a cell past the end.
    [[nodiscard]] std::size_t Start(std::size_t cell) const noexcept;
    // The boundary after the character that covers `cell` (at most Size()).
    [[nodiscard]] std::size_t Next(std::size_t cell) const noexcept;
    // The boundary before `cell` (0 stays 0).
    [[nodiscard]] std::size_t Previous(std::size_t cell) const noexcept;
    // How many of the row's first bytes the row before shows, and how many of the next row's
    // first bytes this row shows (the next row's CarryIn: a code page's 1 where this row opens a
    // pair, also a tail row that ends in a lead byte).
    [[nodiscard]] std::size_t CarryIn() const noexcept { return carryIn_; }
    [[nodiscard]] std::size_t CarryOut() const noexcept { return carryOut_; }
    // Whether the next row's first byte is the trail of a pair begun in this row.
    [[nodiscard]] bool OpensPair() const noexcept { return opensPair_; }
    // Whether this row's first byte is the trail of a pair begun in the row before (a listing
    // row only).
    [[nodiscard]] bool FirstIsTrail() const noexcept { return firstIsTrail_; }

    // Calls visit(cell, width) for each character whose first cell lies in [from, to), in order.
    template <class Visit>
    void ForEach(std::size_t from, std::size_t to, Visit&& visit) const;
    // Calls visit(codePoint, cell, cells) for each character whose first cell lies in [from,
    // to), in order, as the view shows it: its code point (the offset's and the hex field's own
    // characters, the replacement character where the set has none, a blank for the cells that
    // show the row before's last character; control characters as they are), its first cell and
    // the cells it covers. Only for a row made with its set.
    template <class Visit>
    void ForEachCharacter(std::size_t from, std::size_t to, Visit&& visit) const;

private:
    // The cells a character of plain text takes at `cell`, and what it is.
    [[nodiscard]] Character PlainCharacter(std::size_t cell) const noexcept;
    [[nodiscard]] int PlainWidth(std::size_t cell) const noexcept;
    [[nodiscard]] bool StartsUnit(std::size_t k) const noexcept { return (starts_ >> k & 1U) != 0; }
    void TakeCodePageRow(const RowBytes& bytes, bool firstIsTrail, const LeadByteSet& leads);

    static constexpr std::size_t kMaxCharacterCells = kLongestCharacterRow - kFirstCharacter;

    std::string_view row_;
    const CharacterSet* set_ = nullptr;
    const LeadByteSet* leads_;
    bool listing_ = false;
    bool opensPair_ = false;
    bool firstIsTrail_ = false;
    std::size_t byteCount_ = 0;
    std::size_t carryIn_ = 0;
    std::size_t carryOut_ = 0;
    // In a listing row, bit k is set when cell kFirstCharacter + k begins a character (or the
    // carried bytes' blank).
    std::uint32_t starts_ = 0;
    // In a code page's row, bit k is set for a pair begun at cell kFirstCharacter + k whose lead
    // the row shows as ".": one unit of the caret's, shown as two dots.
    std::uint32_t dots_ = 0;
    // The code point of the character that begins at cell kFirstCharacter + k.
    std::array<char32_t, kMaxCharacterCells> codes_{};
};

template <class Visit>
void RowCharacters::ForEach(std::size_t from, std::size_t to, Visit&& visit) const {
    to = to < row_.size() ? to : row_.size();
    std::size_t cell = from < to ? Start(from) : to;
    while (cell < to) {
        const int width = listing_ ? Width(cell) : PlainWidth(cell);
        if (cell >= from) {
            visit(cell, width);
        }
        cell += static_cast<std::size_t>(width);
    }
}

template <class Visit>
void RowCharacters::ForEachCharacter(std::size_t from, std::size_t to, Visit&& visit) const {
    to = to < row_.size() ? to : row_.size();
    std::size_t cell = from < to ? Start(from) : to;
    while (cell < to) {
        if (!listing_) {
            const Character c = PlainCharacter(cell);
            if (cell >= from) {
                visit(c.codePoint, cell, std::size_t{c.length});
            }
            cell += c.length;
            continue;
        }
        const auto width = static_cast<std::size_t>(Width(cell));
        if (cell >= from && cell >= kFirstCharacter &&
            (dots_ >> (cell - kFirstCharacter) & 1U) != 0) {
            visit(U'.', cell, std::size_t{1});
            visit(U'.', cell + 1, std::size_t{1});
        } else if (cell >= from) {
            const char32_t c = cell < kFirstCharacter
                                   ? static_cast<char32_t>(static_cast<unsigned char>(row_[cell]))
                                   : codes_[cell - kFirstCharacter];
            visit(c, cell, width);
        }
        cell += width;
    }
}

// Whether row `index` of a listing begins with the trail of a pair begun in the row before,
// worked out from the rows before it, never from its own characters (its blank and a lone space
// look the same). `rowAt(i)` gives the text of row i. A full row tells it by its length
// (CarriesNextTrail); a tail row, left by a short block, through its own pairs.
template <class RowAt>
[[nodiscard]] bool StartsWithTrail(std::size_t index, RowAt&& rowAt, const LeadByteSet& leads) {
    std::size_t first = index;
    while (first > 0) {
        const std::optional<RowBytes> before = ReadRowBytes(rowAt(first - 1));
        if (!before || before->count == kRowBytes) {
            break;
        }
        --first;
    }
    bool trail = first > 0 && RowCharacters(rowAt(first - 1), false, leads).OpensPair();
    for (std::size_t r = first; r < index; ++r) {
        trail = RowCharacters(rowAt(r), trail, leads).OpensPair();
    }
    return trail;
}

// Whether the view draws `c`: not the C0 and C1 controls and DEL, whose cells it leaves blank.
[[nodiscard]] constexpr bool Printable(char32_t c) noexcept {
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0);
}

// How many of the first bytes of row `index` the row before shows at its end, worked out from
// the rows before it: in a code page 1 where the row begins with a trail (StartsWithTrail), in
// every other set the bytes that the row before, when it is a full row, carries (CarriedCells of
// its length). `rowAt(i)` gives the text of row i.
template <class RowAt>
[[nodiscard]] std::size_t CarryInOf(std::size_t index, RowAt&& rowAt, const CharacterSet& set) {
    if (set.IsCodePage()) {
        return !set.LeadBytes().Empty() && StartsWithTrail(index, rowAt, set.LeadBytes()) ? 1 : 0;
    }
    if (index == 0) {
        return 0;
    }
    const std::string_view before = rowAt(index - 1);
    const std::optional<RowBytes> bytes = ReadRowBytes(before);
    return bytes && bytes->count == kRowBytes ? CarriedCells(before.size()) : 0;
}

// Calls visit(codePoint, cell, cells) for each character of `characters` (a row of `row`'s text)
// whose first cell lies in [from, to). A pair is decoded from its two cells; a pair whose lead
// the listing shows as "." gives two dots, one per cell, since its trail alone is no character.
// A lead byte without its trail gives the replacement character.
template <class Visit>
void DecodeRow(const CodePageDecoder& decoder, std::string_view row,
               const RowCharacters& characters, std::size_t from, std::size_t to, Visit&& visit) {
    const LeadByteSet& leads = decoder.LeadBytes();
    characters.ForEach(from, to, [&](std::size_t cell, int width) {
        const auto b = static_cast<std::uint8_t>(row[cell]);
        if (width == 2) {
            if (leads.Contains(b)) {
                visit(decoder.Pair(b, static_cast<std::uint8_t>(row[cell + 1])), cell, 2);
            } else {
                visit(U'.', cell, 1);
                visit(U'.', cell + 1, 1);
            }
        } else if (leads.Contains(b)) {
            visit(CodePageDecoder::kReplacement, cell, 1);
        } else {
            visit(decoder.Single(b), cell, 1);
        }
    });
}

}  // namespace tarvil
