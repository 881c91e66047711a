/*
 * Turns code points and bytes into hexadecimal text, and reads the one character that a run of
 * bytes begins with in UTF-8 or little-endian UTF-16. The two readers keep no state and report bad
 * input through the status they return, with the length telling a caller how far to step.
 */
#include "view/character_codes.h"

#include "text/hex_digits.h"

namespace tarvil {

std::string CodePointText(char32_t codePoint) {
    std::string out = "U+";
    int digits = 4;
    // A digit is added while bits remain above those counted: 1F600 shifted right by 16 leaves 1,
    // by 20 leaves 0, so it gets five. The bound of 8 keeps the shift below the 32 bits of the
    // type.
    while (digits < 8 && (codePoint >> (4 * digits)) != 0) {
        ++digits;
    }
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        out.push_back(HexDigit(codePoint >> shift));
    }
    return out;
}

std::string HexPairs(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size() * 3);
    for (const std::uint8_t byte : bytes) {
        if (!out.empty()) {
            out.push_back(' ');
        }
        // The table holds two characters for each byte value, so the pair for E6 (230) starts at
        // index 460.
        out.append(&kHexPairs[2 * std::size_t{byte}], 2);
    }
    return out;
}

FirstCharacter FirstUtf8Character(std::span<const std::uint8_t> bytes) noexcept {
    using Status = FirstCharacter::Status;
    if (bytes.empty()) {
        // No bytes give the default result: CutOff with length 0, so a caller that steps by the
        // length does not advance.
        return {};
    }
    const std::uint8_t lead = bytes[0];
    if (lead < 0x80) {
        return {Status::Character, lead, 1};
    }
    // The well-formed sequences: the lead byte fixes the length and the second byte's range,
    // which rules out overlong forms (E0, F0), surrogates (ED) and code points past U+10FFFF (F4).
    std::size_t length = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    char32_t codePoint = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        // Continuation bytes (80 to BF), C0, C1 and F5 to FF begin no well-formed sequence.
        return {Status::Invalid, U'\uFFFD', 1};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= bytes.size()) {
            // Bytes are checked in order, so E6 97 alone is cut off, while E6 41 is invalid
            // although it is short too.
            return {Status::CutOff, U'\uFFFD', bytes.size()};
        }
        const std::uint8_t next = bytes[i];
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) {
            return {Status::Invalid, U'\uFFFD', 1};
        }
        // Each continuation byte adds six bits: E6 97 A5 goes from 6 to 197 to 65E5 (hexadecimal).
        codePoint = codePoint << 6 | (next & 0x3F);
    }
    return {Status::Character, codePoint, length};
}

FirstCharacter FirstUtf16LeCharacter(std::span<const std::uint8_t> bytes) noexcept {
    using Status = FirstCharacter::Status;
    if (bytes.size() < 2) {
        return {Status::CutOff, U'\uFFFD', bytes.size()};
    }
    const auto unit = static_cast<char32_t>(bytes[0] | bytes[1] << 8);
    if (unit < 0xD800 || unit > 0xDFFF) {
        return {Status::Character, unit, 2};
    }
    if (unit >= 0xDC00) {
        return {Status::Invalid, U'\uFFFD', 2};
    }
    if (bytes.size() < 4) {
        return {Status::CutOff, U'\uFFFD', bytes.size()};
    }
    const auto next = static_cast<char32_t>(bytes[2] | bytes[3] << 8);
    if (next < 0xDC00 || next > 0xDFFF) {
        // Just the first unit is covered, so the unit after it can still begin a character of its
        // own.
        return {Status::Invalid, U'\uFFFD', 2};
    }
    // Each surrogate carries ten bits: 3D D8 00 DE gives units D83D and DE00, hence 10000 + F600 =
    // 1F600.
    return {Status::Character, 0x10000 + ((unit - 0xD800) << 10 | (next - 0xDC00)), 4};
}

}  // namespace tarvil
