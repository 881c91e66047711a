/*
 * Turns typed text into an offset within the listed file, or into a Refusal that says why it
 * cannot be one. The trimmed text goes through StrToInt first; where `end` lies above 4 GiB,
 * WideOffset reads it too, and its answer, if it has one, decides. Otherwise the 32-bit result is
 * taken as unsigned and checked against `end`, which is exclusive.
 */
#include "view/go_to_offset.h"

#include <cstdint>
#include <optional>

#include "text/str_to_int.h"
#include "text/trim_blanks.h"

namespace tarvil {

namespace {

// An offset of more than 32 bits in the same forms (6699, +6699, 0x1A2B, x1A2B, $1A2B), for a
// file larger than 4 GiB; nullopt for anything else, or past 64 bits.
std::optional<ByteOffset> WideOffset(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    unsigned base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    } else if (!text.empty() &&
               (text.front() == '$' || text.front() == 'x' || text.front() == 'X')) {
        text.remove_prefix(1);
        base = 16;
    }
    // A prefix with no digits after it, such as "0x" or "+", is no number.
    if (text.empty()) {
        return std::nullopt;
    }
    ByteOffset value = 0;
    for (const char c : text) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        // Tests whether value * base + digit fits in 64 bits without computing it: after
        // 1844674407370955161 a decimal 5 still fits, a 6 does not.
        if (value > (UINT64_MAX - digit) / base) {
            return std::nullopt;
        }
        value = value * base + digit;
    }
    return value;
}

}  // namespace

Parsed<ByteOffset> ParseGoToOffset(std::string_view text, ByteOffset end) {
    const std::string_view trimmed = TrimBlanks(text);
    const std::optional<std::int32_t> value = StrToInt(trimmed);
    if (end > ByteOffset{1} << 32) {
        // Past 4 GiB an offset takes more than 32 bits.
        if (const std::optional<ByteOffset> wide = WideOffset(trimmed)) {
            if (*wide >= end) {
                return Refusal{"Past the end: the last offset is " + HexOffset(end - 1)};
            }
            return *wide;
        }
    }
    if (!value) {
        return Refusal{trimmed.empty() ? "Type an offset: 6699, 0x1A2B or $1A2B"
                                       : "Not an offset: type 6699, 0x1A2B or $1A2B"};
    }
    // The sign is looked for in the text, since $FFFFFFFF also comes back as a negative number; a
    // minus before zero is let through.
    if (trimmed.front() == '-' && *value != 0) {
        return Refusal{"Offsets start at 0"};
    }
    // Hexadecimal covers all 32 bits: $FFFFFFFF is the offset 4294967295, not -1.
    const ByteOffset offset = static_cast<std::uint32_t>(*value);
    // Must precede the comparison below, whose message would wrap around at end - 1.
    if (end == 0) {
        return Refusal{"Nothing is listed"};
    }
    if (offset >= end) {
        return Refusal{"Past the end: the last offset is " + HexOffset(end - 1)};
    }
    return offset;
}

}  // namespace tarvil
