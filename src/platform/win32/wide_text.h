#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Where the program's text meets the system's on Windows, in one place. Inside the program,
// paths and messages are UTF-8, as on Linux; Windows's wide ("W") functions take and give
// UTF-16, and every call of the platform layer converts its names here, so no name is squeezed
// through the ANSI code page on the way.
//
// A name that is no valid UTF-16 (a lone surrogate, which NTFS allows) comes through whole: such a
// code unit travels in UTF-8's three-byte form (as WTF-8 carries it), so a name the system gives
// reaches the system again unchanged. Bytes that are no UTF-8 become U+FFFD.

namespace tarvil::platform {

[[nodiscard]] std::wstring WideFromUtf8(std::string_view text);
[[nodiscard]] std::string Utf8FromWide(std::wstring_view text);

// Full paths from this length on are handed to the file functions in their \\?\ form (for a
// share \\?\UNC\server\share), which lifts the limit of MAX_PATH characters; the limit of
// CreateDirectory, which keeps room for a file name of 8.3 characters below MAX_PATH, is the
// lowest of them.
inline constexpr std::size_t kLongPathLength = 260 - 12;

// `path` for a wide file function: in UTF-16, and where its full path is kLongPathLength
// characters or more, that full path in the \\?\ form. Shorter paths, devices (NUL) and paths
// already in that form go as they are.
[[nodiscard]] std::wstring SystemPath(std::string_view path);

// UTF-8 text in the system's ANSI code page, for a file or a pipe, which take the code page's
// bytes; a character that the code page lacks becomes "?".
[[nodiscard]] std::string AnsiFromUtf8(std::string_view text);

}  // namespace tarvil::platform
