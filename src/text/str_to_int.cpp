/*
 * Reads a number in three steps: sign, hexadecimal prefix, then digits gathered as an unsigned
 * magnitude that is fitted to 32 bits at the end.
 */
#include "text/str_to_int.h"

#include "text/hex_digits.h"

namespace tarvil {

// The fallback also stands in for a number out of range.
std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback) {
    return StrToInt(text).value_or(fallback);
}

std::optional<std::int32_t> StrToInt(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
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
    // Nothing is left after a lone sign or prefix, such as "-" or "0x".
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t magnitude = 0;
    for (char c : text) {
        const int digit = hex ? HexDigitValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (digit < 0) {
            return std::nullopt;
        }
        magnitude = magnitude * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
        // Tested at each digit, so that a long text cannot wrap the 64-bit magnitude.
        if (magnitude > 0xFFFFFFFFull) {
            return std::nullopt;
        }
    }
    if (hex) {
        // Hexadecimal covers all 32 bits: $FFFFFFFF is -1.
        const auto bits = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
        // Subtracting unsigned avoids signed overflow: -$FFFFFFFF is 1, and -$80000000 stays
        // -2147483648.
        return negative ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(bits)) : bits;
    }
    // The negative range reaches one further, so -2147483648 is read and 2147483648 is refused.
    const std::uint64_t limit = negative ? 2147483648ull : 2147483647ull;
    if (magnitude > limit) {
        return std::nullopt;
    }
    // Negated in 64 bits, because 2147483648 does not fit in 32 signed bits before the minus is
    // applied.
    return negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                    : static_cast<std::int32_t>(magnitude);
}

}  // namespace tarvil
