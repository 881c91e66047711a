// Runs a program with its standard streams on this process's console, for the console tests:
//
//   tarvil_console_launcher [--output FILE] COMMAND-LINE
//
// Started in a pseudo-console, a program whose parent's streams are pipes inherits those pipes,
// not the console; this launcher, started there, hands the program the console itself (CONIN$,
// CONOUT$), and with --output standard output to FILE instead. Its status is the program's; 255
// when the program cannot be started.

#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <string>

int main() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr || count < 2) {
        return 255;
    }
    std::wstring output;
    int next = 1;
    if (std::wstring(arguments[next]) == L"--output" && count >= 4) {
        output = arguments[next + 1];
        next += 2;
    }
    std::wstring commandLine = arguments[next];
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherit, OPEN_EXISTING, 0, nullptr);
    HANDLE input =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherit, OPEN_EXISTING, 0, nullptr);
    HANDLE out = output.empty()
                     ? console
                     : CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                   CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (console == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE) {
        return 255;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = out;
    startup.hStdError = console;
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
