#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
// file or an owned string, with the start of every 64th row indexed. Copies are cheap and share
// the text, so a clipboard offer can outlive the view's next load. The rest of the view reaches
// the rows only through RowCount, Row and ForEachRow.
class ListingText {
public:
    // Maps the file at `path`; its name may be deleted afterwards. Throws OsError.
    void LoadFromFile(const std::string& path);
    void SetText(std::string text);
    void Clear() noexcept;

    [[nodiscard]] std::size_t RowCount() const noexcept { return store_ ? store_->rows : 0; }
    [[nodiscard]] std::size_t ByteSize() const noexcept { return store_ ? store_->text.size() : 0; }
    // Row `index` without its line end.
    [[nodiscard]] std::string_view Row(std::size_t index) const noexcept;
    // Calls visit(row) for rows first .. first + count - 1 (as far as they exist), in order.
    template <class Visit>
    void ForEachRow(std::size_t first, std::size_t count, Visit&& visit) const;

private:
    static constexpr std::size_t kIndexStep = 64;
    struct Store;

    // The offset of row `index`'s first byte.
    [[nodiscard]] std::size_t RowStart(std::size_t index) const noexcept;
    // The offset just past the line end of the row starting at `start`.
    [[nodiscard]] std::size_t NextRowStart(std::size_t start) const noexcept;
    void Index(std::shared_ptr<Store> store);

    struct Store {
        virtual ~Store() = default;
        std::string_view text;
        std::size_t rows = 0;
        std::vector<std::uint64_t> checkpoints;  // start of rows 0, 64, 128, ...
    };
    std::shared_ptr<const Store> store_;
};

template <class Visit>
void ListingText::ForEachRow(std::size_t first, std::size_t count, Visit&& visit) const {
    if (!store_ || first >= store_->rows) {
        return;
    }
    const std::string_view text = store_->text;
    std::size_t start = RowStart(first);
    for (std::size_t i = first; i < store_->rows && i < first + count; ++i) {
        const std::size_t next = NextRowStart(start);
        std::size_t end = next;
        if (end > start && text[end - 1] == '\n') {
            --end;
            if (end > start && text[end - 1] == '\r') {
                --end;
            }
        }
        visit(text.substr(start, end - start));
        start = next;
    }
}

}  // namespace tarvil
