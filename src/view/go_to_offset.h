#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "view/listing_bytes.h"

namespace tarvil {

// What the Go to Offset field asks for: the offset, or a short reason why it is refused.
struct GoToTarget {
    std::optional<ByteOffset> offset;
    std::string refusal;
};

// Reads `text` as the settings file reads its numbers (StrToInt, blanks at either end trimmed):
// "0x1A2B", "$1A2B" and "x1A2B" are hexadecimal, plain digits decimal. Refused: anything else,
// a negative number, and an offset at or past `end`, the listing's size.
[[nodiscard]] GoToTarget ParseGoToOffset(std::string_view text, ByteOffset end);

}  // namespace tarvil
