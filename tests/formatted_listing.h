#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "listing/code_page.h"
#include "listing/row_formatter.h"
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
    std::string text;
    for (std::size_t i = 0; i < rows.Count(); ++i) {
        text += std::string(rows.Row(i)) + "\r\n";
    }
    return text;
}

}  // namespace tarvil::test
