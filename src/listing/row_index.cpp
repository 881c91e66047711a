/*
 * Cuts a text into rows and records where each one starts, then answers position and span queries
 * without reading the text again. The builder takes spans strictly in row order and keeps three
 * things in step: bit planes for rows up to three bytes over kShortSpan, a list of exceptions for
 * other spans, and per-group totals. A lookup starts from its group's recorded start, adds
 * kShortSpan per row and the counted bits, then corrects for the exceptions. This works because an
 * exception's bits stay zero in both planes.
 */
#include "listing/row_index.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tarvil {

namespace {

constexpr std::size_t kWordsPerGroup = RowIndex::kGroupRows / 64;
// Lookups count bits in whole words from the group's first word, so no word may be shared by two
// groups.
static_assert(RowIndex::kGroupRows % 64 == 0);

// How much of a text is read before its pages may go.
constexpr std::size_t kScanStretch = std::size_t{16} << 20;

}  // namespace

RowIndex RowIndex::OfText(std::string_view text,
                          const std::function<void(std::size_t, std::size_t)>& scanned) {
    return OfPieces(std::span<const std::string_view>(&text, 1), scanned);
}

RowIndex RowIndex::OfPieces(std::span<const std::string_view> pieces,
                            const std::function<void(std::size_t, std::size_t)>& scanned) {
    RowIndexBuilder builder;
    std::size_t base = 0;  // where the piece begins in the whole text
    std::size_t released = 0;
    // Positions given to `scanned` run on across pieces, so `base` is added and one stretch may
    // span several pieces. An empty piece adds no row.
    for (const std::string_view piece : pieces) {
        const char* data = piece.data();
        const std::size_t size = piece.size();
        std::size_t start = 0;
        while (start < size) {
            const void* lf = std::memchr(data + start, '\n', size - start);
            // The span includes the "\n", so "abc\r\nde" gives rows of 5 and 2 bytes. Text ending
            // in "\n" gets no empty row after it.
            const std::size_t next =
                lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) + 1
                              : size;
            builder.Add(next - start);
            start = next;
            // Checked only between rows, so a stretch ends at a row's end and may be longer than
            // kScanStretch.
            if (scanned && base + start - released >= kScanStretch) {
                scanned(released, base + start);
                released = base + start;
            }
        }
        base += size;
    }
    // Hands over the remainder shorter than a stretch; nothing is left to report if the last
    // stretch ended exactly at the end.
    if (scanned && released < base) {
        scanned(released, base);
    }
    return builder.Finish();
}

// Worked example with a kShortSpan of 79: row 0 spans 80, row 1 is an exception of 30, row 2 spans
// 79. For row 3 the bits give 0 + 79 * 3 + 1 = 238, and the exception turns that into 238 - 79 +
// 30 = 189, which is 80 + 30 + 79.
std::size_t RowIndex::RowStart(std::size_t row) const noexcept {
    if (row >= rows_) {
        return bytes_;
    }
    const std::size_t group = row / kGroupRows;
    const std::size_t inGroup = row % kGroupRows;
    const std::size_t firstWord = group * kWordsPerGroup;
    const std::size_t word = row / 64;
    std::size_t longRows = 0;
    for (std::size_t w = firstWord; w < word; ++w) {
        longRows += static_cast<std::size_t>(std::popcount(longRows_[w]));
    }
    // Only the bits of rows before this one; for the first row of a word the mask is 0.
    const std::uint64_t below = (std::uint64_t{1} << (row % 64)) - 1;
    longRows += static_cast<std::size_t>(std::popcount(longRows_[word] & below));
    if (!longerRows_.empty()) {
        for (std::size_t w = firstWord; w < word; ++w) {
            longRows += 2 * static_cast<std::size_t>(std::popcount(longerRows_[w]));
        }
        longRows += 2 * static_cast<std::size_t>(std::popcount(longerRows_[word] & below));
    }
    std::size_t start = groupStarts_[group] + kShortSpan * inGroup + longRows;
    // The exceptions before the row have their own spans, not kShortSpan.
    const std::size_t first = ExceptionsOf(group);
    // How many of the group's exceptions come before `row`; an exception at `row` itself does not
    // move its own start.
    const std::size_t before = ExceptionFrom(row) - first;
    if (before > 0) {
        // spansThrough is a running sum within the group, so the last exception before the row
        // holds the total of them all.
        start = start - kShortSpan * before + exceptions_[first + before - 1].spansThrough;
    }
    return start;
}

