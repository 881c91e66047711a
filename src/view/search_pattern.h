#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "listing/character_set.h"
#include "text/parsed.h"

namespace tarvil {

// What a search looks for: a run of units, each matched by any one of a few byte strings of one
// length, one to four bytes. Text is the byte strings of a character set; where the set has
// characters of more than one byte, a text pattern is to be matched only at the start of a
// character, as the listing reads its bytes, so "A" never finds the trail byte of a double-byte
// character (the searcher, which knows where characters start, sees to that); hex bytes match
// anywhere. The pattern itself is only bytes, so any searcher over a file's bytes can use it.
class SearchPattern {
public:
    // Hex bytes as pairs of digits, in either case, with or without blanks between the pairs:
    // "4E 45", "4e45". Anything else is refused with the reason; no digits, with none.
    [[nodiscard]] static Parsed<SearchPattern> FromHex(std::string_view text);
    // Text in `set` (which outlives the pattern), each character as every byte string that the
    // set shows as it (CharacterSet::Encodings: a character may have more than one, as some of
    // Shift-JIS's have); in a code page, "." also as every byte the column shows as "." (bytes
    // below 20, FD to FF, a lone A0); ASCII letters in either case unless `matchCase`. Refused with
    // the reason when a character is not in the set, or, in a code page, is one the column never
    // shows (1252's "ÿ", whose byte FF it shows as "."); empty text, with none.
    [[nodiscard]] static Parsed<SearchPattern> FromText(std::u32string_view text,
                                                        const CharacterSet& set, bool matchCase);

    // The set whose characters the pattern holds; null for hex bytes.
    [[nodiscard]] const CharacterSet* Set() const noexcept { return set_; }
    // Whether a match must start at a character: text in a set with characters of more than one
    // byte.
    [[nodiscard]] bool AtCharacters() const noexcept { return atCharacters_; }
    // The bytes a match takes.
    [[nodiscard]] std::size_t MaxLength() const noexcept { return maxLength_; }
    // The length of the match that begins at data[0] and lies within `size` bytes, or 0.
    [[nodiscard]] std::size_t MatchAt(const std::uint8_t* data, std::size_t size) const noexcept;
    // Where the first match begins whose start lies in [from, to) of data[0, size); `trails`
    // (for a pattern AtCharacters) has bit p % 64 of word p / 64 set where byte p is a trail.
    // `size` when there is none; with `last`, the last such match instead.
    [[nodiscard]] std::size_t Find(const std::uint8_t* data, std::size_t size,
                                   const std::uint64_t* trails, std::size_t from, std::size_t to,
                                   bool last) const noexcept;
    // The same, a match taken where startsCharacter(p) says byte p may begin one.
    template <class StartsCharacter>
    [[nodiscard]] std::size_t FindWhere(const std::uint8_t* data, std::size_t size,
                                        std::size_t from, std::size_t to, bool last,
                                        StartsCharacter&& startsCharacter) const noexcept;

    // The length of each unit's byte strings, in order: where its characters start in a match.
    [[nodiscard]] const std::vector<std::uint8_t>& UnitLengths() const noexcept {
        return unitLengths_;
    }
    // Whether two patterns look for the same byte strings.
    [[nodiscard]] bool SameBytes(const SearchPattern& other) const noexcept;

private:
    struct Form {
        std::uint8_t bytes[CharacterSet::kMaxLength] = {};
        std::uint8_t length = 0;

        friend bool operator==(const Form&, const Form&) = default;
    };
    using Unit = std::vector<Form>;

    SearchPattern(std::vector<Unit> units, const CharacterSet* set, bool atCharacters);
    // The next place in [from, to) of data[0, size) where a match may begin; `to` for none.
    [[nodiscard]] std::size_t NextStart(const std::uint8_t* data, std::size_t size,
                                        std::size_t from, std::size_t to) const noexcept;

    std::vector<Unit> units_;
    std::vector<std::uint8_t> unitLengths_;
    const CharacterSet* set_ = nullptr;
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

template <class StartsCharacter>
std::size_t SearchPattern::FindWhere(const std::uint8_t* data, std::size_t size, std::size_t from,
                                     std::size_t to, bool last,
                                     StartsCharacter&& startsCharacter) const noexcept {
    std::size_t found = size;
    to = to < size ? to : size;
    std::size_t p = from;
    while (p < to) {
        p = NextStart(data, size, p, to);
        if (p >= to) {
            break;
        }
        if (MatchAt(data + p, size - p) != 0 && (!atCharacters_ || startsCharacter(p))) {
            found = p;
            if (!last) {
                return found;
            }
        }
        ++p;
    }
    return found;
}

// What Find looks for: one pattern, or the same text in several sets at once (All sets), in the
// order of preference: where two match at the same place, the earlier names the match.
class SearchPatterns {
public:
    // NOLINTNEXTLINE(google-explicit-constructor): a single pattern is the usual search.
    SearchPatterns(SearchPattern pattern) { patterns_.push_back(std::move(pattern)); }

    // `text` in each of `sets` that has all its characters, in their order, a set whose byte
    // strings are an earlier one's left out. Refused with the first set's reason where none has
    // them; empty text, with none.
    [[nodiscard]] static Parsed<SearchPatterns> FromTextInSets(
        std::u32string_view text, std::span<const CharacterSet* const> sets, bool matchCase);

    [[nodiscard]] const std::vector<SearchPattern>& Patterns() const noexcept { return patterns_; }
    // The most bytes a match of any of them can take.
    [[nodiscard]] std::size_t MaxLength() const noexcept;

private:
    SearchPatterns() = default;

    std::vector<SearchPattern> patterns_;
};

}  // namespace tarvil
