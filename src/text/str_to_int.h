#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tarvil {

// The platform's string-to-integer conversion, as the settings file and the go-to field read
// their numbers: an optionally signed decimal number in 32 bits, or hexadecimal after "$", "x"
// or "0x" (either case), which covers all 32 bits ($FFFFFFFF is -1). Anything else, blanks
// included, is no number: nullopt.
[[nodiscard]] std::optional<std::int32_t> StrToInt(std::string_view text);
// The same conversion with a fall-back for what is no number.
[[nodiscard]] std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback);

}  // namespace tarvil
