#pragma once

// Runs the built tarvil-dump as a user would: the fixture of its tests, which start it by fork
// and exec with the standard streams, the environment, the user, a terminal and limits chosen per
// run, and check what it writes and leaves behind.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

namespace tarvil::dump_test {

struct Result {
    int status = -1;  // exit status, or 128 + signal
    std::string out;
    std::string err;
};

// How a run is started. The standard streams go to the fixture's files unless told otherwise.
struct Launch {
    static constexpr int kToFile = -2;
    static constexpr int kClosed = -1;
    // The status of a run that could not have the mount namespace it asked for.
    static constexpr int kNoMountNamespace = 120;

    std::vector<std::string> env;  // the first setting of a name counts
    bool asNobody = false;         // run as the ordinary user nobody (where the tests may)
    std::string cwd;               // empty: the test's own
    bool closeInput = false;
    int in = -1;        // a descriptor to pass on as standard input; -1: the test's own
    int out = kToFile;  // kToFile, kClosed or a descriptor to pass on
    int err = kToFile;
    std::int64_t fileSizeLimit = -1;  // RLIMIT_FSIZE in bytes, where set
    int terminal = -1;                // a terminal that becomes the run's controlling one
    std::string outName;  // where set: standard output opened by this name (after the terminal)
    // Where set: the run has a mount namespace of its own, in which the file `bindFrom` is
    // mounted over `bindOnto` (a mount point, which no rename may replace).
    std::string bindFrom, bindOnto;

