#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formatted_listing.h"
#include "listing/character_set.h"
#include "listing/code_page.h"
#include "view/listing_text.h"

namespace tarvil::test {

// The view's text of `blocks` formatted one after the other, as the run hands a listing over.
inline ListingText ListingOf(const std::vector<std::vector<std::uint8_t>>& blocks,
                             const LeadByteSet& leads) {
    ListingText text;
    text.SetText(FormattedListing(blocks, leads));
    return text;
}

inline ListingText ListingOf(const std::vector<std::vector<std::uint8_t>>& blocks,
                             const CharacterSet& set) {
    ListingText text;
    text.SetText(FormattedListing(blocks, set));
    return text;
}

// A set by its name (character_sets::Find), which the test knows is there.
inline const CharacterSet& SetNamed(std::string_view name) {
    return *character_sets::Find(name);
}

// 36 Shift-JIS bytes whose listing has a pair across a row end and one inside a tail row: row 0
// is 15 "A"s and the pair 82 A0 (あ), whose trail is row 1's first byte, so row 0 has 78
// characters; row 1 starts with that trail's blank, then 14 "B"s and a "C"; row 2 is a tail row
// "A", "あ", "B" at offsets 32 to 35.
inline std::vector<std::uint8_t> PairAcrossRowsBytes() {
    std::vector<std::uint8_t> bytes(15, 0x41);
    bytes.push_back(0x82);
    bytes.push_back(0xA0);
    bytes.insert(bytes.end(), 14, 0x42);
    bytes.push_back(0x43);
    bytes.insert(bytes.end(), {0x41, 0x82, 0xA0, 0x42});
    return bytes;
}

// Rows handed out as a source of rows made when asked for would hand them: each made afresh in a
// buffer of its own when it is visited, the buffer of the row before let go, so that a row kept
// after its visit reads as garbage (and AddressSanitizer sees it freed). Counts the calls.
class MadeRows final : public RowSource {
public:
    explicit MadeRows(std::vector<std::string> rows) : rows_(std::move(rows)) {}

    [[nodiscard]] std::size_t RowCount() const noexcept override { return rows_.size(); }
    void VisitRows(std::size_t first, std::size_t count, RowVisitor visit) const override {
        ++calls;
        for (std::size_t i = first; i < rows_.size() && i - first < count; ++i) {
            std::fill(made_.begin(), made_.end(), '#');
            made_ = rows_[i] + std::string(64, '\0');  // longer than any short string
            visit(std::string_view(made_).substr(0, rows_[i].size()));
        }
    }
    [[nodiscard]] std::size_t ByteSize() const noexcept override {
        std::size_t size = 0;
        for (const std::string& row : rows_) {
            size += row.size() + 2;
        }
        return size;
    }
    [[nodiscard]] std::size_t RowStart(std::size_t row) const noexcept override {
        std::size_t start = 0;
        for (std::size_t i = 0; i < row && i < rows_.size(); ++i) {
            start += rows_[i].size() + 2;
        }
        return start;
    }
    [[nodiscard]] std::size_t IndexBytes() const noexcept override { return 0; }

    mutable std::size_t calls = 0;

private:
    std::vector<std::string> rows_;
    mutable std::string made_;
};

// The rows of `text` (rows ended by CR LF), for MadeRows.
inline std::vector<std::string> RowsOf(const std::string& text) {
    std::vector<std::string> rows;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find("\r\n", at), text.size());
        rows.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return rows;
}

}  // namespace tarvil::test
