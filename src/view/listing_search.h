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
#include "view/search_pattern.h"

namespace tarvil {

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
    // The rows of one step where their bytes come from the file (RowSource::ReadBytes).
    static constexpr std::size_t kFileRowsPerStep = 65536;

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
    void TakeRow(std::string_view row, std::size_t index, bool& trail);
    // Reads the bytes of rows [first, end) and `reach` after them from the file the rows are
    // made from, where the text has one; false where it has none.
    bool ReadFileBytes(std::size_t first, std::size_t end, std::size_t reach);
    [[nodiscard]] ByteOffset OffsetOf(std::size_t at) const noexcept;
    [[nodiscard]] std::size_t PositionOf(ByteOffset offset) const noexcept;

    ListingText text_;
    LeadByteSet leads_;
    SearchPattern pattern_;
    bool forward_;
    Pass passes_[2];
    std::size_t pass_ = 0;
    std::size_t rowsPerStep_ = kRowsPerStep;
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
