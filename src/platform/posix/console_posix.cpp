#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/console.h"
#include "platform/file_io.h"

namespace tarvil::platform {

namespace {

std::atomic<bool>* interruptFlag = nullptr;
volatile sig_atomic_t interruptSignal = 0;
// The pipe the handler writes a byte to for each interrupt: [0] is read by an event loop.
int noticePipe[2] = {-1, -1};

constexpr int kInterruptSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void OnSignal(int signalNumber) {
    interruptSignal = signalNumber;
    if (interruptFlag != nullptr) {
        interruptFlag->store(true, std::memory_order_relaxed);
    }
    if (noticePipe[1] >= 0) {
        const int saved = errno;
        const char byte = static_cast<char>(signalNumber);
        (void)!::write(noticePipe[1], &byte, 1);
        errno = saved;
    }
}

sigset_t InterruptSet() noexcept {
    sigset_t set;
    sigemptyset(&set);
    for (int signalNumber : kInterruptSignals) {
        sigaddset(&set, signalNumber);
    }
    return set;
}

bool IsOpen(int fd) noexcept {
    return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

}  // namespace

MissingStandardStreams ProvideMissingStandardStreams() noexcept {
    const bool missing[3] = {!IsOpen(STDIN_FILENO), !IsOpen(STDOUT_FILENO), !IsOpen(STDERR_FILENO)};
    for (int fd = 0; fd < 3; ++fd) {
        if (!missing[fd]) {
            continue;
        }
        // The lowest free number is taken, which is `fd` itself once the lower ones are open.
        // Without a null device, the root folder opened for reading serves: it takes no writes.
        int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened < 0) {
            opened = ::open("/", O_RDONLY | O_DIRECTORY);
        }
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
    return {missing[0], missing[1], missing[2]};
}

void SetFlagOnInterrupt(std::atomic<bool>& flag) noexcept {
    interruptFlag = &flag;
    if (noticePipe[0] < 0 && ::pipe2(noticePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        noticePipe[0] = noticePipe[1] = -1;
    }
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : kInterruptSignals) {
        ::sigaction(signalNumber, &action, nullptr);
    }
    ::signal(SIGPIPE, SIG_IGN);
}

void BlockInterruptsInThisThread() noexcept {
    const sigset_t set = InterruptSet();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

std::intptr_t InterruptNotice() noexcept {
    return noticePipe[0];
}

int InterruptSignal() noexcept {
    return interruptSignal;
}

bool InterruptRequested() noexcept {
    return interruptSignal != 0;
}

bool HoldInterrupts() noexcept {
    const sigset_t set = InterruptSet();
    ::sigprocmask(SIG_BLOCK, &set, nullptr);
    return interruptSignal != 0;
}

void ReleaseHeldInterrupts() noexcept {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : kInterruptSignals) {
        ::sigaction(signalNumber, &action, nullptr);
    }
    const sigset_t set = InterruptSet();
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

bool StandardErrorIsTerminal() noexcept {
    return ::isatty(STDERR_FILENO) == 1;
}

bool IsTerminalOfStandardError(const File& file) noexcept {
    const int fd = static_cast<int>(file.NativeHandle());
    struct stat own {};
    struct stat error {};
    return file.IsOpen() && ::isatty(fd) == 1 && ::isatty(STDERR_FILENO) == 1 &&
           ::fstat(fd, &own) == 0 && ::fstat(STDERR_FILENO, &error) == 0 &&
           own.st_rdev == error.st_rdev;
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
