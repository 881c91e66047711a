#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "listing/code_page.h"
#include "view/listing_bytes.h"
#include "view/listing_text.h"

namespace tarvil {

// What a search looks for: a run of units, each matched by any one of a few byte strings of one
// or two bytes. A text pattern is matched only at the start of a character, as the listing pairs
// its bytes, so "A" never finds the trail byte of a double-byte character; hex bytes match
// anywhere.
class SearchPattern {
public:
    // Hex bytes as pairs of digits, in either case, with or without blanks between the pairs:
    // "4E 45", "4e45". nullopt and the reason for anything else; an empty reason for no digits.
    [[nodiscard]] static std::optional<SearchPattern> FromHex(std::string_view text,
                                                              std::string& refusal);
    // Text, each character as every byte string that the code page shows as it (a character
    // may have more than one, as some of Shift-JIS's have); ASCII letters in either case unless
    // `matchCase`. nullopt and the reason when a character is not in the code page; an empty
    // reason for empty text.
    [[nodiscard]] static std::optional<SearchPattern> FromText(std::u32string_view text,
                                                               const CodePageDecoder& decoder,
                                                               bool matchCase,
                                                               std::string& refusal);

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
    struct Form {
        std::uint8_t bytes[2] = {};
        std::uint8_t length = 0;
    };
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

// A search over the bytes a listing shows, run in steps so that the caller can keep its window
// alive and stop it. Forward it finds the first match that starts at or after `start`, going on
// from the listing's start when there is none up to the end; backward, the last match that
// starts before `start`, going on from the end. Rows are reached only through the text's
// RowCount, Row and ForEachRow. The text is shared, so a view may load another meanwhile.
class ListingSearch {
public:
    enum class Direction { kForward, kBackward };

    ListingSearch(ListingText text, const LeadByteSet& leads, SearchPattern pattern,
                  ByteOffset start, Direction direction);

    // Rows looked at by one step: a few dozen microseconds of work.
    static constexpr std::size_t kRowsPerStep = 2048;

    // Looks at the next rows; true once the search has ended.
    bool Step();
    [[nodiscard]] bool Done() const noexcept { return done_; }
    // The match found, once the search has ended with one.
    [[nodiscard]] const std::optional<ByteRange>& Match() const noexcept { return match_; }
    // Whether the match lies past the listing's end (or before its start, backward), reached by
    // going on from the other end.
    [[nodiscard]] bool Wrapped() const noexcept { return pass_ > 0; }
    // How much of the listing has been looked at, 0 to 1.
    [[nodiscard]] double Progress() const noexcept;

private:
    // Rows [firstRow, endRow), looked at for matches that start in [from, to).
    struct Pass {
        std::size_t firstRow = 0;
        std::size_t endRow = 0;
        ByteOffset from = 0;
        ByteOffset to = 0;
    };
    // Where a row's bytes begin in the buffer.
    struct Mark {
        std::size_t at;
        ByteOffset offset;
    };

    // Reads rows [first, end) into the buffer, and after them as many bytes as a match that
    // begins in them can reach.
    void Read(std::size_t first, std::size_t end);
    void TakeRow(std::string_view row, bool& trail);
    [[nodiscard]] ByteOffset OffsetOf(std::size_t at) const noexcept;
    [[nodiscard]] std::size_t PositionOf(ByteOffset offset) const noexcept;

    ListingText text_;
    LeadByteSet leads_;
    SearchPattern pattern_;
    bool forward_;
    Pass passes_[2];
    std::size_t pass_ = 0;
    std::size_t cursor_ = 0;  // the next row forward, the row after the next backward
    std::size_t rowsDone_ = 0;
    std::size_t rowsTotal_ = 0;
    bool done_ = false;
    std::optional<ByteRange> match_;

    std::vector<std::uint8_t> bytes_;    // the rows' bytes, size_ of them
    std::vector<std::uint64_t> trails_;  // a bit per byte: whether it is a trail
    std::vector<Mark> marks_;
    std::size_t size_ = 0;
    std::size_t own_ = 0;  // the bytes of the rows read; the rest only complete matches
};

}  // namespace tarvil
