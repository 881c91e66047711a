#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "listing/row_layout.h"

namespace tarvil {

// Where each row of a listing's text starts, in about 1.25 bits a row, found without reading the
// text. Nearly every row of a listing is a full row, 77 to 80 characters and CR LF: one bit a
// row says "one longer" (the 78 characters of a Windows code page's row that carries a trail),
// and a second bit "two longer" (so 79 and 80, the rows of the other character sets that carry up
// to three bytes of a character), kept only once a listing has such a row; the start of every
// 512th row turns the bits before a row into its position. The other rows (a short block's tail
// row, the last row, any line of a text that is no listing) are kept one by one as exceptions. A
// row's start costs a few popcounts, plus a binary search among its group's exceptions where the
// group has any.
//
// A row's span is its text and its line end: the distance from its start to the next row's.
class RowIndex {
public:
    // The spans that take bits: a full row and CR LF, and up to kMaxCarriedBytes longer.
    static constexpr std::size_t kShortSpan = kFullRowLength + kRowEnd.size();
    static constexpr std::size_t kLongSpan = kLongestRow + kRowEnd.size();
    static constexpr std::size_t kLongestSpan = kLongestCharacterRow + kRowEnd.size();
    static constexpr std::size_t kGroupRows = 512;

    // The rows of `text`: each "\n" ends one, and text after the last "\n" is a row of its own.
    // `scanned(from, to)`, when given, is called for each stretch of the text once it has been
    // read, a few megabytes at a time, so that a mapping's pages can be let go behind the scan.
    // Throws std::bad_alloc.
    [[nodiscard]] static RowIndex OfText(
        std::string_view text,
        const std::function<void(std::size_t from, std::size_t to)>& scanned = {});
    // The same for a text in pieces, one after another (the mapped files of a listing written in
    // ranges), where a piece's text after its last "\n" is a row of its own; `scanned` is given
    // places in the whole text.
    [[nodiscard]] static RowIndex OfPieces(
        std::span<const std::string_view> pieces,
        const std::function<void(std::size_t from, std::size_t to)>& scanned = {});

    [[nodiscard]] std::size_t RowCount() const noexcept { return rows_; }
    // The sum of all spans: the size of the text the index describes.
    [[nodiscard]] std::size_t ByteSize() const noexcept { return bytes_; }
    // Where row `row` starts; RowCount() and beyond give ByteSize().
    [[nodiscard]] std::size_t RowStart(std::size_t row) const noexcept;
    // The span of row `row` (below RowCount()).
    [[nodiscard]] std::size_t RowSpan(std::size_t row) const noexcept;
    // The memory the index holds, in bytes.
    [[nodiscard]] std::size_t MemoryBytes() const noexcept;

    // Calls visit(start, span) for rows first .. first + count - 1 (as far as they exist), in
    // order, until it returns false.
    template <class Visit>
    void ForEachSpan(std::size_t first, std::size_t count, Visit&& visit) const;

    // Equal when they describe the same rows the same way (a second bit plane of zeros equals
    // none).
    friend bool operator==(const RowIndex& a, const RowIndex& b) noexcept;

private:
    friend class RowIndexBuilder;

    struct Exception {
        std::size_t row;
        // The spans of this group's exceptions, from its first up to this one.
        std::size_t spansThrough;
        friend bool operator==(const Exception&, const Exception&) = default;
    };

    // How much longer than kShortSpan a row without an exception is: 0 to 3.
    [[nodiscard]] std::size_t Extra(std::size_t row) const noexcept {
        std::size_t extra = (longRows_[row / 64] >> (row % 64)) & 1U;
        if (!longerRows_.empty()) {
            extra += 2 * ((longerRows_[row / 64] >> (row % 64)) & 1U);
        }
        return extra;
    }
    // The group's exceptions are [ExceptionsOf(g), ExceptionsOf(g + 1)).
    [[nodiscard]] std::size_t ExceptionsOf(std::size_t group) const noexcept {
        return group < groupExceptions_.size() ? groupExceptions_[group] : exceptions_.size();
    }
    // The first exception of row `row`'s group at or after it.
    [[nodiscard]] std::size_t ExceptionFrom(std::size_t row) const noexcept;
    [[nodiscard]] std::size_t ExceptionSpan(std::size_t exception) const noexcept;

