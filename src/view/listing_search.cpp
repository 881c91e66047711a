#include "view/listing_search.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "listing/row_layout.h"
#include "listing/row_pairs.h"
#include "view/listing_characters.h"

namespace tarvil {

ListingSearch::ListingSearch(ListingText text, const CharacterSet& set,
                             const SearchPatterns& patterns, ByteOffset start, Direction direction)
    : text_(std::move(text)), set_(&set), forward_(direction == Direction::kForward) {
    for (const SearchPattern& pattern : patterns.Patterns()) {
        Candidate candidate{pattern, Starts::kAnywhere, {}, false};
        const CharacterSet* of = pattern.Set();
        if (of != nullptr && pattern.AtCharacters()) {
            if (of == &set) {
                candidate.starts = set.IsCodePage() ? Starts::kListingPairs : Starts::kListingSet;
            } else if (of->Kind() == CharacterSetKind::kDoubleByte) {
                candidate.starts = Starts::kPairs;
            } else if (of->Kind() == CharacterSetKind::kUtf16Le ||
                       of->Kind() == CharacterSetKind::kUtf16Be) {
                candidate.starts = Starts::kEvenOffsets;
            }
        }
        // The characters of a row of the listing's set may end in the next row's bytes.
        if (candidate.starts == Starts::kListingSet) {
            reach_ = std::max(reach_, kMaxCarriedBytes);
        }
        candidates_.push_back(std::move(candidate));
    }
    reach_ = std::max(reach_, patterns.MaxLength() - 1);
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
        passes_[0] = {0, row, 0, start};
        passes_[1] = {row > 0 ? row - 1 : 0, rows, start, kAll};
        cursor_ = passes_[0].endRow;
    }
    rowsTotal_ =
        (passes_[0].endRow - passes_[0].firstRow) + (passes_[1].endRow - passes_[1].firstRow);
}

double ListingSearch::Progress() const noexcept {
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
        end = std::min(cursor_ + kRowsPerStep, pass.endRow);
        cursor_ = end;
    } else {
        end = cursor_;
        first = std::max(cursor_ > kRowsPerStep ? cursor_ - kRowsPerStep : 0, pass.firstRow);
        cursor_ = first;
    }
    if (first < end) {
        Read(first, end);
        rowsDone_ += end - first;
        const std::size_t from = PositionOf(pass.from);
        const std::size_t to = std::min(PositionOf(pass.to), own_);
        const std::uint8_t* data = bytes_.data();
        // The earliest match forward, the last backward; at the same place the earlier pattern.
        std::size_t best = size_;
        const Candidate* found = nullptr;
        for (Candidate& candidate : candidates_) {
            const SearchPattern& pattern = candidate.pattern;
            const bool last = !forward_;
            std::size_t at = size_;
            switch (candidate.starts) {
                case Starts::kAnywhere:
                    at = pattern.FindWhere(data, size_, from, to, last,
                                           [](std::size_t) { return true; });
                    break;
                case Starts::kListingPairs:
                case Starts::kPairs:
                    at = pattern.Find(data, size_, candidate.trails.data(), from, to, last);
                    break;
                case Starts::kListingSet:
                    // Each of the match's characters is one the listing reads whole: none is
                    // cut by a row that ends the characters (a tail row).
                    at = pattern.FindWhere(data, size_, from, to, last, [&](std::size_t p) {
                        for (const std::uint8_t length : pattern.UnitLengths()) {
                            if (!ReadsCharacterAt(p, length)) {
                                return false;
                            }
                            p += length;
                        }
                        return true;
                    });
                    break;
                case Starts::kEvenOffsets:
                    at = pattern.FindWhere(data, size_, from, to, last, [this](std::size_t p) {
                        return (OffsetOf(p) & 1U) == 0;
                    });
                    break;
            }
            if (at < size_ && (found == nullptr || (forward_ ? at < best : at > best))) {
                best = at;
                found = &candidate;
            }
        }
        if (found != nullptr) {
            const ByteOffset offset = OffsetOf(best);
            match_ = ByteRange{offset, offset + found->pattern.MatchAt(data + best, size_ - best)};
            matchSet_ = found->pattern.Set();
            done_ = true;
            return true;
        }
    }
    const bool passOver = forward_ ? cursor_ >= pass.endRow : cursor_ <= pass.firstRow;
    if (passOver) {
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
    // Room for every byte the rows can hold, filled in place and cut to size at the end.
    bytes_.resize((end - first) * kRowBytes + reach_ + kRowBytes);
    bool listingTrail = false;
    std::size_t carry = 0;
    for (Candidate& candidate : candidates_) {
        switch (candidate.starts) {
            case Starts::kListingPairs:
                listingTrail = RowStartsWithTrail(text_, first, set_->LeadBytes());
                candidate.trails.assign(bytes_.size() / 64 + 2, 0);
                break;
            case Starts::kPairs:
                // Forward, a step's rows follow the last step's own, whose pairs tell.
                candidate.trailOpen =
                    candidate.pairedTo == first
                        ? candidate.trailAtPairedTo
                        : PairOpenBefore(first, candidate.pattern.Set()->LeadBytes());
                candidate.trails.assign(bytes_.size() / 64 + 2, 0);
                break;
            case Starts::kListingSet:
                carry = RowCarryIn(text_, first, *set_);
                break;
            default:
                break;
        }
    }
    marks_.clear();
    size_ = 0;
    startsRow_ = ~std::size_t{0};
    std::size_t index = first;
    text_.ForEachRow(first, end - first,
                     [&](std::string_view row) { TakeRow(row, index++, listingTrail, carry); });
    own_ = size_;
    for (Candidate& candidate : candidates_) {
        candidate.pairedTo = end;
        candidate.trailAtPairedTo = candidate.trailOpen;
    }
    // A match that begins in these rows may end in the rows after them.
    for (std::size_t i = end; size_ - own_ < reach_ && i < text_.RowCount(); ++i) {
        if (bytes_.size() < size_ + kRowBytes) {
            bytes_.resize(size_ + kRowBytes + reach_);
            for (Candidate& candidate : candidates_) {
                if (!candidate.trails.empty()) {
                    candidate.trails.resize(bytes_.size() / 64 + 2, 0);
                }
            }
        }
        TakeRow(text_.Row(i), i, listingTrail, carry);
    }
}

