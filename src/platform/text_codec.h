#pragma once

#include <cstddef>
#include <optional>

namespace tarvil::platform {

// Decodes one character, given as 1 to 4 bytes of a Windows code page (932, 936, 949, 950, 874,
// 1250-1258; 51932 EUC-JP, 54936 GB18030, 37 IBM 037), to a Unicode code point. nullopt when the
// bytes are no character of that code page, when the page leaves them undefined or to the user (a
// byte that the system turns only into the C1 control of its own value, as Windows does with 0x81
// in 1252; a character of the Private Use Area, which only a font of the user's own shows), or when
// the system does not know the code page. Every system gives the same answer for the same bytes.
[[nodiscard]] std::optional<char32_t> DecodeCodePageCharacter(int codePage,
                                                              const unsigned char* bytes,
                                                              std::size_t length);

// The Windows ANSI code page that a locale name such as "ja_JP.UTF-8" implies, as Windows
// derives it from the user's language: 932 for Japanese, 1252 for C, POSIX and anything unknown.
[[nodiscard]] int CodePageForLocaleName(const char* localeName);

// The ANSI code page of this process: from LC_ALL, else LC_CTYPE, else LANG (GetACP on Windows).
[[nodiscard]] int SystemAnsiCodePage();

// Whether text written to this process's terminal is read as UTF-8: the locale's character set
// (nl_langinfo(CODESET) once setlocale has taken the environment's locale) is UTF-8. Never on
// Windows, whose console output stays the code page's.
[[nodiscard]] bool LocaleCharsetIsUtf8();

namespace detail {
// This system's conversion of the character, before the rules above.
[[nodiscard]] std::optional<char32_t> DecodeWithSystemTables(int codePage,
                                                             const unsigned char* bytes,
                                                             std::size_t length);
}  // namespace detail

}  // namespace tarvil::platform
