#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvil {

// The first code point that UTF-16 writes as a surrogate pair.
inline constexpr char32_t kFirstSupplementary = 0x10000;

// Writes `c` at `out` in UTF-16, one unit or a surrogate pair (room for two is needed); returns
// past what was written.
inline char16_t* PutUtf16(char32_t c, char16_t* out) noexcept {
    if (c < kFirstSupplementary) {
        *out++ = static_cast<char16_t>(c);
    } else {
        c -= kFirstSupplementary;
        *out++ = static_cast<char16_t>(0xD800 + (c >> 10));
        *out++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
    return out;
}

// Appends `c` to `out` in UTF-16.
inline void AppendUtf16(char32_t c, std::u16string& out) {
    char16_t units[2];
    out.append(units, PutUtf16(c, units));
}

// Writes `c` at `out` in UTF-8, one to four bytes (room for four is needed); returns past what
// was written.
inline char* PutUtf8(char32_t c, char* out) noexcept {
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < kFirstSupplementary) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// Appends `c` to `out` in UTF-8 (one to four bytes).
void AppendUtf8(char32_t c, std::string& out);
// `c` in UTF-8.
[[nodiscard]] std::string Utf8(char32_t c);

// Appends UTF-8 text to `out` in UTF-16; a byte that begins no well-formed sequence becomes
// U+FFFD.
void AppendUtf8AsUtf16(std::string_view utf8, std::u16string& out);

// The UTF-8 sequence that begins at text[i]: that byte and the continuation bytes after it, so
// a character of a user's text is quoted whole.
[[nodiscard]] std::string_view Utf8SequenceAt(std::string_view text, std::size_t i);

}  // namespace tarvil