void ListingSearch::TakeRow(std::string_view row, std::size_t index, bool& listingTrail,
                            std::size_t& carry) {
    const std::optional<RowBytes> bytes = ReadRowBytes(row);
    if (!bytes) {
        listingTrail = false;
        carry = 0;
        return;
    }
    const std::size_t carried = bytes->count == kRowBytes ? CarriedCells(row.size()) : 0;
    // A row holds its offset's low 32 bits; its index gives the rest.
    marks_.push_back({size_, WholeRowOffset(index, bytes->offset),
                      static_cast<std::uint8_t>(std::min(carry, bytes->count)),
                      static_cast<std::uint8_t>(carried), static_cast<std::uint8_t>(bytes->count)});
    std::memcpy(bytes_.data() + size_, bytes->bytes, bytes->count);
    const std::uint64_t inRow = (std::uint64_t{1} << bytes->count) - 1;
    auto mark = [this](std::vector<std::uint64_t>& trails, std::uint64_t mask) {
        const std::size_t shift = size_ % 64;
        trails[size_ / 64] |= mask << shift;
        if (shift != 0) {
            trails[size_ / 64 + 1] |= mask >> (64 - shift);
        }
    };
    std::optional<RowPairs> listed;
    for (Candidate& candidate : candidates_) {
        if (candidate.starts == Starts::kListingPairs) {
            if (!listed) {
                listed = PairRow(*bytes, row.size(), listingTrail, set_->LeadBytes());
            }
            mark(candidate.trails, listed->pairs.trails & inRow);
        } else if (candidate.starts == Starts::kPairs) {
            const LeadByteSet& leads = candidate.pattern.Set()->LeadBytes();
            const BytePairs pairs =
                PairBytes(leads.LeadBits(bytes->bytes) & static_cast<std::uint32_t>(inRow),
                          candidate.trailOpen);
            mark(candidate.trails, pairs.trails & inRow);
            candidate.trailOpen = (pairs.starts >> (bytes->count - 1) & 1U) != 0;
        }
    }
    if (listed) {
        listingTrail = listed->opensPair;
    }
    carry = carried;
    size_ += bytes->count;
}

bool ListingSearch::StartsListingCharacter(std::size_t p) {
    const std::size_t index = MarkOf(p);
    const Mark& m = marks_[index];
    if (index != startsRow_) {
        // The row's characters as CharactersOfRow reads them: from after the bytes the row
        // before shows, a full row's last character taking the bytes the row carries.
        const std::size_t limit = std::min<std::size_t>(m.count + m.carried, size_ - m.at);
        std::uint32_t starts = 0;
        for (std::size_t q = m.carryIn; q < m.count;) {
            starts |= 1U << q;
            const Character c = set_->Decode(bytes_.data() + m.at + q, limit - q, true);
            q += std::max<std::size_t>(c.length, 1);
        }
        startsRow_ = index;
        rowStarts_ = starts;
    }
    return (rowStarts_ >> (p - m.at) & 1U) != 0;
}

bool ListingSearch::ReadsCharacterAt(std::size_t p, std::size_t length) {
    // A character starts at p and the next one `length` bytes on, none between them.
    if (p >= size_ || !StartsListingCharacter(p)) {
        return false;
    }
    for (std::size_t q = p + 1; q < p + length && q < size_; ++q) {
        if (StartsListingCharacter(q)) {
            return false;
        }
    }
    return p + length >= size_ || StartsListingCharacter(p + length);
}

bool ListingSearch::PairOpenBefore(std::size_t index, const LeadByteSet& leads) const {
    // Back to the nearest byte that is no lead: a character starts after it, and the lead bytes
    // from there pair up in turn. The file's first byte starts one too.
    std::size_t run = 0;
    for (std::size_t i = index; i > 0 && run < kPairLookBack;) {
        --i;
        const std::optional<RowBytes> bytes = ReadRowBytes(text_.Row(i));
        if (!bytes) {
            continue;
        }
        for (std::size_t c = bytes->count; c > 0; --c) {
            if (!leads.Contains(bytes->bytes[c - 1])) {
                return run % 2 == 1;
            }
            ++run;
        }
        if (i == 0) {
            return run % 2 == 1;
        }
    }
    return index > 0 && run < kPairLookBack && run % 2 == 1;
}

std::size_t ListingSearch::MarkOf(std::size_t at) const noexcept {
    auto mark = std::upper_bound(marks_.begin(), marks_.end(), at,
                                 [](std::size_t a, const Mark& m) { return a < m.at; });
    // The buffer begins with a row's bytes.
    return static_cast<std::size_t>(mark - marks_.begin()) - 1;
}

ByteOffset ListingSearch::OffsetOf(std::size_t at) const noexcept {
    const Mark& mark = marks_[MarkOf(at)];
    return mark.offset + (at - mark.at);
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
    const ByteOffset within = std::min<ByteOffset>(offset - mark->offset, next - mark->at);
    return mark->at + static_cast<std::size_t>(within);
}

}  // namespace tarvil
