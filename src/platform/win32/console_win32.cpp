#include <windows.h>

#include <string>

#include "platform/console.h"
#include "platform/file_io.h"
#include "platform/win32/console_output.h"
#include "platform/win32/wide_text.h"

namespace tarvil::platform {

namespace {

std::atomic<bool>* interruptFlag = nullptr;
std::atomic<int> interruptSignal{0};
std::atomic<bool> interruptsHeld{false};
// The thread that set up the routing, whose blocked write an interrupt cancels.
HANDLE routedThread = nullptr;
// Other threads whose blocked calls an interrupt cancels (InterruptibleThread), per place: null
// when free.
constexpr int kMaxThreads = 8;
std::atomic<HANDLE> otherThreads[kMaxThreads] = {};
std::atomic<bool> threadCancelled[kMaxThreads] = {};
thread_local int ownPlace = -1;

// The number of SIGINT, so that the exit status after Ctrl+C is 130 here too.
constexpr int kInterruptNumber = 2;

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
        interruptSignal = kInterruptNumber;
        if (interruptFlag != nullptr) {
            interruptFlag->store(true, std::memory_order_relaxed);
        }
        // A write that waits for a reader that does not read ends, as a signal ends it on POSIX.
        if (routedThread != nullptr && !interruptsHeld) {
            CancelSynchronousIo(routedThread);
            for (auto& thread : otherThreads) {
                if (HANDLE h = thread.load(); h != nullptr) {
                    CancelSynchronousIo(h);
                }
            }
        }
        return TRUE;
    }
    return FALSE;
}

bool IsMissing(DWORD which) {
    HANDLE h = GetStdHandle(which);
    return h == nullptr || h == INVALID_HANDLE_VALUE;
}

// The most a console is given in one write: older consoles refuse writes beyond a buffer of
// 64 KiB.
constexpr std::size_t kConsolePiece = 8192;

// A console lets escape sequences through (the progress bar's erase to the end of the line,
// ESC [ K) only in its virtual-terminal mode, which Windows 10 and later have; asked for once.
void AskForEscapeSequences(HANDLE console) noexcept {
    static bool asked = false;
    DWORD mode = 0;
    if (!asked && GetConsoleMode(console, &mode) != 0) {
        asked = true;
        SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }
}

}  // namespace

bool IsConsole(HANDLE handle) noexcept {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetConsoleMode(handle, &mode) != 0;
}

bool WriteConsoleText(HANDLE console, std::wstring_view text) noexcept {
    AskForEscapeSequences(console);
    while (!text.empty()) {
        std::size_t piece = text.size() < kConsolePiece ? text.size() : kConsolePiece;
        // A surrogate pair stays in one piece.
        if (piece < text.size() && text[piece - 1] >= 0xD800 && text[piece - 1] < 0xDC00) {
            --piece;
        }
        DWORD written = 0;
        if (!WriteConsoleW(console, text.data(), static_cast<DWORD>(piece), &written, nullptr) ||
            written == 0) {
            return false;
        }
        text.remove_prefix(written);
    }
    return true;
}

// A handle number is never reused for a file opened later, so a missing stream needs no
// stand-in here; it is only reported.
MissingStandardStreams ProvideMissingStandardStreams() noexcept {
    return {IsMissing(STD_INPUT_HANDLE), IsMissing(STD_OUTPUT_HANDLE), IsMissing(STD_ERROR_HANDLE)};
}

void SetFlagOnInterrupt(std::atomic<bool>& flag) noexcept {
    interruptFlag = &flag;
    if (routedThread == nullptr) {
        DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &routedThread,
                        0, FALSE, DUPLICATE_SAME_ACCESS);
    }
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

// The console's events come on a thread of their own, and each thread's waits are cancelled
// by name: nothing to keep from a worker.
void BlockInterruptsInThisThread() noexcept {}

InterruptibleThread::InterruptibleThread() noexcept {
    HANDLE self = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, 0,
                         FALSE, DUPLICATE_SAME_ACCESS)) {
        return;
    }
    for (int i = 0; i < kMaxThreads; ++i) {
        HANDLE expected = nullptr;
        if (otherThreads[i].compare_exchange_strong(expected, self)) {
            place_ = i;
            threadCancelled[i].store(false);
            ownPlace = i;
            return;
        }
    }
    CloseHandle(self);
}

InterruptibleThread::~InterruptibleThread() {
    if (place_ >= 0) {
        ownPlace = -1;
        CloseHandle(otherThreads[place_].exchange(nullptr));
    }
}

void InterruptibleThread::CancelWaits() noexcept {
    if (place_ >= 0) {
        threadCancelled[place_].store(true);
        if (HANDLE h = otherThreads[place_].load(); h != nullptr) {
            CancelSynchronousIo(h);
        }
    }
}

bool WaitsCancelled() noexcept {
    return ownPlace >= 0 && threadCancelled[ownPlace].load();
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

bool StandardErrorIsTerminal() noexcept {
    // A console, not merely a character device: NUL is one of those too.
    return IsConsole(GetStdHandle(STD_ERROR_HANDLE));
}

bool StandardInputIsTerminal() noexcept {
    return IsConsole(GetStdHandle(STD_INPUT_HANDLE));
}

bool IsTerminal(const File& file) noexcept {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): File keeps its handle as a number.
    return file.IsOpen() && IsConsole(reinterpret_cast<HANDLE>(file.NativeHandle()));
}

bool IsTerminalOfStandardError(const File& file) noexcept {
    // A process has one console: both are it when both are console handles. (File keeps its
    // handle as a number.)
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    const auto own = reinterpret_cast<HANDLE>(file.NativeHandle());
    return file.IsOpen() && StandardErrorIsTerminal() && IsConsole(own);
}

void WriteStandardError(std::string_view text) noexcept {
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error == nullptr || error == INVALID_HANDLE_VALUE) {
        return;
    }
    // Converting allocates: a message that cannot be converted is given up, as a failed write is.
    std::string ansi;
    try {
        if (IsConsole(error)) {
            (void)WriteConsoleText(error, WideFromUtf8(text));
            return;
        }
        ansi = AnsiFromUtf8(text);
    } catch (...) {
        return;
    }
    text = ansi;
    while (!text.empty()) {
        DWORD written = 0;
        if (!WriteFile(error, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
            written == 0) {
            return;
        }
        text.remove_prefix(written);
    }
}

bool IsBrokenPipe(int code) noexcept {
    // 233 (no process at the other end) is what Wine reports for a closed pipe.
    return code == ERROR_BROKEN_PIPE || code == ERROR_NO_DATA || code == ERROR_PIPE_NOT_CONNECTED;
}

}  // namespace tarvil::platform
