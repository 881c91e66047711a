#include "view/go_to_offset.h"

#include <cstdint>
#include <optional>

#include "text/str_to_int.h"
#include "text/trim_blanks.h"

namespace tarvil {

Parsed<ByteOffset> ParseGoToOffset(std::string_view text, ByteOffset end) {
    const std::string_view trimmed = TrimBlanks(text);
    const std::optional<std::int32_t> value = StrToInt(trimmed);
    if (!value) {
        return Refusal{trimmed.empty() ? "Type an offset: 6699, 0x1A2B or $1A2B"
                                       : "Not an offset: type 6699, 0x1A2B or $1A2B"};
    }
    if (trimmed.front() == '-' && *value != 0) {
        return Refusal{"Offsets start at 0"};
    }
    // Hexadecimal covers all 32 bits: $FFFFFFFF is the offset 4294967295, not -1.
    const ByteOffset offset = static_cast<std::uint32_t>(*value);
    if (end == 0) {
        return Refusal{"Nothing is listed"};
    }
    if (offset >= end) {
        return Refusal{"Past the end: the last offset is " + HexOffset(end - 1)};
    }
    return offset;
}

}  // namespace tarvil
