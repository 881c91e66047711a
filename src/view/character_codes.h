#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tarvil {

// A code point as Unicode names it: "U+" and at least four upper-case digits ("U+0041",
// "U+65E5", "U+1F600").
[[nodiscard]] std::string CodePointText(char32_t codePoint);

// Bytes as upper-case hexadecimal pairs separated by spaces: "E6 97 A5"; empty for none.
[[nodiscard]] std::string HexPairs(std::span<const std::uint8_t> bytes);

// The character that some bytes begin with, read in a Unicode encoding.
struct FirstCharacter {
    enum class Status {
        Character,  // a character of the encoding
        Invalid,    // no character begins here; `length` is the bytes to step over
        CutOff,     // the bytes end inside a character that they begin
    };
    Status status = Status::CutOff;
    char32_t codePoint = U'\uFFFD';  // U+FFFD unless a character
    std::size_t length = 0;          // the bytes it covers; for CutOff, all of them
};

// UTF-8 as the standard defines it: no overlong forms, no surrogates, nothing past U+10FFFF. An
// invalid sequence covers its first byte only, so the next byte is read afresh.
[[nodiscard]] FirstCharacter FirstUtf8Character(std::span<const std::uint8_t> bytes) noexcept;
// UTF-16, little endian: a surrogate pair is one character of four bytes; a surrogate without
// its partner is invalid over its own two bytes.
[[nodiscard]] FirstCharacter FirstUtf16LeCharacter(std::span<const std::uint8_t> bytes) noexcept;

}  // namespace tarvil
