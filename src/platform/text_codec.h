#pragma once

#include <cstddef>

namespace tarvil::platform {

// Decodes one character, given as 1 or 2 bytes of a Windows code page (932, 936, 949, 950, 874,
// 1250-1258), to a Unicode code point. False when the bytes are no character of that code page
// or the code page is unknown to the system.
[[nodiscard]] bool DecodeCodePageCharacter(int codePage, const unsigned char* bytes,
                                           std::size_t length, char32_t& out);

}  // namespace tarvil::platform

namespace tarvil::platform {

// The Windows ANSI code page that a locale name such as "ja_JP.UTF-8" implies, as Windows
// derives it from the user's language: 932 for Japanese, 1252 for C, POSIX and anything unknown.
[[nodiscard]] int CodePageForLocaleName(const char* localeName);

// The ANSI code page of this process: from LC_ALL, else LC_CTYPE, else LANG (GetACP on Windows).
[[nodiscard]] int SystemAnsiCodePage();

}  // namespace tarvil::platform
