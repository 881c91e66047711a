#pragma once

#include <optional>
#include <string_view>

#include "text/parsed.h"
#include "view/listing_bytes.h"

namespace tarvil {

// Reads what the Go to Offset field holds in the spellings of the settings file's numbers
// (StrToInt: an optional sign, hexadecimal after "0x", "$" or "x", else decimal; blanks at either
// end trimmed), as a 64-bit offset either way, so that 4294967295 and $FFFFFFFF are the same
// offset. Refused, with a short reason: anything else, a negative number, nothing listed
// (`listingEnd` nullopt), an empty file (0), and an offset at or past `listingEnd`, the listed
// file's size (also a number too large for 64 bits).
[[nodiscard]] Parsed<ByteOffset> ParseGoToOffset(std::string_view text,
                                                 std::optional<ByteOffset> listingEnd);

}  // namespace tarvil
