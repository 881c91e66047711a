// Starts a program as the Windows tests need it, which neither Wine nor the shell can:
//
//   tarvil_test_launcher [--console] [--output FILE] [--set NAME=VALUE]... -- PROGRAM [ARGUMENT]...
//
//   --console  the program's standard streams are this process's console (CONIN$, CONOUT$):
//              started in a pseudo-console, a program whose parent's streams are pipes would
//              inherit those pipes instead;
//   --output   its standard output goes to FILE (created);
//   --set      sets an environment variable for it (Wine sets TEMP from its registry, whatever
//              the Unix environment says).
//
// Otherwise the program inherits this process's streams and environment. The status is the
// program's, 255 when it cannot be started.

#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <string>
#include <vector>

#include "platform/win32/wide_text.h"
#include "process_win32.h"

int main() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr) {
        return 255;
    }
    bool console = false;
    std::wstring output;
    int next = 1;
    for (; next < count && std::wstring(arguments[next]) != L"--"; ++next) {
        const std::wstring option = arguments[next];
        if (option == L"--console") {
            console = true;
        } else if (option == L"--output" && next + 1 < count) {
            output = arguments[++next];
        } else if (option == L"--set" && next + 1 < count) {
            const std::wstring setting = arguments[++next];
            const std::size_t equals = setting.find(L'=', 1);
            SetEnvironmentVariableW(setting.substr(0, equals).c_str(),
                                    setting.substr(equals + 1).c_str());
        } else {
            return 255;
        }
    }
    if (next + 1 >= count) {
        return 255;
    }
    std::vector<std::string> programArguments;
    for (int i = next + 2; i < count; ++i) {
        programArguments.push_back(tarvil::platform::Utf8FromWide(arguments[i]));
    }
    std::wstring commandLine = tarvil::test::CommandLine(
        tarvil::platform::Utf8FromWide(arguments[next + 1]), programArguments);

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (console || !output.empty()) {
        auto open = [&inherit](const wchar_t* name) {
            return CreateFileW(name, GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                               nullptr);
        };
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = console ? open(L"CONIN$") : GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdError = console ? open(L"CONOUT$") : GetStdHandle(STD_ERROR_HANDLE);
        startup.hStdOutput =
            !output.empty() ? CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                          CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)
                            : (console ? startup.hStdError : GetStdHandle(STD_OUTPUT_HANDLE));
        if (startup.hStdOutput == INVALID_HANDLE_VALUE ||
            startup.hStdError == INVALID_HANDLE_VALUE) {
            return 255;
        }
    }
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return 255;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 255;
    GetExitCodeProcess(process.hProcess, &status);
    return static_cast<int>(status);
}
