#include <windows.h>

#include "platform/version_resource.h"
#include "platform/win32/wide_text.h"

namespace tarvil::platform {

std::uint32_t VersionInfoSize(const std::string& path) {
    DWORD unused = 0;
    return GetFileVersionInfoSizeW(SystemPath(path).c_str(), &unused);
}

bool ReadVersionInfo(const std::string& path, std::uint32_t size, void* block) {
    return GetFileVersionInfoW(SystemPath(path).c_str(), 0, size, block) != 0;
}

std::optional<std::string_view> QueryVersionValue(const void* block, std::string_view subBlock) {
    const std::string path =
        subBlock.starts_with('\\') ? std::string(subBlock) : "\\" + std::string(subBlock);
    void* found = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block, path.c_str(), &found, &length) || found == nullptr) {
        return std::nullopt;
    }
    // The ANSI query of a block read by the wide call: the block holds its strings in UTF-16,
    // and VerQueryValueA hands a string back in the ANSI code page, converted into room that
    // GetFileVersionInfoSizeW counted in. A string value's length counts its characters, which
    // are bytes of that code page.
    return std::string_view(static_cast<const char*>(found), length);
}

}  // namespace tarvil::platform
