#include "platform/console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace tarvil {
namespace {

// Runs `child` in a child process and returns its raw wait status. The child reports by its
// exit status (0 when every check held) or by the signal that ended it.
int InChild(const std::function<int()>& child) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(child());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

TEST(StandardStreams, MissingOnesGetTheNullDeviceBeforeAnyFileIsOpened) {
    struct Case {
        const char* name;
        bool closeInput, closeOutput, closeError;
    };
    for (Case c : {Case{"none missing", false, false, false}, Case{"output", false, true, false},
                   Case{"input and error", true, false, true}, Case{"all", true, true, true}}) {
        SCOPED_TRACE(c.name);
        const int status = InChild([c] {
            const bool close[3] = {c.closeInput, c.closeOutput, c.closeError};
            for (int fd = 0; fd < 3; ++fd) {
                if (close[fd]) {
                    ::close(fd);
                }
            }
            const platform::MissingStandardStreams missing =
                platform::ProvideMissingStandardStreams();
            int failures = 0;
            if (missing.input != c.closeInput || missing.output != c.closeOutput ||
                missing.error != c.closeError) {
                failures |= 1;
            }
            struct stat null {};
            ::stat("/dev/null", &null);
            for (int fd = 0; fd < 3; ++fd) {
                struct stat st {};
                if (close[fd] && (::fstat(fd, &st) != 0 || st.st_rdev != null.st_rdev)) {
                    failures |= 2;
                }
            }
            // The next file opened takes none of the three.
            const int next = ::open("/proc/self/exe", O_RDONLY);
            if (next < 3) {
                failures |= 4;
            }
            return failures;
        });
        EXPECT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

TEST(Interrupts, OneThatComesAfterTheRunNeverPassesForSuccessNorForFailure) {
    // The run is complete; HoldInterrupts decides whether the output may still be put in place.
    // Once it is, an interrupt meanwhile changes nothing: the run has succeeded.
    enum class When { Never, BeforeTheHold, WhileHeld };
    for (When when : {When::Never, When::BeforeTheHold, When::WhileHeld}) {
        SCOPED_TRACE(static_cast<int>(when));
        const int status = InChild([when] {
            static std::atomic<bool> flag{false};
            platform::SetFlagOnInterrupt(flag);
            if (when == When::BeforeTheHold) {
                ::raise(SIGINT);
            }
            if (platform::HoldInterrupts()) {
                return flag.load() && platform::InterruptSignal() == SIGINT ? 30 : 31;
            }
            if (when == When::WhileHeld) {
                ::raise(SIGINT);   // held back: the output is put in place whole
                ::raise(SIGTERM);  // and dropped at the end
                ::raise(SIGQUIT);
            }
            return 0;
        });
        EXPECT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), when == When::BeforeTheHold ? 30 : 0);
    }
}

TEST(Interrupts, EverySignalThatWouldEndTheProgramStopsItInstead) {
    // Each of them would end the program without its clean-up (temporary files, a half-written
    // replacement); routed, each sets the flag and is the one the exit status names. SIGXFSZ
    // (a file at the size limit) is ignored instead, so the write fails with a message.
    std::vector<int> signals = {SIGHUP,  SIGINT,    SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,  SIGTERM,
                                SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};
    for (int n = SIGRTMIN; n <= SIGRTMAX; ++n) {
        signals.push_back(n);
    }
    for (int signalNumber : signals) {
        SCOPED_TRACE(signalNumber);
        const int status = InChild([signalNumber] {
            static std::atomic<bool> flag{false};
            platform::SetFlagOnInterrupt(flag);
            ::raise(signalNumber);
            ::raise(SIGTERM);  // a second one changes nothing
            return flag.load() && platform::InterruptRequested() &&
                           platform::InterruptSignal() == signalNumber
                       ? 0
                       : 1;
        });
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    const int status = InChild([] {
        static std::atomic<bool> flag{false};
        platform::SetFlagOnInterrupt(flag);
        ::raise(SIGXFSZ);
        ::raise(SIGPIPE);
        return !flag.load() && !platform::InterruptRequested() ? 0 : 1;
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace tarvil
