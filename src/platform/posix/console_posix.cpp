#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>

#include "platform/console.h"
#include "platform/file_io.h"
#include "platform/posix/files_posix.h"

namespace tarvil::platform {

namespace {

std::atomic<bool>* interruptFlag = nullptr;
volatile sig_atomic_t interruptSignal = 0;

// Every signal whose default action ends the process and that comes from outside it (the
// terminal, kill, a timer, a resource limit), so that each one stops the run and lets it clean
// up. Left out: SIGKILL and SIGSTOP, which cannot be caught; the faults that a program's own
// error raises (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS), after which no clean-up
// can be trusted; SIGPIPE, ignored so that a reader that goes away is a write error; and SIGXFSZ,
// ignored so that a file that reaches the size limit is a write error (EFBIG) with a message.
constexpr int kInterruptSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,  SIGUSR1,   SIGUSR2,
                                     SIGALRM, SIGTERM, SIGXCPU,  SIGVTALRM, SIGPROF,
                                     SIGIO,   SIGPWR,  SIGSTKFLT};

extern "C" void OnSignal(int signalNumber) {
    // The first one decides the exit status.
    if (interruptSignal == 0) {
        interruptSignal = signalNumber;
    }
    if (interruptFlag != nullptr) {
        interruptFlag->store(true, std::memory_order_relaxed);
    }
}

sigset_t InterruptSet() noexcept {
    sigset_t set;
    sigemptyset(&set);
    for (int signalNumber : kInterruptSignals) {
        sigaddset(&set, signalNumber);
    }
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) {
        sigaddset(&set, signalNumber);
    }
    return set;
}

bool IsOpen(int fd) noexcept {
    return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

bool missingAtStart[3] = {false, false, false};

}  // namespace

bool StandardStreamWasMissing(int fd) noexcept {
    return fd >= 0 && fd < 3 && missingAtStart[fd];
}

MissingStandardStreams ProvideMissingStandardStreams() noexcept {
    bool(&missing)[3] = missingAtStart;
    missing[0] = !IsOpen(STDIN_FILENO);
    missing[1] = !IsOpen(STDOUT_FILENO);
    missing[2] = !IsOpen(STDERR_FILENO);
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
    struct sigaction action {};
    action.sa_handler = OnSignal;
    // No SA_RESTART: a call that waits (a write to a pipe that is not read, the open of a FIFO)
    // returns, and the platform layer's calls end on it.
    const sigset_t set = InterruptSet();
    action.sa_mask = set;
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
        if (sigismember(&set, signalNumber) == 1) {
            ::sigaction(signalNumber, &action, nullptr);
        }
    }
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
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

bool StandardErrorIsTerminal() noexcept {
    return ::isatty(STDERR_FILENO) == 1;
}

bool StandardInputIsTerminal() noexcept {
    return ::isatty(STDIN_FILENO) == 1;
}

bool IsTerminal(const File& file) noexcept {
    return file.IsOpen() && ::isatty(static_cast<int>(file.NativeHandle())) == 1;
}

namespace {

// The terminal behind a descriptor: the device the kernel writes to, which for /dev/tty (and
// /dev/console) is the terminal it stands for, not the device number of the name it was opened
// by. Without TIOCGDEV, the device of the name.
std::optional<std::uint64_t> TerminalDevice(int fd) noexcept {
    if (::isatty(fd) != 1) {
        return std::nullopt;
    }
    unsigned int device = 0;
    if (::ioctl(fd, TIOCGDEV, &device) == 0) {
        return device;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return std::nullopt;
    }
    return (std::uint64_t{1} << 32) | static_cast<std::uint64_t>(st.st_rdev);
}

}  // namespace

bool IsTerminalOfStandardError(const File& file) noexcept {
    if (!file.IsOpen()) {
        return false;
    }
    const std::optional<std::uint64_t> own = TerminalDevice(static_cast<int>(file.NativeHandle()));
    return own && own == TerminalDevice(STDERR_FILENO);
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
