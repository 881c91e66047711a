#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/console.h"

namespace tarvil::platform {

namespace {

std::atomic<bool>* interruptFlag = nullptr;
volatile sig_atomic_t interruptSignal = 0;

extern "C" void OnSignal(int signalNumber) {
    interruptSignal = signalNumber;
    if (interruptFlag != nullptr) {
        interruptFlag->store(true, std::memory_order_relaxed);
    }
}

}  // namespace

void SetFlagOnInterrupt(std::atomic<bool>& flag) noexcept {
    interruptFlag = &flag;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        ::sigaction(signalNumber, &action, nullptr);
    }
    ::signal(SIGPIPE, SIG_IGN);
}

int InterruptSignal() noexcept {
    return interruptSignal;
}

bool StandardErrorIsTerminal() noexcept {
    return ::isatty(STDERR_FILENO) == 1;
}

void WriteStandardError(std::string_view text) noexcept {
    while (!text.empty()) {
        ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

bool IsBrokenPipe(int code) noexcept {
    return code == EPIPE;
}

}  // namespace tarvil::platform
