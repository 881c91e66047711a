#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/console.h"
#include "platform/os_error.h"
#include "platform/output_file.h"
#include "platform/posix/files_posix.h"

namespace tarvil::platform {

namespace {

bool AllDigits(std::string_view text) {
    return !text.empty() && text.size() < 10 &&
           text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A name under /proc/PID/fd (or /proc/PID/task/TID/fd), reached by any path: /dev/fd/N,
// /dev/stdout and /proc/self/fd/N are such names. Each is a link to whatever that descriptor has
// open (a pipe, a terminal, a file opened for appending), not a path to follow by its text.
struct DescriptorName {
    bool isOne = false;
    bool ownProcess = false;  // one of this process's descriptors
    int descriptor = -1;
};

DescriptorName DescriptorNamed(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || !AllDigits(std::string_view(path).substr(slash + 1))) {
        return {};
    }
    const std::unique_ptr<char, decltype(&std::free)> folder(
        ::realpath(FolderOf(path).c_str(), nullptr), &std::free);
    if (!folder) {
        return {};
    }
    std::string_view rest(folder.get());
    if (!rest.starts_with("/proc/") || !rest.ends_with("/fd")) {
        return {};
    }
    rest.remove_prefix(6);
    rest.remove_suffix(3);
    const std::string_view pid = rest.substr(0, rest.find('/'));
    std::string_view task = rest.substr(pid.size());
    if (!AllDigits(pid) ||
        (!task.empty() && !(task.starts_with("/task/") && AllDigits(task.substr(6))))) {
        return {};
    }
    DescriptorName named;
    named.isOne = true;
    named.ownProcess = std::atoi(std::string(pid).c_str()) == static_cast<int>(::getpid());
    named.descriptor = std::atoi(path.c_str() + slash + 1);
    return named;
}

bool IsDescriptorName(const std::string& path) {
    return DescriptorNamed(path).isOne;
}

FileIdentity IdentityOfStat(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// Whether a file at `target` can be put in place of the one there by a rename: the folder may be
// written, and where it is sticky (/tmp), the file or the folder is the user's (or the user is
// root, who may replace anything).
bool CanReplaceIn(const std::string& target, const struct stat* existing) {
    const std::string folder = FolderOf(target);
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        return false;
    }
    struct stat dir {};
    if (existing == nullptr || ::stat(folder.c_str(), &dir) != 0 || (dir.st_mode & S_ISVTX) == 0) {
        return true;
    }
    const uid_t user = ::geteuid();
    return user == 0 || existing->st_uid == user || dir.st_uid == user;
}

// Opens a device or a FIFO for writing. The open of a FIFO that has no reader yet would block
// where no interrupt can end it for certain (one that comes just before the call is missed), so
// it is opened without waiting and tried again every 20 ms until a reader comes or an interrupt
// stops the program (OsError, ErrorCondition::Interrupted).
int OpenWaitingForAReader(const std::string& target, const std::string& path, bool isFifo) {
    for (;;) {
        const int fd = OpenRetrying(target.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
        if (fd >= 0) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            return fd;
        }
        if (errno != ENXIO || !isFifo) {
            ThrowLastError("write", path);  // a socket gives ENXIO too, for good
        }
        if (InterruptRequested()) {
            throw OsError(EINTR, "write", path);
        }
        ::usleep(20000);
    }
}

}  // namespace

OutputFile::OutputFile(const std::string& path, const std::optional<FileIdentity>& input) {
    const std::string target = FollowSymbolicLinks(path, IsDescriptorName);
    const DescriptorName named = DescriptorNamed(target);
    auto refuseTheInput = [&](const std::optional<FileIdentity>& output) {
        if (input && output && *output == *input) {
            throw OutputIsInput(path);
        }
    };
    if (named.isOne && named.ownProcess) {
        // Written on, as the shell writes "> /dev/stdout": the descriptor's own open file, its
        // position and its appending kept.
        if (StandardStreamWasMissing(named.descriptor)) {
            throw OsError(EBADF, "write", path);
        }
        const int fd = ::fcntl(named.descriptor, F_DUPFD_CLOEXEC, 3);
        if (fd < 0) {
            ThrowLastError("write", path);
        }
        stream_ = File(fd, path, true);
        refuseTheInput(stream_.Identity());
        way_ = Way::Stream;
        return;
    }
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) {
        ThrowLastError("write", path);
    }
    if (exists && S_ISDIR(st.st_mode)) {
        throw OsError(EISDIR, "write", path);
    }
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or a FIFO, written as it is.
        stream_ = File(OpenWaitingForAReader(target, path, S_ISFIFO(st.st_mode)), path, true);
        way_ = Way::Stream;
        return;
    }
    if (exists) {
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
            ThrowLastError("write", path);  // as ">" refuses it
        }
        refuseTheInput(IdentityOfStat(st));
    }
    if (!named.isOne && (exists ? st.st_nlink == 1 : true) &&
        CanReplaceIn(target, exists ? &st : nullptr)) {
        replacement_.emplace(target);
        way_ = Way::Replaced;
        return;
    }
    // In place, as ">" writes it; emptied only once it is known not to be the input.
    const int fd = OpenRetrying(target.c_str(), O_WRONLY | O_CREAT | O_NOCTTY, 0666);
    if (fd < 0) {
        ThrowLastError(exists ? "write" : "create", path);
    }
    stream_ = File(fd, path, true);
    refuseTheInput(stream_.Identity());
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        stream_.Truncate();
    }
    way_ = Way::InPlace;
}

}  // namespace tarvil::platform
