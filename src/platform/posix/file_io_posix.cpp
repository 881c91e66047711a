#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/console.h"
#include "platform/environment.h"
#include "platform/fault_injection.h"
#include "platform/file_io.h"
#include "platform/os_error.h"

namespace tarvil::platform {

namespace {

int Fd(std::intptr_t handle) {
    return static_cast<int>(handle);
}

// Every system call goes through here first, so tests can make it fail.
bool Injected(SysCall call) {
    if (auto code = FaultDue(call)) {
        errno = *code;
        return true;
    }
    return false;
}

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Throws for anything at `path` that is no regular file: OsError for a folder, NotRegularFile
// for the rest.
void RefuseUnlessRegular(const struct stat& st, const std::string& path) {
    if (S_ISDIR(st.st_mode)) {
        throw OsError(EISDIR, "open", path);
    }
    if (!S_ISREG(st.st_mode)) {
        throw NotRegularFile(path);
    }
}

// `path` with its symbolic links followed, as far as they lead: a dangling link gives the name it
// points to, which need not exist. Throws OsError (ELOOP) for a loop.
std::string FollowSymbolicLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return path;
        }
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        ssize_t n;
        while ((n = ::readlink(path.c_str(), target.data(), target.size())) >= 0 &&
               static_cast<std::size_t>(n) == target.size()) {
            target.resize(target.size() * 2);
        }
        if (n < 0) {
            return path;
        }
        target.resize(static_cast<std::size_t>(n));
        if ((target.empty() || target.front() != '/') && path.find('/') != std::string::npos) {
            // A relative link points from the folder that holds it.
            std::string folder = FolderOf(path);
            if (folder.back() != '/') {
                folder += '/';
            }
            target.insert(0, folder);
        }
        path = std::move(target);
    }
    throw OsError(ELOOP, "follow the symbolic links of", path);
}

}  // namespace

