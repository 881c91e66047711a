#include <io.h>
#include <windows.h>

#include <cstdio>

#include "platform/console.h"

namespace tarvil::platform {

namespace {

std::atomic<bool>* interruptFlag = nullptr;
std::atomic<int> interruptSignal{0};

BOOL WINAPI OnConsoleEvent(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
        interruptSignal = 2;
        if (interruptFlag != nullptr) {
            interruptFlag->store(true, std::memory_order_relaxed);
        }
        return TRUE;
    }
    return FALSE;
}

}  // namespace

void SetFlagOnInterrupt(std::atomic<bool>& flag) noexcept {
    interruptFlag = &flag;
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

int InterruptSignal() noexcept {
    return interruptSignal;
}

bool StandardErrorIsTerminal() noexcept {
    return _isatty(_fileno(stderr)) != 0;
}

void WriteStandardError(std::string_view text) noexcept {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text.data(), static_cast<DWORD>(text.size()),
              &written, nullptr);
}

bool IsBrokenPipe(int code) noexcept {
    return code == ERROR_BROKEN_PIPE || code == ERROR_NO_DATA;
}

}  // namespace tarvil::platform
