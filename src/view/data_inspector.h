#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "view/inspector_dates.h"

namespace tarvil {

// The most bytes any inspector row reads: a GUID's 16.
inline constexpr std::size_t kInspectedBytes = 16;

// One row of the inspector: the bytes at the caret read as one kind of value.
struct InspectorRow {
    std::string_view label;  // "Signed 32 bits"; lives as long as the program
    // The bytes the value reads: 1 to 16, or 0 where its own bytes say how many (LEB128).
    std::size_t width = 0;
    // The value read little-endian, or the only value where the byte order makes no difference
    // (one byte, LEB128); "-" where the bytes at hand are too few.
    std::string value;
    // The value read big-endian; nullopt where the byte order makes no difference.
    std::optional<std::string> bigEndian;
    // The row reads as many bytes as are selected, so it shows the selection's value.
    bool ofSelection = false;
};

// The inspector's rows, in a fixed order, for `bytes`: those from the caret (or from the first
// byte of a selection) up to kInspectedBytes, fewer where the file ends sooner; more are
// ignored. `selectionLength`, the bytes selected (0 for none), marks the rows of that width.
// Local times come from `localOffset`. The character at the caret, which needs the character
// set in use, is the caller's to add: it comes first, before these rows.
[[nodiscard]] std::vector<InspectorRow> InspectBytes(std::span<const std::uint8_t> bytes,
                                                     std::size_t selectionLength = 0,
                                                     UtcOffsetLookup localOffset = SystemUtcOffset);

}  // namespace tarvil
