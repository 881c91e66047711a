#pragma once

#include <windows.h>

#include <string_view>

// Text to a Windows console, for the standard streams (console_win32.cpp, file_io_win32.cpp).

namespace tarvil::platform {

// Whether `handle` is a console: GetConsoleMode succeeds (for NUL, a character device too, it
// does not).
[[nodiscard]] bool IsConsole(HANDLE handle) noexcept;

// Writes UTF-16 text to a console, in pieces small enough for any console; false when a write
// failed, the reason left as the last error.
[[nodiscard]] bool WriteConsoleText(HANDLE console, std::wstring_view text) noexcept;

}  // namespace tarvil::platform
