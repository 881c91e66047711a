#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "listing/character_set.h"
#include "view/listing_bytes.h"
#include "view/listing_text.h"
#include "view/search_pattern.h"

namespace tarvil {

// A search over the bytes a listing shows, run in steps so that the caller can keep its window
// alive and stop it. Forward it finds the first match that starts at or after `start`, going on
// from the listing's start when there is none up to the end; backward, the last match that
// starts before `start`, going on from the end. Rows are reached only through the text's
// RowCount, Row and ForEachRow. The text is shared, so a view may load another meanwhile.
//
// A text pattern matches only where a character of its set starts: in the listing's own set
// (`set`, which outlives the search) as the listing reads its characters; in another set as a
// scan of the file's bytes in that set would: anywhere in UTF-8 (no well-formed sequence begins
// inside another), at even offsets in UTF-16, where a code page's pairs from the nearest byte
// that ends a character leave a character's start (looking back at most kPairLookBack bytes
// before the rows a step reads, unless the step before ended there; further, the pairs are taken
// to start at those rows), and anywhere in the other sets.
class ListingSearch {
public:
    enum class Direction { kForward, kBackward };

    ListingSearch(ListingText text, const CharacterSet& set, const SearchPatterns& patterns,
                  ByteOffset start, Direction direction);

    // Rows looked at by one step: a few dozen microseconds of work.
    static constexpr std::size_t kRowsPerStep = 2048;
    static constexpr std::size_t kPairLookBack = 1024;

    // Looks at the next rows; true once the search has ended.
    bool Step();
    [[nodiscard]] bool Done() const noexcept { return done_; }
    // The match found, once the search has ended with one.
    [[nodiscard]] const std::optional<ByteRange>& Match() const noexcept { return match_; }
    // The set of the pattern that matched (null for hex bytes, or before a match).
    [[nodiscard]] const CharacterSet* MatchSet() const noexcept { return matchSet_; }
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
    // Where a row's bytes begin in the buffer, and how its characters lie: how many of its first
    // bytes the row before shows, how many of the next row's it shows at its end, how many it has.
    struct Mark {
        std::size_t at;
        ByteOffset offset;
        std::uint8_t carryIn;
        std::uint8_t carried;
        std::uint8_t count;
    };
    // Where a pattern's matches may start.
    enum class Starts {
        kAnywhere,
        kListingPairs,  // the listing's code page, paired as its rows pair
        kPairs,         // another code page, paired from the bytes
        kListingSet,    // the listing's set, read as its rows read it
        kEvenOffsets,   // UTF-16 not listed in
    };
    struct Candidate {
        SearchPattern pattern;
        Starts starts;
        std::vector<std::uint64_t>
            trails;              // kListingPairs, kPairs: a bit per byte, set for a trail
        bool trailOpen = false;  // kPairs: whether the next byte read is a trail
        // kPairs: whether row `pairedTo` begins with a trail, as the rows read last left it.
        std::size_t pairedTo = ~std::size_t{0};
        bool trailAtPairedTo = false;
    };

    // Reads rows [first, end) into the buffer, and after them as many bytes as a match that
    // begins in them (or a character of theirs) can reach.
    void Read(std::size_t first, std::size_t end);
    void TakeRow(std::string_view row, std::size_t index, bool& listingTrail, std::size_t& carry);
    [[nodiscard]] bool StartsListingCharacter(std::size_t p);
    // Whether the listing reads a character of `length` bytes at p.
    [[nodiscard]] bool ReadsCharacterAt(std::size_t p, std::size_t length);
    // Whether the first byte of row `index` is a trail when `leads` pair the bytes before it.
    [[nodiscard]] bool PairOpenBefore(std::size_t index, const LeadByteSet& leads) const;
    [[nodiscard]] std::size_t MarkOf(std::size_t at) const noexcept;
    [[nodiscard]] ByteOffset OffsetOf(std::size_t at) const noexcept;
    [[nodiscard]] std::size_t PositionOf(ByteOffset offset) const noexcept;

    ListingText text_;
    const CharacterSet* set_;
    std::vector<Candidate> candidates_;
    std::size_t reach_ = 0;
    bool forward_;
    Pass passes_[2];
    std::size_t pass_ = 0;
    std::size_t cursor_ = 0;  // the next row forward, the row after the next backward
    std::size_t rowsDone_ = 0;
    std::size_t rowsTotal_ = 0;
    bool done_ = false;
    std::optional<ByteRange> match_;
    const CharacterSet* matchSet_ = nullptr;

    std::vector<std::uint8_t> bytes_;  // the rows' bytes, size_ of them
    std::vector<Mark> marks_;
    std::size_t size_ = 0;
    std::size_t own_ = 0;  // the bytes of the rows read; the rest only complete matches
    // The character starts of the last row the listing's set was read in (a bit per byte).
    std::size_t startsRow_ = ~std::size_t{0};
    std::uint32_t rowStarts_ = 0;
};

}  // namespace tarvil
