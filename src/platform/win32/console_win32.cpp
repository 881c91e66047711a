#include <io.h>
#include <windows.h>

#include <cstdio>

#include "platform/console.h"
#include "platform/file_io.h"

namespace tarvil::platform {

namespace {

std::atomic<bool>* interruptFlag = nullptr;
std::atomic<int> interruptSignal{0};
std::atomic<bool> interruptsHeld{false};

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

bool IsMissing(DWORD which) {
    HANDLE h = GetStdHandle(which);
    return h == nullptr || h == INVALID_HANDLE_VALUE;
}

}  // namespace

// A handle number is never reused for a file opened later, so a missing stream needs no
// stand-in here; it is only reported.
MissingStandardStreams ProvideMissingStandardStreams() noexcept {
    return {IsMissing(STD_INPUT_HANDLE), IsMissing(STD_OUTPUT_HANDLE), IsMissing(STD_ERROR_HANDLE)};
}

void SetFlagOnInterrupt(std::atomic<bool>& flag) noexcept {
    interruptFlag = &flag;
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

int InterruptSignal() noexcept {
    return interruptSignal;
}

bool InterruptRequested() noexcept {
    return interruptSignal != 0;
}

bool HoldInterrupts() noexcept {
    interruptsHeld = true;
    return interruptSignal != 0;
}

void ReleaseHeldInterrupts() noexcept {
    if (interruptsHeld && interruptSignal != 0) {
        ExitProcess(128 + 2);
    }
    interruptsHeld = false;
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
}

bool StandardErrorIsTerminal() noexcept {
    return _isatty(_fileno(stderr)) != 0;
}

bool IsTerminalOfStandardError(const File& file) noexcept {
    // Both are the one console when both are character devices of the console.
    DWORD mode = 0;
    HANDLE own = reinterpret_cast<HANDLE>(file.NativeHandle());
    return file.IsOpen() && StandardErrorIsTerminal() && GetConsoleMode(own, &mode) != 0;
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
