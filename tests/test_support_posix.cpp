/*
 * Supplies scratch folders and runs checks as an unprivileged user even when the tests themselves
 * run as root. For that, RunAsOrdinaryUser forks: the child becomes nobody, runs the body and
 * writes its failed checks to a pipe, while the parent reads the pipe to its end, waits for the
 * child and records the failures as its own. Files that the child must own go through GiveToNobody
 * first.
 */
#include "test_support.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace tarvil::test {

ScratchFolder::ScratchFolder() {
    // Not temp_directory_path(): it follows TEMP, which tests point at scratch folders.
    const char* root = std::getenv("TMPDIR");
    std::string pattern =
        std::string(root != nullptr && *root != '\0' ? root : "/tmp") + "/tarvil-test-XXXXXX";
    // mkdtemp replaces the X's in place, so the pattern has to be a writable buffer and holds the
    // real path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    namespace fs = std::filesystem;
    std::error_code ignored;
    // A test may have taken away write permission, for example with mode 0500, and then the
    // entries could not be removed. Errors are ignored because a destructor must not throw.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

bool CanBecomeNobody() {
    return ::geteuid() == 0;
}

namespace {

// A failed check travels from the child as three fields, each ended by a zero byte: the file,
// the line and the message.
void SendFailures(int fd, const ::testing::TestResult& result, int from) {
    std::string records;
    // Parts before `from` were recorded before the fork, so the parent has them already.
    for (int i = from; i < result.total_part_count(); ++i) {
        const ::testing::TestPartResult& part = result.GetTestPartResult(i);
        if (!part.failed()) {
            continue;
        }
        records += std::string(part.file_name() != nullptr ? part.file_name() : "") + '\0' +
                   std::to_string(part.line_number()) + '\0' + part.message() + '\0';
    }
    // A write to a pipe may take just part of the data, so the loop goes on from what is done.
    for (std::size_t done = 0; done < records.size();) {
        ssize_t n = ::write(fd, records.data() + done, records.size() - done);
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

[[noreturn]] void RunInChild(const std::function<void()>& body, int fd) {
    // The parent prints the failures; the child's own printer would print them twice.
    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    delete listeners.Release(listeners.default_result_printer());
    const ::testing::TestResult& result =
        *::testing::UnitTest::GetInstance()->current_test_info()->result();
    const int before = result.total_part_count();
    // The order matters: once setuid has given up root, the process may no longer change its
    // groups.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
        ADD_FAILURE() << "cannot become the user nobody";
    } else {
        try {
            body();
        } catch (const std::exception& error) {
            ADD_FAILURE() << "exception: " << error.what();
        } catch (...) {
            ADD_FAILURE() << "an exception that is no std::exception";
        }
    }
    SendFailures(fd, result, before);
    // _exit does not flush stdio, so that happens here. It also runs no destructors, so the
    // child's copy of a ScratchFolder does not delete the folder the parent still uses.
    std::fflush(nullptr);
    ::_exit(0);
}

}  // namespace

void RunAsOrdinaryUser(const std::function<void()>& body) {
    if (!CanBecomeNobody()) {
        body();
        return;
    }
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    // Output still buffered at the fork would be copied into the child and printed twice.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(fds[0]);
        RunInChild(body, fds[1]);
    }
    ::close(fds[1]);
    // The pipe is read before waitpid, since a child with more to send than the pipe holds would
    // block while the parent waited for it. The read returns 0 once both processes have closed the
    // write end.
    std::string records;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        records.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::vector<std::string> fields;
    for (std::size_t start = 0, end; (end = records.find('\0', start)) != std::string::npos;
         start = end + 1) {
        fields.push_back(records.substr(start, end - start));
    }
    // Only whole triples are used: with 7 fields, i takes 0 and 3, and the seventh field is left
    // out.
    for (std::size_t i = 0; i + 2 < fields.size(); i += 3) {
        ADD_FAILURE_AT(fields[i].c_str(), std::atoi(fields[i + 1].c_str()))
            << "(as the user nobody) " << fields[i + 2];
    }
    // This catches a child that a signal ended, perhaps before it could send anything.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the child running as nobody ended with status " << status;
}

void GiveToNobody(const std::filesystem::path& path) {
    if (!CanBecomeNobody()) {
        return;
    }
    std::error_code ignored;
    (void)::lchown(path.c_str(), kNobody, kNobody);
    // symlink_status looks at a link itself, as lchown does, so a link to a folder is not walked.
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(path, ignored))) {
        return;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path, ignored)) {
        (void)::lchown(entry.path().c_str(), kNobody, kNobody);
    }
}

}  // namespace tarvil::test
