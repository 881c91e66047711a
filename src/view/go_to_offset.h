#pragma once

#include <string_view>

#include "text/parsed.h"
#include "view/listing_bytes.h"

namespace tarvil {

// Reads what the Go to Offset field holds as the settings file reads its numbers (StrToInt,
// blanks at either end trimmed): "0x1A2B", "$1A2B" and "x1A2B" are hexadecimal, plain digits
// decimal. Refused, with a short reason: anything else, a negative number, and an offset at or
// past `end`, the listing's size.
[[nodiscard]] Parsed<ByteOffset> ParseGoToOffset(std::string_view text, ByteOffset end);

}  // namespace tarvil
