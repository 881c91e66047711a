#include "view/go_to_offset.h"

#include <cstdint>
#include <optional>

#include "platform/messages.h"
#include "text/fill_in.h"
#include "text/str_to_int.h"
#include "text/trim_blanks.h"

namespace tarvil {

Parsed<ByteOffset> ParseGoToOffset(std::string_view text, ByteOffset end) {
    const std::string_view trimmed = TrimBlanks(text);
    const std::optional<std::int32_t> value = StrToInt(trimmed);
    if (!value) {
        return Refusal{trimmed.empty()
                           ? platform::Translate("Type an offset: 6699, 0x1A2B or $1A2B")
                           : platform::Translate("Not an offset: type 6699, 0x1A2B or $1A2B")};
    }
    if (trimmed.front() == '-' && *value != 0) {
        return Refusal{platform::Translate("Offsets start at 0")};
    }
    // Hexadecimal covers all 32 bits: $FFFFFFFF is the offset 4294967295, not -1.
    const ByteOffset offset = static_cast<std::uint32_t>(*value);
    if (end == 0) {
        return Refusal{platform::Translate("Nothing is listed")};
    }
    if (offset >= end) {
        return Refusal{FillIn(platform::Translate("Past the end: the last offset is %1"),
                              {HexOffset(end - 1)})};
    }
    return offset;
}

}  // namespace tarvil
