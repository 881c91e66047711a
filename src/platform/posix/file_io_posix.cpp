#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/console.h"
#include "platform/environment.h"
#include "platform/fault_injection.h"
#include "platform/file_io.h"
#include "platform/os_error.h"
#include "platform/posix/files_posix.h"

namespace tarvil::platform {

int OpenRetrying(const char* path, int flags, mode_t mode) {
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
        // An open that waits (for a FIFO's other end) ends on an interrupt that is to stop the
        // program.
    } while (fd < 0 && errno == EINTR && !InterruptRequested());
    return fd;
}

std::string FollowSymbolicLinks(std::string path, bool (*stopAt)(const std::string&)) {
    for (int hops = 0; hops < 40; ++hops) {
        if (stopAt != nullptr && stopAt(path)) {
            return path;
        }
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
    BetweenCheckAndOpen();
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

// No sharing locks to probe for: a file that can be read is listed in place.
File File::OpenExisting(const std::string& path) {
    return OpenRegular(path, false);
}

std::string_view ListingAccessText() noexcept {
    return "for reading";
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

File File::StandardInput() {
    return File(STDIN_FILENO, "standard input", false);
}

std::optional<FileIdentity> File::Identity() const noexcept {
    struct stat st {};
    if (!IsOpen() || ::fstat(Fd(handle_), &st) != 0) {
        return std::nullopt;
    }
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev),
                        static_cast<std::uint64_t>(st.st_ino)};
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev),
                        static_cast<std::uint64_t>(st.st_ino)};
}

void File::EnlargePipe(std::size_t bytes) noexcept {
    struct stat st {};
    if (!IsOpen() || ::fstat(Fd(handle_), &st) != 0 || !S_ISFIFO(st.st_mode)) {
        return;
    }
    const int fd = Fd(handle_);
    const int now = ::fcntl(fd, F_GETPIPE_SZ);
    if (now < 0 || static_cast<std::size_t>(now) >= bytes) {
        return;
    }
    if (::fcntl(fd, F_SETPIPE_SZ, static_cast<int>(bytes)) >= 0) {
        return;
    }
    // An ordinary process may ask for pipe-max-size at most.
    char text[32] = {};
    const int limits = ::open("/proc/sys/fs/pipe-max-size", O_RDONLY | O_CLOEXEC);
    if (limits < 0) {
        return;
    }
    const ssize_t n = ::read(limits, text, sizeof text - 1);
    ::close(limits);
    const long most = n > 0 ? std::strtol(text, nullptr, 10) : 0;
    if (most > now) {
        (void)::fcntl(fd, F_SETPIPE_SZ, static_cast<int>(most));
    }
}

void File::Truncate() {
    int result;
    do {
        result = ::ftruncate(Fd(handle_), 0);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        ThrowLastError("empty", path_);
    }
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
            // A read that waits (on a pipe or a terminal) ends on an interrupt that stops the
            // program.
            if (errno == EINTR && !InterruptRequested() && !WaitsCancelled()) {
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
    auto stopped = [] { return InterruptRequested() || WaitsCancelled(); };
    while (count > 0) {
        // A write that waits for a reader (which may never come back) is not begun once an
        // interrupt has come, and one cut short by it ends here.
        if (stopped()) {
            throw OsError(EINTR, "write", path_);
        }
        ssize_t n = Injected(SysCall::Write) ? -1 : ::write(Fd(handle_), in, count);
        if (n < 0) {
            if (errno == EINTR && !stopped()) {
                continue;
            }
            ThrowLastError("write", path_);
        }
        in += n;
        count -= static_cast<std::size_t>(n);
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

std::string FileReplacement::NewFileStem(const std::string& target) {
    const std::string suffix = ".new-" + std::to_string(InstanceNumber()) + "-";
    // Room for the serial number: a thousand names at most.
    constexpr std::size_t kSerialDigits = 4;
    const std::size_t slash = target.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    long longest = ::pathconf(FolderOf(target).c_str(), _PC_NAME_MAX);
    if (longest <= 0) {
        longest = 255;
    }
    const std::size_t room = static_cast<std::size_t>(longest);
    std::string name = target.substr(nameStart);
    if (name.size() + suffix.size() + kSerialDigits > room) {
        // The target's own name is near the longest: the start of it, cut before a UTF-8
        // character's continuation bytes, then the suffix.
        std::size_t keep =
            room > suffix.size() + kSerialDigits ? room - suffix.size() - kSerialDigits : 0;
        while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0u) == 0x80u) {
            --keep;
        }
        name.resize(keep);
    }
    return target.substr(0, nameStart) + name + suffix;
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
