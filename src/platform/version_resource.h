#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvil::platform {

// The version information of a program file, through the same three calls as the Windows API
// (GetFileVersionInfoSize, GetFileVersionInfo, VerQueryValueA; on Windows the first two in their
// wide form, which takes any path): the size of the file's version block, the block itself, and
// a query of one value in it by its path, such as
// "VarFileInfo\Translation" or "StringFileInfo\040904E4\ProductName" ("\" alone is the fixed
// part on Windows). On Windows the block is the program's version resource; on Linux a section
// of the ELF file that the build generates from the project's version. A file without version
// information, or one that cannot be read, is an outcome of normal use: 0, false, nullopt.

// The size of the file's version block; 0 when it has none.
[[nodiscard]] std::uint32_t VersionInfoSize(const std::string& path);
// Reads the block, of the size VersionInfoSize gave, into `block`; false when that fails.
[[nodiscard]] bool ReadVersionInfo(const std::string& path, std::uint32_t size, void* block);
// The value at `subBlock`, pointing into `block` (a string's NUL included); nullopt when the
// block holds none.
[[nodiscard]] std::optional<std::string_view> QueryVersionValue(const void* block,
                                                                std::string_view subBlock);

}  // namespace tarvil::platform