std::size_t RowIndex::RowSpan(std::size_t row) const noexcept {
    // A set bit rules out an exception, so the search is needed only for rows without one.
    if (const std::size_t extra = Extra(row); extra > 0) {
        return kShortSpan + extra;
    }
    const std::size_t exception = ExceptionFrom(row);
    if (exception < exceptions_.size() && exceptions_[exception].row == row) {
        return ExceptionSpan(exception);
    }
    return kShortSpan;
}

bool operator==(const RowIndex& a, const RowIndex& b) noexcept {
    // A plane of zeros can remain after RemoveLast takes back the one row that needed it, so it
    // has to compare equal to no plane.
    auto sameLonger = [](const RowIndex& x, const RowIndex& y) {
        if (x.longerRows_.empty()) {
            return std::all_of(y.longerRows_.begin(), y.longerRows_.end(),
                               [](std::uint64_t w) { return w == 0; });
        }
        return x.longerRows_ == y.longerRows_ ||
               (y.longerRows_.empty() && std::all_of(x.longerRows_.begin(), x.longerRows_.end(),
                                                     [](std::uint64_t w) { return w == 0; }));
    };
    return a.rows_ == b.rows_ && a.bytes_ == b.bytes_ && a.longRows_ == b.longRows_ &&
           a.groupStarts_ == b.groupStarts_ && a.groupExceptions_ == b.groupExceptions_ &&
           a.exceptions_ == b.exceptions_ && sameLonger(a, b);
}

// With no exception left in the group, the result is the index where the next group's begin, or
// the list's size. Callers therefore check the bound and the row number before using the entry.
std::size_t RowIndex::ExceptionFrom(std::size_t row) const noexcept {
    const std::size_t group = row / kGroupRows;
    const auto begin = exceptions_.begin() + static_cast<std::ptrdiff_t>(ExceptionsOf(group));
    const auto end = exceptions_.begin() + static_cast<std::ptrdiff_t>(ExceptionsOf(group + 1));
    if (begin == end) {
        return ExceptionsOf(group);
    }
    const auto at = std::lower_bound(begin, end, row,
                                     [](const Exception& e, std::size_t r) { return e.row < r; });
    return static_cast<std::size_t>(at - exceptions_.begin());
}

std::size_t RowIndex::ExceptionSpan(std::size_t exception) const noexcept {
    const std::size_t first = ExceptionsOf(exceptions_[exception].row / kGroupRows);
    // The running sum restarts in each group, so a group's first exception has nothing to
    // subtract.
    const std::size_t before = exception > first ? exceptions_[exception - 1].spansThrough : 0;
    return exceptions_[exception].spansThrough - before;
}

// Counts capacity rather than size, so room taken by Reserve is included.
std::size_t RowIndex::MemoryBytes() const noexcept {
    return (longRows_.capacity() + longerRows_.capacity()) * sizeof(std::uint64_t) +
           groupStarts_.capacity() * sizeof(std::size_t) +
           groupExceptions_.capacity() * sizeof(std::size_t) +
           exceptions_.capacity() * sizeof(Exception);
}

void RowIndexBuilder::Reserve(std::size_t rows) {
    // Rounded up to cover a partly filled word: 1000 rows reserve 16 words and 2 groups. The
    // second plane and the exceptions are not reserved, as many texts need neither.
    index_.longRows_.reserve(rows / 64 + 1);
    index_.groupStarts_.reserve(rows / RowIndex::kGroupRows + 1);
    index_.groupExceptions_.reserve(rows / RowIndex::kGroupRows + 1);
}

// Must run before the group's first row changes bytes_ or the exceptions, since both values mark
// the state just before that row.
void RowIndexBuilder::StartGroup() {
    index_.groupStarts_.push_back(index_.bytes_);
    index_.groupExceptions_.push_back(index_.exceptions_.size());
}

void RowIndexBuilder::AddException(std::size_t span) {
    RowIndex& x = index_;
    const bool firstOfGroup = x.exceptions_.size() == x.groupExceptions_.back();
    const std::size_t before = firstOfGroup ? 0 : x.exceptions_.back().spansThrough;
    // rows_ is still the number of the row being added, because Add counts it only afterwards.
    x.exceptions_.push_back({x.rows_, before + span});
}

