#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "listing/row_layout.h"

namespace tarvil {

// Where each row of a listing's text starts, in about 1.25 bits a row, found without reading the
// text. Nearly every row of a listing is a full row, 77 or 78 characters and CR LF: one bit a row
// tells the two apart, and the start of every 512th row turns the bits before a row into its
// position. The other rows (a short block's tail row, the last row, any line of a text that is
// no listing) are kept one by one as exceptions. A row's start costs a few popcounts, plus a
// binary search among its group's exceptions where the group has any.
//
// A row's span is its text and its line end: the distance from its start to the next row's.
class RowIndex {
public:
    // The two spans that take a bit: a full row and CR LF, and the longest row and CR LF.
    static constexpr std::size_t kShortSpan = kFullRowLength + kRowEnd.size();
    static constexpr std::size_t kLongSpan = kLongestRow + kRowEnd.size();
    static constexpr std::size_t kGroupRows = 512;

    // The rows of `text`: each "\n" ends one, and text after the last "\n" is a row of its own.
    // `scanned(from, to)`, when given, is called for each stretch of the text once it has been
    // read, a few megabytes at a time, so that a mapping's pages can be let go behind the scan.
    // Throws std::bad_alloc.
    [[nodiscard]] static RowIndex OfText(
        std::string_view text,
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

    friend bool operator==(const RowIndex&, const RowIndex&) = default;

private:
    friend class RowIndexBuilder;

    struct Exception {
        std::size_t row;
        // The spans of this group's exceptions, from its first up to this one.
        std::size_t spansThrough;
        friend bool operator==(const Exception&, const Exception&) = default;
    };

    [[nodiscard]] bool IsLong(std::size_t row) const noexcept {
        return ((longRows_[row / 64] >> (row % 64)) & 1U) != 0;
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
    std::vector<std::uint64_t> longRows_;       // bit r % 64 of word r / 64: row r spans kLongSpan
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
            x.longRows_.push_back(0);
        }
        if (span == RowIndex::kLongSpan) {
            x.longRows_.back() |= std::uint64_t{1} << (row % 64);
        } else if (span != RowIndex::kShortSpan) {
            AddException(span);
        }
        x.bytes_ += span;
        ++x.rows_;
    }
    // Adds `count` rows of kShortSpan, or of kLongSpan where bit i % 64 of longRows[i / 64] is
    // set for row i of them.
    void AddFullRows(const std::uint64_t* longRows, std::size_t count);
    // Takes back the last row added; there must be one.
    void RemoveLast() noexcept;

    [[nodiscard]] std::size_t RowCount() const noexcept { return index_.rows_; }
    // The index of the rows added; the builder is empty afterwards.
    [[nodiscard]] RowIndex Finish();

private:
    void StartGroup();
    void AddException(std::size_t span);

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
            span = kShortSpan + (IsLong(row) ? 1 : 0);
        }
        if (!visit(start, span)) {
            return;
        }
        start += span;
    }
}

}  // namespace tarvil
