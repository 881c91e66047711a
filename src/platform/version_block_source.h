#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tarvil::platform {

// The strings of a program's version information by name ("ProductName", "FileVersion", ...), in
// the order its block holds them.
using VersionStrings = std::vector<std::pair<std::string, std::string>>;

// The C++ source of a version block that holds `strings` in U.S. English (language 0x0409, code
// page 1252), placed in the program file where VersionInfoSize and QueryVersionValue
// (version_resource.h) find it: what the build's make_version_block writes. POSIX only; on
// Windows the resource compiler makes the block from version.rc.
[[nodiscard]] std::string VersionBlockSource(const VersionStrings& strings);

}  // namespace tarvil::platform
