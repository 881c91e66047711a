#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvil::platform {

// The layout of a version block on POSIX: "TVLV", the block's length in bytes and the number of
// entries (32 bits each, little endian), then per entry the key's length (16 bits), the key, the
// value's length (32 bits) and the value. Keys are value paths without a leading backslash; string
// values keep their NUL.
inline constexpr char kVersionSection[] = ".tarvil_version";

using VersionEntries = std::vector<std::pair<std::string, std::string>>;

// The block for `entries`, in that order.
[[nodiscard]] std::string BuildVersionBlock(const VersionEntries& entries);

// The length a block gives itself; 0 when it is no version block.
[[nodiscard]] std::uint32_t VersionBlockSize(const char* block);

// Finds `subBlock` (case-insensitively, a leading backslash ignored) within the block's length.
[[nodiscard]] std::optional<std::string_view> FindVersionValue(const char* block,
                                                               std::string_view subBlock);

}  // namespace tarvil::platform
