#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "listing/row_index.h"

namespace tarvil {

// A place in a listing view's text: a row and a cell, one cell per byte of the row's text. A
// caret or selection end stands before the cell it names; cell == row length is the end of the
// row.
struct TextPosition {
    std::size_t row = 0;
    std::size_t cell = 0;

    friend bool operator==(const TextPosition&, const TextPosition&) = default;
    friend bool operator<(const TextPosition& a, const TextPosition& b) {
        return a.row != b.row ? a.row < b.row : a.cell < b.cell;
    }
};

// Where the rows of a listing view's text come from. The text of a listing run, mapped or held
// in memory (ListingText::LoadFromFile, SetText), is one source; rows made from a file's bytes
// only when they are asked for would be another. Nothing above ListingText knows which.
class RowSource {
public:
    virtual ~RowSource() = default;

    [[nodiscard]] virtual std::size_t RowCount() const noexcept = 0;
    // Rows first, first + 1, ... without their line ends into `rows`, as many as it holds or
    // as there are; returns how many. The rows stay valid until the next call on the source.
    virtual std::size_t ReadRows(std::size_t first, std::span<std::string_view> rows) const = 0;
    // The size of the rows' text in bytes, line ends included.
    [[nodiscard]] virtual std::size_t ByteSize() const noexcept = 0;
    // The memory that finding the rows takes, in bytes.
    [[nodiscard]] virtual std::size_t IndexBytes() const noexcept = 0;
};

// The text a listing view shows, rows ended by CR LF (or LF), from a shared RowSource: by default
// the text kept as loaded, a mapped file or an owned string, with a RowIndex of where its rows
// start. A row is found without reading the rows before it, and only the rows asked for are read.
// Copies are cheap and share the rows, so a clipboard offer can outlive the view's next load. The
// rest of the view reaches the rows only through RowCount, Row and ForEachRow.
class ListingText {
public:
    ListingText() = default;
    // The rows of `source`.
    explicit ListingText(std::shared_ptr<const RowSource> source) : source_(std::move(source)) {}

    // Maps the file at `path`; its name may be deleted afterwards. `rows`, where the rows start
    // as the run that wrote the file noted them, is taken when it covers the file's size, and
    // every row read through it is checked to end in CR LF where it says (with no line end
    // before): should one not, or should `rows` not fit the file, the rows are found by reading
    // the file once, a few megabytes at a time, whose pages go again behind the reading. Throws
    // OsError, or std::runtime_error when there is not memory enough.
    void LoadFromFile(const std::string& path, RowIndex rows = {});
    void SetText(std::string text);
    void Clear() noexcept;

    [[nodiscard]] std::size_t RowCount() const noexcept {
        return source_ ? source_->RowCount() : 0;
    }
    [[nodiscard]] std::size_t ByteSize() const noexcept {
        return source_ ? source_->ByteSize() : 0;
    }
    // Row `index` without its line end; valid until the next call on the text.
    [[nodiscard]] std::string_view Row(std::size_t index) const;
    // Calls visit(row) for rows first .. first + count - 1 (as far as they exist), in order. A
    // row is valid during its visit, which must not read the text itself.
    template <class Visit>
    void ForEachRow(std::size_t first, std::size_t count, Visit&& visit) const;

    // The memory that finding the rows takes, in bytes.
    [[nodiscard]] std::size_t IndexBytes() const noexcept {
        return source_ ? source_->IndexBytes() : 0;
    }

private:
    // The rows read from the source at a time: few enough for the stack, many enough that
    // finding the first of them costs nothing beside reading them.
    static constexpr std::size_t kBatchRows = 256;

    std::shared_ptr<const RowSource> source_;
};

template <class Visit>
void ListingText::ForEachRow(std::size_t first, std::size_t count, Visit&& visit) const {
    if (!source_) {
        return;
    }
    std::array<std::string_view, kBatchRows> batch;
    while (count > 0) {
        const std::size_t asked = count < kBatchRows ? count : kBatchRows;
        const std::size_t read = source_->ReadRows(first, std::span(batch.data(), asked));
        for (std::size_t i = 0; i < read; ++i) {
            visit(batch[i]);
        }
        if (read < asked) {
            return;
        }
        first += read;
        count -= read;
    }
}

}  // namespace tarvil
