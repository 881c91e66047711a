#include <windows.h>

#include "platform/version_resource.h"

namespace tarvil::platform {

std::uint32_t GetFileVersionInfoSize(const std::string& path) {
    DWORD handle = 0;
    return GetFileVersionInfoSizeA(path.c_str(), &handle);
}

bool GetFileVersionInfo(const std::string& path, std::uint32_t size, void* block) {
    return GetFileVersionInfoA(path.c_str(), 0, size, block) != 0;
}

bool VerQueryValue(const void* block, std::string_view subBlock, const void*& value,
                   std::uint32_t& length) {
    std::string path = "\\" + std::string(subBlock);
    void* found = nullptr;
    UINT size = 0;
    if (!VerQueryValueA(block, path.c_str(), &found, &size) || found == nullptr) {
        return false;
    }
    value = found;
    length = size;
    return true;
}

}  // namespace tarvil::platform