// Only a regular file is opened. Its type is looked at before the open, so that no device is
// opened (which can set it going) and no FIFO is waited on, and again on the open file, in case
// the path was swapped in between.
File File::OpenRegular(const std::string& path, bool forWriting) {
    if (Injected(SysCall::Open)) {
        ThrowLastError("open", path);
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        ThrowLastError("open", path);
    }
    RefuseUnlessRegular(st, path);
    // O_NONBLOCK keeps a FIFO swapped in meanwhile from stalling the open; O_NOCTTY keeps a
    // terminal from becoming the process's controlling one.
    const int fd =
        OpenRetrying(path.c_str(), (forWriting ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        ThrowLastError("open", path);
    }
    File file(fd, path, true);
    if (::fstat(fd, &st) != 0) {
        ThrowLastError("open", path);
    }
    RefuseUnlessRegular(st, path);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return file;
}

bool File::CloseNative(std::intptr_t handle) noexcept {
    // After EINTR the descriptor is closed all the same (Linux).
    return ::close(Fd(handle)) == 0 || errno == EINTR;
}

std::optional<File> File::CreateNew(const std::string& path) {
    const int fd = Injected(SysCall::Create)
                       ? -1
                       : OpenRetrying(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (errno == EEXIST) {
            return std::nullopt;
        }
        ThrowLastError("create", path);
    }
    return File(fd, path, true);
}

File File::CreateOrTruncate(const std::string& path) {
    int fd = Injected(SysCall::Create)
                 ? -1
                 : OpenRetrying(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY, 0666);
    if (fd < 0) {
        ThrowLastError("create", path);
    }
    return File(fd, path, true);
}

// A terminal here takes the bytes as they are.
File File::StandardOutput(ConsoleTextDecoder*) {
    return File(STDOUT_FILENO, "standard output", false);
}

std::uint64_t File::Size() const {
    struct stat st {};
    if (Injected(SysCall::Stat) || ::fstat(Fd(handle_), &st) != 0) {
        ThrowLastError("get the size of", path_);
    }
    return static_cast<std::uint64_t>(st.st_size);
}

void File::Seek(std::uint64_t offset) {
    if (::lseek(Fd(handle_), static_cast<off_t>(offset), SEEK_SET) < 0) {
        ThrowLastError("seek in", path_);
    }
}

std::size_t File::Read(void* buffer, std::size_t count) {
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        ssize_t n = Injected(SysCall::Read) ? -1 : ::read(Fd(handle_), out + done, count - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ThrowLastError("read", path_);
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::size_t File::ReadAt(void* buffer, std::size_t count, std::uint64_t offset) {
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = Injected(SysCall::Read) ? -1
                                                  : ::pread(Fd(handle_), out + done, count - done,
                                                            static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ThrowLastError("read", path_);
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void File::WriteAll(const void* data, std::size_t count) {
    const auto* in = static_cast<const char*>(data);
    while (count > 0) {
        ssize_t n = Injected(SysCall::Write) ? -1 : ::write(Fd(handle_), in, count);
        if (n < 0) {
            if (errno == EINTR && !InterruptRequested()) {
                continue;
            }
            ThrowLastError("write", path_);
        }
        in += n;
        count -= static_cast<std::size_t>(n);
        // A write cut short by Ctrl+C ends here rather than waiting for a reader that may
        // never come back.
        if (count > 0 && InterruptRequested()) {
            throw OsError(EINTR, "write", path_);
        }
    }
}

void File::CopyRestTo(File& target) {
    if (Injected(SysCall::Copy)) {
        ThrowLastError("write", target.path_);
    }
    // copy_file_range stays in the kernel (and may share blocks); sendfile serves pipes and
    // terminals; a plain loop serves the rest. The kernel's ways go by the size the system
    // reports, so when they find nothing to copy the plain loop makes sure: files under /proc
    // report no size but have content.
    bool tryRange = true;
    bool trySendfile = true;
    for (;;) {
        // The kernel ends a long copy early when an interrupt comes: so does the copy.
        if (InterruptRequested()) {
            throw OsError(EINTR, "write", target.path_);
        }
        constexpr std::size_t kChunk = std::size_t{1} << 30;
        ssize_t n = -1;
        if (tryRange) {
            n = ::copy_file_range(Fd(handle_), nullptr, Fd(target.handle_), nullptr, kChunk, 0);
            if (n < 0 && errno != EINTR) {
                tryRange = false;
                continue;
            }
        } else if (trySendfile) {
            n = ::sendfile(Fd(target.handle_), Fd(handle_), nullptr, kChunk);
            if (n < 0 && (errno == EINVAL || errno == ENOSYS)) {
                trySendfile = false;
                continue;
            }
        } else {
            char buffer[1 << 16];
            std::size_t got = Read(buffer, sizeof buffer);
            if (got == 0) {
                return;
            }
            target.WriteAll(buffer, got);
            continue;
        }
        if (n < 0) {
            if (errno == EINTR && !InterruptRequested()) {
                continue;
            }
            ThrowLastError("write", target.path_);
        }
        if (n == 0) {
            tryRange = false;
            trySendfile = false;
        }
    }
}

bool PathExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsSpecialFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

void CreateFolders(const std::string& path) {
    if (path.empty()) {
        return;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode)) {
            throw OsError(ENOTDIR, "create the folder", path);
        }
        return;
    }
    const std::string parent = FolderOf(path);
    if (parent != path) {
        CreateFolders(parent);
    }
    if (Injected(SysCall::Create) || (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)) {
        ThrowLastError("create the folder", path);
    }
}

void DeleteFileQuietly(const std::string& path) noexcept {
    if (!path.empty()) {
        ::unlink(path.c_str());
    }
}

void RenameFile(const std::string& from, const std::string& to) {
    if (Injected(SysCall::Rename) || ::rename(from.c_str(), to.c_str()) != 0) {
        ThrowLastError("rename " + QuotedPath(from) + " to", to);
    }
}

std::string FileReplacement::CheckedTarget(const std::string& path) {
    std::string target = FollowSymbolicLinks(path);
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            throw OsError(EISDIR, "write", target);
        }
        if (!S_ISREG(st.st_mode)) {
            throw NotRegularFile(target);
        }
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
            ThrowLastError("write", target);
        }
    }
    return target;
}

void FileReplacement::TakeOverAccess(File& replacement, const std::string& target) {
    const int fd = Fd(replacement.NativeHandle());
    struct stat st {};
    mode_t mode;
    if (::stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 0777;
        if (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) {
            // Only a process that may give files away manages this; others keep their own.
            (void)::fchown(fd, st.st_uid, st.st_gid);
        }
    } else {
        mode = ::umask(0);
        ::umask(mode);
        mode = 0666 & ~mode;
    }
    if (::fchmod(fd, mode) != 0) {
        ThrowLastError("set the permissions of", replacement.Path());
    }
}

}  // namespace tarvil::platform
