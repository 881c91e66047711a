#include <fcntl.h>
#include <pthread.h>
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
std::atomic<int> interruptSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "used in a signal handler");

// The threads whose waits an interrupt ends: the one that routed the interrupts, and those that
// made an InterruptibleThread. A signal reaches one thread of the process; the handler sends it
// on to the others once, so that each one's waiting call returns (EINTR).
constexpr int kMaxThreads = 8;
// Per place: 0 free, 1 being filled in, 2 holding a thread.
std::atomic<int> threadKnown[kMaxThreads] = {};
pthread_t threads[kMaxThreads] = {};
std::atomic<bool> threadCancelled[kMaxThreads] = {};
thread_local int ownPlace = -1;

// The signal that CancelWaits sends to one thread: by default ignored, so it ends nothing; its
// handler does nothing, and the call it interrupts fails with EINTR.
constexpr int kCancelSignal = SIGURG;

extern "C" void OnCancel(int) {}

void RouteCancelSignal() noexcept {
    static const bool routed = [] {
        struct sigaction action {};
        action.sa_handler = OnCancel;
        sigemptyset(&action.sa_mask);
        return ::sigaction(kCancelSignal, &action, nullptr) == 0;
    }();
    (void)routed;
}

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
    const int savedErrno = errno;
    if (interruptFlag != nullptr) {
        interruptFlag->store(true, std::memory_order_relaxed);
    }
    // The first one decides the exit status, and is sent on to the other threads; those copies
    // (and any later signal) only end the waits they come to.
    int none = 0;
    if (interruptSignal.compare_exchange_strong(none, signalNumber)) {
        const pthread_t self = ::pthread_self();
        for (int i = 0; i < kMaxThreads; ++i) {
            if (threadKnown[i].load() == 2 && ::pthread_equal(threads[i], self) == 0) {
                ::pthread_kill(threads[i], signalNumber);
            }
        }
    }
    errno = savedErrno;
}

// Takes a free place for the calling thread; -1 when all are taken.
int KnowThread() noexcept {
    for (int i = 0; i < kMaxThreads; ++i) {
        int expected = 0;
        if (threadKnown[i].compare_exchange_strong(expected, 1)) {
            threads[i] = ::pthread_self();
            threadKnown[i].store(2);
            return i;
        }
    }
    return -1;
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
    static const int routing = KnowThread();
    (void)routing;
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

void BlockInterruptsInThisThread() noexcept {
    const sigset_t set = InterruptSet();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

int InterruptSignal() noexcept {
    return interruptSignal.load();
}

InterruptibleThread::InterruptibleThread() noexcept : place_(KnowThread()) {
    RouteCancelSignal();
    if (place_ >= 0) {
        threadCancelled[place_].store(false);
        ownPlace = static_cast<int>(place_);
    }
}

InterruptibleThread::~InterruptibleThread() {
    if (place_ >= 0) {
        ownPlace = -1;
        threadKnown[place_].store(0);
    }
}

void InterruptibleThread::CancelWaits() noexcept {
    if (place_ >= 0) {
        threadCancelled[place_].store(true);
        ::pthread_kill(threads[place_], kCancelSignal);
    }
}

bool WaitsCancelled() noexcept {
    return ownPlace >= 0 && threadCancelled[ownPlace].load();
}

bool InterruptRequested() noexcept {
    return interruptSignal.load() != 0;
}

bool HoldInterrupts() noexcept {
    const sigset_t set = InterruptSet();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    return interruptSignal.load() != 0;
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
