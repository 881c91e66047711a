#include <windows.h>
// After windows.h, which they build on.
#include <shellapi.h>
#include <shlobj.h>

#include <cstdlib>
#include <vector>

#include "platform/environment.h"
#include "platform/os_error.h"
#include "platform/win32/wide_text.h"

namespace tarvil::platform {

char PathSeparator() noexcept {
    return '\\';
}

std::optional<std::string> EnvironmentValue(const char* name) {
    const std::wstring wideName = WideFromUtf8(name);
    DWORD needed = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (needed == 0) {
        return std::nullopt;
    }
    // Read in full, however long: a value that does not fit is never taken from the buffer.
    std::vector<wchar_t> buffer(needed);
    DWORD length = GetEnvironmentVariableW(wideName.c_str(), buffer.data(), needed);
    if (length == 0 || length >= needed) {
        return std::nullopt;
    }
    return Utf8FromWide(std::wstring_view(buffer.data(), length));
}

std::string CurrentDirectory() {
    DWORD needed = GetCurrentDirectoryW(0, nullptr);
    std::vector<wchar_t> buffer(needed + 1);
    DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0 || length >= buffer.size()) {
        ThrowLastError("read", "the current directory");
    }
    return Utf8FromWide(std::wstring_view(buffer.data(), length));
}

std::int32_t InstanceNumber() noexcept {
    return static_cast<std::int32_t>(GetCurrentProcessId());
}

std::string ProgramFilePath() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            ThrowLastError("read", "the program's file name");
        }
        if (length < buffer.size()) {
            return Utf8FromWide(std::wstring_view(buffer.data(), length));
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
    wchar_t path[MAX_PATH] = {};
    const BOOL ok = SHGetPathFromIDListW(list, path);
    CoTaskMemFree(list);
    if (!ok || path[0] == L'\0') {
        return std::nullopt;
    }
    return Utf8FromWide(path);
}

TempFolderFallback TempFolderFallbacks() {
    return {std::nullopt, CurrentDirectory()};
}

std::vector<std::string> CommandLineArguments(int, char**) {
    // The C run-time library's argv holds the command line in the ANSI code page, where a name
    // outside it arrives as "?": the arguments are taken from the command line in UTF-16.
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr) {
        ThrowLastError("read", "the command line");
    }
    std::vector<std::string> result;
    try {
        for (int i = 1; i < count; ++i) {
            result.push_back(Utf8FromWide(arguments[i]));
        }
    } catch (...) {
        LocalFree(arguments);
        throw;
    }
    LocalFree(arguments);
    return result;
}

}  // namespace tarvil::platform
