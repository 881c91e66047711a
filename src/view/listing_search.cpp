/*
 * Finds a pattern among a listing's bytes, one chunk of rows per Step. The constructor plans two
 * passes: from the start to one end of the listing, then round from the other end. A Step reads
 * its chunk and a few bytes beyond into bytes_, notes pair trails in trails_, and hands both to
 * the pattern. marks_ ties places in that buffer to listing offsets, so OffsetOf and PositionOf
 * hold good until the next Read. Call Step until it returns true, then ask for Match.
 */
#include "view/listing_search.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "listing/row_layout.h"
#include "listing/row_pairs.h"
#include "view/listing_characters.h"

namespace tarvil {

ListingSearch::ListingSearch(ListingText text, const LeadByteSet& leads, SearchPattern pattern,
                             ByteOffset start, Direction direction)
    : text_(std::move(text)),
      leads_(leads),
      pattern_(std::move(pattern)),
      forward_(direction == Direction::kForward) {
    const std::size_t rows = text_.RowCount();
    const ByteOffset end = ListingEnd(text_);
    constexpr ByteOffset kAll = ~ByteOffset{0};
    if (forward_) {
        // The row that holds `start` is looked at in both passes, for matches on either side.
        std::size_t row = rows;
        if (start < end) {
            const std::optional<ListedRow> holding = RowOfOffset(text_, start);
            row = holding ? holding->index : 0;
        }
        // Example: with 10 rows of 16 bytes and start 20, the holding row is 1. The first pass
        // takes rows 1 to 9 for matches from 20 on, the second rows 0 and 1 for matches before 20,
        // and rowsTotal_ is 11. A start at or past the end leaves the first pass without rows.
        passes_[0] = {row, rows, start, kAll};
        passes_[1] = {0, std::min(row + 1, rows), 0, start};
        cursor_ = passes_[0].firstRow;
    } else {
        std::size_t row = rows;  // the row after the one that holds the byte before `start`
        if (start == 0) {
            row = 0;
        } else if (start <= end) {
            const std::optional<ListedRow> holding = RowOfOffset(text_, start - 1);
            row = holding ? holding->index + 1 : rows;
        }
        // Here the row that holds start - 1 is in both passes. With start 0 the first pass has no
        // rows and the second has them all.
        passes_[0] = {0, row, 0, start};
        passes_[1] = {row > 0 ? row - 1 : 0, rows, start, kAll};
        cursor_ = passes_[0].endRow;
    }
    // A file's bytes are read straight, a megabyte a step; rows read back, fewer.
    if (text_.ReadBytes(0, {})) {
        rowsPerStep_ = kFileRowsPerStep;
    }
    rowsTotal_ =
        (passes_[0].endRow - passes_[0].firstRow) + (passes_[1].endRow - passes_[1].firstRow);
}

double ListingSearch::Progress() const noexcept {
    // A search without rows counts as complete, which also avoids a division by zero.
    if (done_ || rowsTotal_ == 0) {
        return 1.0;
    }
    return static_cast<double>(rowsDone_) / static_cast<double>(rowsTotal_);
}

bool ListingSearch::Step() {
    if (done_) {
        return true;
    }
    const Pass& pass = passes_[pass_];
    std::size_t first;
    std::size_t end;
    if (forward_) {
        first = cursor_;
        end = std::min(cursor_ + rowsPerStep_, pass.endRow);
        cursor_ = end;
    } else {
        end = cursor_;
        // The comparison keeps the unsigned subtraction from wrapping. With cursor_ at 5000 and
        // 2048 rows a step, the chunks are 2952 to 5000, 904 to 2952 and 0 to 904.
        first = std::max(cursor_ > rowsPerStep_ ? cursor_ - rowsPerStep_ : 0, pass.firstRow);
        cursor_ = first;
    }
    if (first < end) {
        Read(first, end);
        rowsDone_ += end - first;
        // The pass's offsets become places in this buffer, so the row shared by both passes gives
        // no match from the wrong side of the start.
        const std::size_t from = PositionOf(pass.from);
        const std::size_t to = PositionOf(pass.to);
        // Starts are limited to own_: a match that begins in the extra bytes belongs to the step
        // that reads that row as its own.
        const std::size_t at = pattern_.Find(bytes_.data(), size_, trails_.data(), from,
                                             std::min(to, own_), !forward_);
        if (at < size_) {
            const ByteOffset offset = OffsetOf(at);
            match_ = ByteRange{offset, offset + pattern_.MaxLength()};
            done_ = true;
            return true;
        }
    }
    const bool passOver = forward_ ? cursor_ >= pass.endRow : cursor_ <= pass.firstRow;
    if (passOver) {
        // The second pass ending without a match leaves match_ empty. A first pass without rows
        // moves on here after one Step.
        if (pass_ == 1) {
            done_ = true;
        } else {
            pass_ = 1;
            cursor_ = forward_ ? passes_[1].firstRow : passes_[1].endRow;
        }
    }
    return done_;
}

void ListingSearch::Read(std::size_t first, std::size_t end) {
    // The last byte of the longest match lies this far past its first, so the pattern must have at
    // least one byte.
    const std::size_t reach = pattern_.MaxLength() - 1;
    if (ReadFileBytes(first, end, reach)) {
        return;
    }
    // Room for every byte the rows can hold, filled in place and cut to size at the end.
    bytes_.resize((end - first) * kRowBytes + reach + kRowBytes);
    // TakeRow sets bits with OR, so old ones must be cleared. The spare words cover a part-filled
    // last word and a spill into the next.
    trails_.assign(bytes_.size() / 64 + 2, 0);
    marks_.clear();
    size_ = 0;
    // The chunk may begin in the middle of a pair.
    bool trail = pattern_.AtCharacters() && RowStartsWithTrail(text_, first, leads_);
    std::size_t index = first;
    text_.ForEachRow(first, end - first,
                     [&](std::string_view row) { TakeRow(row, index++, trail); });
    own_ = size_;
    // A match that begins in these rows may end in the rows after them.
    for (std::size_t i = end; size_ - own_ < reach && i < text_.RowCount(); ++i) {
        if (bytes_.size() < size_ + kRowBytes) {
            bytes_.resize(size_ + kRowBytes + reach);
            // Unlike assign, resize keeps the bits already set for earlier rows.
            trails_.resize(bytes_.size() / 64 + 2, 0);
        }
        TakeRow(text_.Row(i), i, trail);
    }
}

void ListingSearch::TakeRow(std::string_view row, std::size_t index, bool& trail) {
    const std::optional<RowBytes> bytes = ReadRowBytes(row);
    if (!bytes) {
        // A row without bytes breaks the run, so no pair is carried across it.
        trail = false;
        return;
    }
    marks_.push_back({size_, WholeRowOffset(index, bytes->offset)});
    std::memcpy(bytes_.data() + size_, bytes->bytes, bytes->count);
    if (pattern_.AtCharacters()) {
        const RowPairs paired = PairRow(*bytes, row.size(), trail, leads_);
        const std::uint64_t mask = paired.pairs.trails & ((1U << bytes->count) - 1);
        const std::size_t shift = size_ % 64;
        trails_[size_ / 64] |= mask << shift;
        if (shift != 0) {
            // After short rows size_ may be 60: four bits then go into one word and the other
            // twelve into the next. At shift 0 nothing spills, and a shift by 64 would be
            // undefined.
            trails_[size_ / 64 + 1] |= mask >> (64 - shift);
        }
        trail = paired.opensPair;
    }
    size_ += bytes->count;
}

bool ListingSearch::ReadFileBytes(std::size_t first, std::size_t end, std::size_t reach) {
    // The rows' bytes straight from the file, where the text has them: no row is read back.
    const std::size_t own = (end - first) * kRowBytes;
    bytes_.resize(own + reach + kRowBytes);
    // Relies on full rows before this one, so that row 3 begins at offset 48.
    const ByteOffset offset = ByteOffset{first} * kRowBytes;
    const std::optional<RowSource::FileBytes> got =
        text_.ReadBytes(offset, std::span<std::uint8_t>(bytes_.data(), own + reach));
    if (!got) {
        return false;
    }
    size_ = got->read;
    // Near the end of the file fewer bytes arrive than asked for, so own_ may shrink too.
    own_ = std::min(own, size_);
    marks_.assign(1, Mark{0, offset});
    trails_.assign(bytes_.size() / 64 + 2, 0);
    if (pattern_.AtCharacters() && !leads_.Empty()) {
        // The pairs sixteen bytes at a time, as the rows pair them (PairBytes).
        std::fill(bytes_.begin() + static_cast<std::ptrdiff_t>(size_), bytes_.end(), 0);
        bool trail = got->carried > 0;
        for (std::size_t at = 0; at < size_; at += kRowBytes) {
            std::uint8_t chunk[kRowBytes];
            // The buffer has kRowBytes of zeroed room past the bytes asked for, so a short last
            // chunk can be copied whole.
            std::memcpy(chunk, bytes_.data() + at, kRowBytes);
            const std::uint32_t leads =
                leads_.LeadBits(chunk) & ((1U << std::min(kRowBytes, size_ - at)) - 1);
            const BytePairs pairs = PairBytes(leads, trail);
            // at is a multiple of 16, so the shift is 0, 16, 32 or 48 and sixteen bits stay within
            // one word.
            trails_[at / 64] |= std::uint64_t{pairs.trails} << (at % 64);
            // A pair that starts at the chunk's last byte makes the next chunk's first byte a
            // trail.
            trail = (pairs.starts >> (kRowBytes - 1) & 1U) != 0;
        }
    }
    return true;
}

ByteOffset ListingSearch::OffsetOf(std::size_t at) const noexcept {
    auto mark = std::upper_bound(marks_.begin(), marks_.end(), at,
                                 [](std::size_t a, const Mark& m) { return a < m.at; });
    // Needs at least one mark, which holds for any place below size_. With marks at 0 for 0x100
    // and 16 for 0x110, place 18 gives 0x112.
    --mark;  // the buffer begins with a row's bytes
    return mark->offset + (at - mark->at);
}

std::size_t ListingSearch::PositionOf(ByteOffset offset) const noexcept {
    // The place in the buffer of the first byte at or after `offset`.
    auto mark = std::upper_bound(marks_.begin(), marks_.end(), offset,
                                 [](ByteOffset o, const Mark& m) { return o < m.offset; });
    if (mark == marks_.begin()) {
        return 0;
    }
    --mark;
    const std::size_t next = mark + 1 == marks_.end() ? size_ : (mark + 1)->at;
    // An offset in a gap between rows is cut to the next row's start: with 16 bytes at offset 0
    // and the next row at 0x20, offset 0x18 gives place 16. An offset past the buffer gives size_.
    const ByteOffset within = std::min<ByteOffset>(offset - mark->offset, next - mark->at);
    return mark->at + static_cast<std::size_t>(within);
}

}  // namespace tarvil
