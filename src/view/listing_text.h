#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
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

// The text a listing view shows: rows ended by CR LF (or LF), kept as loaded, either a mapped
// file or an owned string, with a RowIndex of where its rows start. A row is found without
// reading the rows before it, and only the rows asked for are read. Copies are cheap and share
// the text, so a clipboard offer can outlive the view's next load. The rest of the view reaches
// the rows only through RowCount, Row and ForEachRow.
class ListingText {
public:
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
        return store_ ? store_->index.RowCount() : 0;
    }
    [[nodiscard]] std::size_t ByteSize() const noexcept { return store_ ? store_->text.size() : 0; }
    // Row `index` without its line end.
    [[nodiscard]] std::string_view Row(std::size_t index) const noexcept;
    // Calls visit(row) for rows first .. first + count - 1 (as far as they exist), in order.
    template <class Visit>
    void ForEachRow(std::size_t first, std::size_t count, Visit&& visit) const;

    // The memory that finding the rows takes, in bytes.
    [[nodiscard]] std::size_t IndexBytes() const noexcept {
        return store_ ? store_->index.MemoryBytes() : 0;
    }

private:
    // Of a mapped text only the stretches last read stay in memory, however far a walk or a
    // person goes: a stretch is 2 MiB (the most that one page fault maps in), and reading in a
    // ninth lets the one read longest ago go.
    static constexpr unsigned kStretchShift = 21;
    static constexpr std::size_t kResidentStretches = 8;
    static constexpr std::size_t kNoStretch = SIZE_MAX;

    struct Store {
        virtual ~Store() = default;
        // Lets the pages of [from, to) go where the text is a mapping.
        virtual void Release(std::size_t, std::size_t) const noexcept {}

        std::string_view text;
        // An index from outside that a row read contradicts is replaced by one read from the
        // text, for every copy sharing the store; hence mutable.
        mutable RowIndex index;
        // Whether the index came from outside, so that rows are checked as they are read.
        mutable bool checkRows = false;
        // The stretches in memory, the one read last first, and the one of the last row read.
        mutable std::array<std::size_t, kResidentStretches> stretches = MakeNoStretches();
        mutable std::size_t lastStretch = kNoStretch;
    };
    static constexpr std::array<std::size_t, kResidentStretches> MakeNoStretches() noexcept {
        std::array<std::size_t, kResidentStretches> none{};
        none.fill(kNoStretch);
        return none;
    }
    // Notes that stretch `stretch` of the text is being read.
    static void Touch(const Store& store, std::size_t stretch) noexcept;

    // Whether `line` (a row and its line end, by the index) ends in CR LF and only there.
    [[nodiscard]] static bool EndsWhereIndexed(std::string_view line) noexcept {
        return line.size() >= 2 && line[line.size() - 2] == '\r' && line.back() == '\n' &&
               std::memchr(line.data(), '\n', line.size() - 1) == nullptr;
    }
    [[nodiscard]] static std::string_view WithoutLineEnd(std::string_view line) noexcept {
        if (!line.empty() && line.back() == '\n') {
            line.remove_suffix(1);
            if (!line.empty() && line.back() == '\r') {
                line.remove_suffix(1);
            }
        }
        return line;
    }

    // Finds the rows by reading the text.
    static void Scan(const Store& store);
    // Replaces an index from outside that the text contradicts by one read from the text.
    void Rescan() const noexcept;

    std::shared_ptr<const Store> store_;
};

template <class Visit>
void ListingText::ForEachRow(std::size_t first, std::size_t count, Visit&& visit) const {
    if (!store_) {
        return;
    }
    const Store& store = *store_;
    std::size_t row = first;
    std::size_t left = count;
    for (;;) {
        bool contradicted = false;
        store.index.ForEachSpan(row, left, [&](std::size_t start, std::size_t span) {
            const std::size_t stretch = start >> kStretchShift;
            if (stretch != store.lastStretch) {
                Touch(store, stretch);
            }
            if (((start + span - 1) >> kStretchShift) != stretch) {
                Touch(store, stretch + 1);
            }
            const std::string_view line = store.text.substr(start, span);
            if (store.checkRows && !EndsWhereIndexed(line)) {
                contradicted = true;
                return false;
            }
            visit(WithoutLineEnd(line));
            ++row;
            --left;
            return true;
        });
        if (!contradicted) {
            return;
        }
        Rescan();
    }
}

}  // namespace tarvil
