#include "view/go_to_offset.h"

#include <cstdint>
#include <limits>

#include "platform/messages.h"
#include "text/fill_in.h"
#include "text/hex_digits.h"
#include "text/trim_blanks.h"

namespace tarvil {

namespace {

struct TypedOffset {
    bool negative = false;
    bool zero = true;
    std::uint64_t magnitude = 0;  // at most the largest 64-bit value, however long the digits
};

// StrToInt's spellings, in 64 bits that saturate rather than wrap.
std::optional<TypedOffset> ReadTypedOffset(std::string_view text) {
    TypedOffset typed;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        typed.negative = text.front() == '-';
        text.remove_prefix(1);
    }
    bool hex = false;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        hex = true;
        text.remove_prefix(2);
    } else if (!text.empty() &&
               (text.front() == '$' || text.front() == 'x' || text.front() == 'X')) {
        hex = true;
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    const std::uint64_t base = hex ? 16 : 10;
    constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
    for (const char c : text) {
        const int digit = hex ? HexDigitValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (digit < 0) {
            return std::nullopt;
        }
        const auto d = static_cast<std::uint64_t>(digit);
        typed.magnitude = typed.magnitude > (kMost - d) / base ? kMost : typed.magnitude * base + d;
        typed.zero = typed.zero && digit == 0;
    }
    return typed;
}

}  // namespace

Parsed<ByteOffset> ParseGoToOffset(std::string_view text, std::optional<ByteOffset> listingEnd) {
    const std::string_view trimmed = TrimBlanks(text);
    const std::optional<TypedOffset> typed = ReadTypedOffset(trimmed);
    if (!typed) {
        return Refusal{trimmed.empty()
                           ? platform::Translate("Type an offset: 6699, 0x1A2B or $1A2B")
                           : platform::Translate("Not an offset: type 6699, 0x1A2B or $1A2B")};
    }
    if (typed->negative && !typed->zero) {
        return Refusal{platform::Translate("Offsets start at 0")};
    }
    if (!listingEnd) {
        return Refusal{platform::Translate("Nothing is listed")};
    }
    if (*listingEnd == 0) {
        return Refusal{platform::Translate("The file is empty")};
    }
    if (typed->magnitude >= *listingEnd) {
        return Refusal{FillIn(platform::Translate("Past the end: the last offset is %1"),
                              {HexOffset(*listingEnd - 1)})};
    }
    return typed->magnitude;
}

}  // namespace tarvil