    std::size_t rows_ = 0;
    std::size_t bytes_ = 0;
    std::vector<std::uint64_t> longRows_;  // bit r % 64 of word r / 64: row r spans 1 more
    // Likewise, 2 more; empty until a row needs it, then as long as longRows_.
    std::vector<std::uint64_t> longerRows_;
    std::vector<std::size_t> groupStarts_;      // where rows 0, 512, 1024, ... start
    std::vector<std::size_t> groupExceptions_;  // each group's first exception
    std::vector<Exception> exceptions_;         // rows of other spans, in order
};

// Makes a RowIndex from the spans of the rows, one after the other. The last row added may be
// taken back, so a row can be replaced while it is the last.
class RowIndexBuilder {
public:
    // Room for `rows` rows, so that the index is not copied as it grows.
    void Reserve(std::size_t rows);

    void Add(std::size_t span) {
        RowIndex& x = index_;
        const std::size_t row = x.rows_;
        if (row % 64 == 0) {
            if (row % RowIndex::kGroupRows == 0) {
                StartGroup();
            }
            NewWord();
        }
        if (span > RowIndex::kShortSpan && span <= RowIndex::kLongestSpan) {
            const std::size_t extra = span - RowIndex::kShortSpan;
            x.longRows_.back() |= std::uint64_t{extra & 1U} << (row % 64);
            if (extra >= 2) {
                Longer().back() |= std::uint64_t{1} << (row % 64);
            }
        } else if (span != RowIndex::kShortSpan) {
            AddException(span);
        }
        x.bytes_ += span;
        ++x.rows_;
    }
    // Adds `count` rows of kShortSpan, one longer where bit i % 64 of longRows[i / 64] is set
    // for row i of them, and two longer where that bit of longerRows is (null: none is).
    void AddFullRows(const std::uint64_t* longRows, const std::uint64_t* longerRows,
                     std::size_t count);
    // Adds the rows of `other`, the index of a text that follows the one indexed so far (the
    // next range of a run split into ranges), after the rows added.
    void Append(const RowIndex& other);
    // Takes back the last row added; there must be one.
    void RemoveLast() noexcept;

    [[nodiscard]] std::size_t RowCount() const noexcept { return index_.rows_; }
    // The index of the rows added; the builder is empty afterwards.
    [[nodiscard]] RowIndex Finish();

private:
    void StartGroup();
    void AddException(std::size_t span);
    void NewWord() {
        index_.longRows_.push_back(0);
        if (!index_.longerRows_.empty()) {
            index_.longerRows_.push_back(0);
        }
    }
    // The second plane, made when first needed.
    std::vector<std::uint64_t>& Longer() {
        if (index_.longerRows_.empty()) {
            index_.longerRows_.assign(index_.longRows_.size(), 0);
        }
        return index_.longerRows_;
    }

    RowIndex index_;
};

template <class Visit>
void RowIndex::ForEachSpan(std::size_t first, std::size_t count, Visit&& visit) const {
    if (first >= rows_) {
        return;
    }
    const std::size_t end = first + std::min(count, rows_ - first);
    std::size_t start = RowStart(first);
    std::size_t exception = ExceptionFrom(first);
    for (std::size_t row = first; row < end; ++row) {
        std::size_t span;
        if (exception < exceptions_.size() && exceptions_[exception].row == row) {
            span = ExceptionSpan(exception);
            ++exception;
        } else {
            span = kShortSpan + Extra(row);
        }
        if (!visit(start, span)) {
            return;
        }
        start += span;
    }
}

}  // namespace tarvil
