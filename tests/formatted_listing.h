#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "listing/character_set.h"
#include "listing/code_page.h"
#include "listing/row_formatter.h"
#include "listing/row_layout.h"
#include "listing/row_list.h"

namespace tarvil::test {

// The rows of `blocks` formatted one after the other, as the listing run hands them over, each
// followed by CR LF: the text of a transfer file.
inline std::string FormattedListing(const std::vector<std::vector<std::uint8_t>>& blocks,
                                    const LeadByteSet& leads) {
    RowList rows;
    RowFormatter formatter(rows, leads);
    for (const auto& block : blocks) {
        formatter.FormatBlock(
            block, [] { return false; }, [] {});
    }
    formatter.Finish();
    return std::string(rows.Text());
}

// The same in a character set: a code page's rows as its lead bytes make them, every other set's
// as CharacterRows writes them.
inline std::string FormattedListing(const std::vector<std::vector<std::uint8_t>>& blocks,
                                    const CharacterSet& set) {
    if (set.IsCodePage()) {
        return FormattedListing(blocks, set.LeadBytes());
    }
    RowList rows;
    RowFormatter formatter(rows, set);
    for (const auto& block : blocks) {
        formatter.FormatBlock(
            block, [] { return false; }, [] {});
    }
    formatter.Finish();
    return std::string(rows.Text());
}

// The rows of a listing's text, without their CR LF.
inline std::vector<std::string> SplitRows(std::string_view text) {
    std::vector<std::string> rows;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find(kRowEnd, start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        rows.emplace_back(text.substr(start, end - start));
        start = end + kRowEnd.size();
    }
    return rows;
}

}  // namespace tarvil::test