    Launch& Env(std::vector<std::string> settings) {
        env = std::move(settings);
        return *this;
    }
    Launch& AsNobody(bool yes = true) {
        asNobody = yes;
        return *this;
    }
    Launch& In(std::string folder) {
        cwd = std::move(folder);
        return *this;
    }
    Launch& CloseInput() {
        closeInput = true;
        return *this;
    }
    Launch& Input(int fd) {
        in = fd;
        return *this;
    }
    Launch& Out(int fd) {
        out = fd;
        return *this;
    }
    Launch& Err(int fd) {
        err = fd;
        return *this;
    }
    Launch& LimitFileSize(std::int64_t bytes) {
        fileSizeLimit = bytes;
        return *this;
    }
    Launch& ControllingTerminal(int fd) {
        terminal = fd;
        return *this;
    }
    Launch& OutByName(std::string name) {
        outName = std::move(name);
        return *this;
    }
    Launch& BindMount(std::string from, std::string onto) {
        bindFrom = std::move(from);
        bindOnto = std::move(onto);
        return *this;
    }
};

class TarvilDump : public ::testing::Test {
protected:
    // Starts tarvil-dump with `args`, TEMP set to the scratch temporary folder.
    pid_t Start(const std::vector<std::string>& args, const Launch& launch = {}) {
        const bool asNobody = launch.asNobody && test::CanBecomeNobody();
        std::vector<std::string> argv = {asNobody ? ProgramForNobody() : TARVIL_DUMP_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> envp = launch.env;
        envp.push_back("TEMP=" + temp.Path().string());
        envp.push_back("PATH=/usr/bin:/bin");
        std::vector<char*> argvp, envpp;
        for (auto& a : argv)
            argvp.push_back(a.data());
        for (auto& e : envp)
            envpp.push_back(e.data());
        argvp.push_back(nullptr);
        envpp.push_back(nullptr);
        outPath = (work.Path() / "stdout").string();
        errPath = (work.Path() / "stderr").string();
        ::unlink(outPath.c_str());  // a stream passed on leaves no file: nothing stale is read
        ::unlink(errPath.c_str());
        // Everything the child needs is made before the fork; the child only places descriptors.
        auto prepare = [](int which, const std::string& path) {
            if (which == Launch::kToFile) {
                int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
                int high = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
                ::close(fd);
                return high;
            }
            return which == Launch::kClosed ? -1 : ::fcntl(which, F_DUPFD_CLOEXEC, 10);
        };
        const int outFd = prepare(launch.out, outPath);
        const int errFd = prepare(launch.err, errPath);
        const int inFd = launch.in >= 0 ? ::fcntl(launch.in, F_DUPFD_CLOEXEC, 10) : -1;
        const int terminalFd =
            launch.terminal >= 0 ? ::fcntl(launch.terminal, F_DUPFD_CLOEXEC, 10) : -1;
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            auto place = [](int fd, int target) {
                if (fd < 0) {
                    ::close(target);
                } else {
                    ::dup2(fd, target);
                }
            };
            place(outFd, 1);
            place(errFd, 2);
            if (inFd >= 0) {
                ::dup2(inFd, 0);
            }
            if (terminalFd >= 0 && (::setsid() < 0 || ::ioctl(terminalFd, TIOCSCTTY, 0) != 0)) {
                ::_exit(124);
            }
            if (!launch.outName.empty()) {
                const int named = ::open(launch.outName.c_str(), O_WRONLY);
                if (named < 0) {
                    ::_exit(123);
                }
                place(named, 1);
            }
            if (!launch.bindOnto.empty() &&
                (::unshare(CLONE_NEWNS) != 0 ||
                 ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                 ::mount(launch.bindFrom.c_str(), launch.bindOnto.c_str(), nullptr, MS_BIND,
                         nullptr) != 0)) {
                ::_exit(Launch::kNoMountNamespace);
            }
            if (launch.fileSizeLimit >= 0) {
                const rlimit limit{static_cast<rlim_t>(launch.fileSizeLimit),
                                   static_cast<rlim_t>(launch.fileSizeLimit)};
                if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                    ::_exit(122);
                }
            }
            if (launch.closeInput) {
                ::close(0);
            }
            if (!launch.cwd.empty() && ::chdir(launch.cwd.c_str()) != 0) {
                ::_exit(126);
            }
            if (asNobody && (::setgroups(0, nullptr) != 0 || ::setgid(test::kNobody) != 0 ||
                             ::setuid(test::kNobody) != 0)) {
                ::_exit(125);
            }
            ::execve(argvp[0], argvp.data(), envpp.data());
            ::_exit(127);
        }
        for (int fd : {outFd, errFd, terminalFd, inFd}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
        EXPECT_GT(pid, 0);
        return pid;
    }
    // Waits for the run to end; one that takes longer than `seconds` is killed and fails.
    Result Wait(pid_t pid, int seconds = 60) {
        int raw = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (::waitpid(pid, &raw, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "tarvil-dump did not end within " << seconds << " s";
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &raw, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        Result r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        r.out = test::ReadFile(outPath);
        r.err = test::ReadFile(errPath);
        return r;
    }
    Result Run(const std::vector<std::string>& args, const Launch& launch = {}) {
        return Wait(Start(args, launch));
    }
    // Lets nobody use the scratch folders (and run the program) in the runs that ask for it.
    void GiveFoldersToNobody() {
        for (const test::ScratchFolder* folder : {&temp, &files, &work}) {
            test::GiveToNobody(folder->Path());
        }
    }
    // A copy of the program that nobody may run: the build folder may lie where only its
    // owner can reach it.
    std::string ProgramForNobody() {
        const auto copy = bin.Path() / "tarvil-dump";
        if (!std::filesystem::exists(copy)) {
            std::filesystem::copy_file(TARVIL_DUMP_PATH, copy);
            std::filesystem::permissions(copy, std::filesystem::perms(0755));
            ::chmod(bin.Path().c_str(), 0755);
        }
        return copy.string();
    }

    test::ScratchFolder temp;
    test::ScratchFolder files;
    test::ScratchFolder work;
    test::ScratchFolder bin;
    std::string outPath, errPath;
};

inline const std::string kHelloListing =
    " 00000000  48 65 6C 6C 6F                                    Hello\r\n";

// Waits until `fd` has something to read, for up to `seconds`.
inline bool Readable(int fd, int seconds) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, seconds * 1000) == 1;
}

// Waits until the run has the file open.
inline bool WaitUntilReading(pid_t pid, const std::string& input) {
    for (int i = 0; i < 2000; ++i) {
        std::error_code ec;
        for (const auto& fd :
             std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
            if (std::filesystem::read_symlink(fd.path(), ec) == input) {
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// A pseudo-terminal for the runs to write to, as a terminal window would show them.
class Terminal {
public:
    Terminal() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) {
            // Kept open here, so what the run wrote can still be read after it ended.
            slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
        }
        ::fcntl(master_, F_SETFL, O_NONBLOCK);
    }
    ~Terminal() {
        ::close(slave_);
        ::close(master_);
    }
    [[nodiscard]] int Slave() const { return slave_; }
    [[nodiscard]] std::string Shown() {
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = ::read(master_, buffer, sizeof buffer)) > 0;) {
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }

private:
    int master_ = -1;
    int slave_ = -1;
};

}  // namespace tarvil::dump_test
