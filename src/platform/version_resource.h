#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvil::platform {

// The version resource of a program file, through the same three calls as the Windows API:
// the size of the file's version block (0 when it has none), the block itself, and a query of
// one value in it by its path, such as "VarFileInfo\Translation" or
// "StringFileInfo\040904E4\ProductName". On Linux the block is a section of the ELF file that
// the build generates from the project's version.
[[nodiscard]] std::uint32_t GetFileVersionInfoSize(const std::string& path);
[[nodiscard]] bool GetFileVersionInfo(const std::string& path, std::uint32_t size, void* block);
// On success `value` points into `block` and `length` counts its bytes (a string's NUL included).
[[nodiscard]] bool VerQueryValue(const void* block, std::string_view subBlock, const void*& value,
                                 std::uint32_t& length);

}  // namespace tarvil::platform
