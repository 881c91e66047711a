#include <shlobj.h>
#include <windows.h>

#include <cstdlib>
#include <vector>

#include "platform/environment.h"
#include "platform/os_error.h"

namespace tarvil::platform {

char PathSeparator() noexcept {
    return '\\';
}

std::optional<std::string> EnvironmentValue(const char* name) {
    DWORD needed = GetEnvironmentVariableA(name, nullptr, 0);
    if (needed == 0) {
        return std::nullopt;
    }
    // Read in full, however long: a value that does not fit is never taken from the buffer.
    std::vector<char> buffer(needed);
    DWORD length = GetEnvironmentVariableA(name, buffer.data(), needed);
    if (length == 0 || length >= needed) {
        return std::nullopt;
    }
    return std::string(buffer.data(), length);
}

std::string CurrentDirectory() {
    DWORD needed = GetCurrentDirectoryA(0, nullptr);
    std::vector<char> buffer(needed + 1);
    DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0) {
        ThrowLastError("read", "the current directory");
    }
    return std::string(buffer.data(), length);
}

std::int32_t InstanceNumber() noexcept {
    return static_cast<std::int32_t>(GetCurrentProcessId());
}

std::string ProgramFilePath() {
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        DWORD length =
            GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            ThrowLastError("read", "the program's file name");
        }
        if (length < buffer.size()) {
            return std::string(buffer.data(), length);
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string SettingsFolder() {
    std::string program = ProgramFilePath();
    return program.substr(0, program.find_last_of('\\') + 1);
}

std::optional<std::string> SendToFolder() {
    // CSIDL_SENDTO through the shell; a path longer than MAX_PATH or a failed lookup gives none.
    LPITEMIDLIST list = nullptr;
    if (SHGetSpecialFolderLocation(nullptr, CSIDL_SENDTO, &list) != S_OK) {
        return std::nullopt;
    }
    char path[MAX_PATH] = {};
    const BOOL ok = SHGetPathFromIDListA(list, path);
    CoTaskMemFree(list);
    if (!ok || path[0] == '\0') {
        return std::nullopt;
    }
    return std::string(path);
}

TempFolderFallback TempFolderFallbacks() {
    return {std::nullopt, CurrentDirectory()};
}

}  // namespace tarvil::platform