void RowIndexBuilder::AddFullRows(const std::uint64_t* longRows, const std::uint64_t* longerRows,
                                  std::size_t count) {
    // Up to a word of bits at a time, so a group's start is taken on a word's boundary.
    RowIndex& x = index_;
    for (std::size_t taken = 0; taken < count;) {
        const std::size_t row = x.rows_;
        if (row % 64 == 0) {
            if (row % RowIndex::kGroupRows == 0) {
                StartGroup();
            }
            NewWord();
        }
        // Stops at the end of the current destination word. With 70 rows present and 100 to add,
        // the first pass takes 58 rows to reach 128, and the second takes the remaining 42.
        const std::size_t rows = std::min(count - taken, 64 - row % 64);
        const std::size_t shift = taken % 64;
        auto take = [&](const std::uint64_t* plane) {
            std::uint64_t bits = plane[taken / 64] >> shift;
            // The source bits may straddle two words: in that second pass `shift` is 58, so 6 bits
            // come from one word and 36 from the next. The next word is read only when needed,
            // which keeps within the plane.
            if (shift != 0 && shift + rows > 64) {
                bits |= plane[taken / 64 + 1] << (64 - shift);
            }
            // Bits past `rows` would be counted in bytes_ and set for rows not yet added. A full
            // 64 is left out because shifting by 64 is undefined.
            if (rows < 64) {
                bits &= (std::uint64_t{1} << rows) - 1;
            }
            return bits;
        };
        const std::uint64_t bits = take(longRows);
        x.longRows_.back() |= bits << (row % 64);
        x.bytes_ += rows * RowIndex::kShortSpan + static_cast<std::size_t>(std::popcount(bits));
        if (longerRows != nullptr) {
            // A word of zeros does not create the second plane. When Longer() does create it,
            // NewWord has already run, so its last word matches that of longRows_.
            if (const std::uint64_t longer = take(longerRows); longer != 0) {
                Longer().back() |= longer << (row % 64);
                x.bytes_ += 2 * static_cast<std::size_t>(std::popcount(longer));
            }
        }
        x.rows_ += rows;
        taken += rows;
    }
}

namespace {

// The `count` (1 to 64) bits of `plane` from bit `first` on, as the low bits of a word.
std::uint64_t BitsFrom(const std::vector<std::uint64_t>& plane, std::size_t first,
                       std::size_t count) noexcept {
    const std::size_t word = first / 64;
    const std::size_t shift = first % 64;
    std::uint64_t bits = plane[word] >> shift;
    if (shift != 0 && shift + count > 64) {
        bits |= plane[word + 1] << (64 - shift);
    }
    return count < 64 ? bits & ((std::uint64_t{1} << count) - 1) : bits;
}

}  // namespace

// Groups here may begin at different rows than in `other`, so group starts and running sums are
// built anew instead of copied. If `other` has 100 rows and an exception at 70, the runs are 64
// and 6 rows, the exception, then 29 rows.
void RowIndexBuilder::Append(const RowIndex& other) {
    // The runs of rows between the other index's exceptions go a word of bits at a time; each
    // exception goes by its span.
    const bool longer = !other.longerRows_.empty();
    std::size_t row = 0;
    for (std::size_t e = 0; row < other.rows_; ++e) {
        const bool exception = e < other.exceptions_.size();
        const std::size_t until = exception ? other.exceptions_[e].row : other.rows_;
        while (row < until) {
            const std::size_t count = std::min<std::size_t>(64, until - row);
            const std::uint64_t longRows = BitsFrom(other.longRows_, row, count);
            const std::uint64_t longerRows = longer ? BitsFrom(other.longerRows_, row, count) : 0;
            AddFullRows(&longRows, longer ? &longerRows : nullptr, count);
            row += count;
        }
        if (exception) {
            Add(other.ExceptionSpan(e));
            ++row;
        }
    }
}

void RowIndexBuilder::RemoveLast() noexcept {
    RowIndex& x = index_;
    const std::size_t row = x.rows_ - 1;
    // RowSpan reads the row's bits and its exception, so this comes before either is removed.
    x.bytes_ -= x.RowSpan(row);
    if (!x.exceptions_.empty() && x.exceptions_.back().row == row) {
        x.exceptions_.pop_back();
    }
    // Adding a row only ever sets bits, so a leftover bit would lengthen whichever row takes this
    // place next.
    x.longRows_[row / 64] &= ~(std::uint64_t{1} << (row % 64));
    if (!x.longerRows_.empty()) {
        x.longerRows_[row / 64] &= ~(std::uint64_t{1} << (row % 64));
    }
    // This row had opened the word, and perhaps the group, and adding a row here again pushes new
    // ones. Taking back row 512 drops word 8 and group 1.
    if (row % 64 == 0) {
        x.longRows_.pop_back();
        if (!x.longerRows_.empty()) {
            x.longerRows_.pop_back();
        }
        if (row % RowIndex::kGroupRows == 0) {
            x.groupStarts_.pop_back();
            x.groupExceptions_.pop_back();
        }
    }
    x.rows_ = row;
}

RowIndex RowIndexBuilder::Finish() {
    RowIndex done = std::move(index_);
    // A move leaves the plain counters rows_ and bytes_ at their old values, so the builder is
    // empty only after this reset.
    index_ = RowIndex();
    return done;
}

}  // namespace tarvil
