#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "listing/code_page.h"
#include "text/parsed.h"

namespace tarvil {

// What a search looks for: a run of units, each matched by any one of a few byte strings of one
// or two bytes. A text pattern is matched only at the start of a character, as the listing pairs
// its bytes, so "A" never finds the trail byte of a double-byte character; hex bytes match
// anywhere.
class SearchPattern {
public:
    // Hex bytes as pairs of digits, in either case, with or without blanks between the pairs:
    // "4E 45", "4e45". Anything else is refused with the reason; no digits, with none.
    [[nodiscard]] static Parsed<SearchPattern> FromHex(std::string_view text);
    // Text, each character as every byte string that the listing's character column shows as
    // it (a character may have more than one, as some of Shift-JIS's have:
    // CodePageDecoder::BytesOf); "." as every byte the column shows as "." (bytes below 20, FD to
    // FF, a lone A0); ASCII letters in either case unless `matchCase`. Refused with the reason
    // when a character is not in the code page, or is one the column never shows (1252's "ÿ",
    // whose byte FF it shows as "."); empty text, with none.
    [[nodiscard]] static Parsed<SearchPattern> FromText(std::u32string_view text,
                                                        const CodePageDecoder& decoder,
                                                        bool matchCase);

    [[nodiscard]] bool AtCharacters() const noexcept { return atCharacters_; }
    // The most bytes a match can take.
    [[nodiscard]] std::size_t MaxLength() const noexcept { return maxLength_; }
    // The length of the match that begins at data[0] and lies within `size` bytes, or 0.
    [[nodiscard]] std::size_t MatchAt(const std::uint8_t* data, std::size_t size) const noexcept;
    // Where the first match begins whose start lies in [from, to) of data[0, size); `trails`
    // (for a pattern AtCharacters) has bit p % 64 of word p / 64 set where byte p is a trail.
    // `size` when there is none; with `last`, the last such match instead.
    [[nodiscard]] std::size_t Find(const std::uint8_t* data, std::size_t size,
                                   const std::uint64_t* trails, std::size_t from, std::size_t to,
                                   bool last) const noexcept;

private:
    using Form = CharacterBytes;
    using Unit = std::vector<Form>;

    SearchPattern(std::vector<Unit> units, bool atCharacters);
    // The next place in [from, to) of data[0, size) where a match may begin; `to` for none.
    [[nodiscard]] std::size_t NextStart(const std::uint8_t* data, std::size_t size,
                                        std::size_t from, std::size_t to) const noexcept;

    std::vector<Unit> units_;
    bool atCharacters_ = false;
    std::size_t maxLength_ = 0;
    bool starts_[256] = {};  // the bytes a match can begin with
    // With filter_ 1, a match's first byte is first_[0] or first_[1]; with 2, its second byte
    // is also second_[0] or second_[1]; with 0, only starts_ says.
    int filter_ = 0;
    int first_[2] = {};
    int second_[2] = {};
    std::string plain_;  // every unit with one form: the bytes to compare
};

}  // namespace tarvil
