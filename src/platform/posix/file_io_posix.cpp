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
    int code = 0;
    if (FaultDue(call, code)) {
        errno = code;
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

// What OpenRegular found when it refused the path.
enum class Refusal { None, SystemError, NotRegular };

// Opens `path` with `flags`; only a regular file is accepted. The type is looked at before the
// open, so that no device is opened (which can set it going) and no FIFO is waited on, and again
// on the open file, in case the path was swapped in between. Returns the fd, or -1 with `refusal`
// saying why (errno set for a system error; EISDIR for a folder).
int OpenRegular(const std::string& path, int flags, Refusal& refusal) {
    refusal = Refusal::SystemError;
    if (Injected(SysCall::Open)) {
        return -1;
    }
    auto refuse = [&refusal](const struct stat& st) {
        if (S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            return true;
        }
        if (!S_ISREG(st.st_mode)) {
            refusal = Refusal::NotRegular;
            errno = EINVAL;
            return true;
        }
        return false;
    };
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || refuse(st)) {
        return -1;
    }
    // O_NONBLOCK keeps a FIFO swapped in meanwhile from stalling the open; O_NOCTTY keeps a
    // terminal from becoming the process's controlling one.
    int fd = OpenRetrying(path.c_str(), flags | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return -1;
    }
    if (::fstat(fd, &st) != 0 || refuse(st)) {
        const int code = errno;
        ::close(fd);
        errno = code;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    refusal = Refusal::None;
    return fd;
}

[[noreturn]] void ThrowRefusal(Refusal refusal, const std::string& path) {
    if (refusal == Refusal::NotRegular) {
        throw NotRegularFile(path);
    }
    ThrowLastError("open", path);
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

File::File(File&& other) noexcept
    : handle_(other.handle_), path_(std::move(other.path_)), owned_(other.owned_) {
    other.handle_ = kNoHandle;
}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        if (IsOpen() && owned_) {
            ::close(Fd(handle_));
        }
        handle_ = other.handle_;
        path_ = std::move(other.path_);
        owned_ = other.owned_;
        other.handle_ = kNoHandle;
    }
    return *this;
}

File::~File() {
    if (IsOpen() && owned_) {
        ::close(Fd(handle_));
    }
}

int File::TryOpenExisting(const std::string& path, File& out) {
    Refusal refusal;
    int fd = OpenRegular(path, O_RDWR, refusal);
    if (fd < 0) {
        return errno;
    }
    out = File(fd, path, true);
    return 0;
}

File File::OpenExisting(const std::string& path) {
    Refusal refusal;
    int fd = OpenRegular(path, O_RDWR, refusal);
    if (fd < 0) {
        ThrowRefusal(refusal, path);
    }
    return File(fd, path, true);
}

File File::OpenForReading(const std::string& path) {
    Refusal refusal;
    int fd = OpenRegular(path, O_RDONLY, refusal);
    if (fd < 0) {
        ThrowRefusal(refusal, path);
    }
    return File(fd, path, true);
}

bool File::CreateNew(const std::string& path, File& out) {
    int fd = Injected(SysCall::Create)
                 ? -1
                 : OpenRetrying(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (errno == EEXIST) {
            return false;
        }
        ThrowLastError("create", path);
    }
    out = File(fd, path, true);
    return true;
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

File File::StandardOutput() {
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

void File::Close() {
    if (!IsOpen()) {
        return;
    }
    int fd = Fd(handle_);
    handle_ = kNoHandle;
    if (!owned_) {
        return;
    }
    // The descriptor is gone whatever close() says, so it is never closed twice.
    if (Injected(SysCall::Close)) {
        ::close(fd);
        ThrowLastError("close", path_);
    }
    if (::close(fd) != 0 && errno != EINTR) {
        ThrowLastError("close", path_);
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

FileReplacement::FileReplacement(const std::string& path) : target_(FollowSymbolicLinks(path)) {
    struct stat st {};
    const bool exists = ::stat(target_.c_str(), &st) == 0;
    if (exists) {
        if (S_ISDIR(st.st_mode)) {
            throw OsError(EISDIR, "write", target_);
        }
        if (!S_ISREG(st.st_mode)) {
            throw NotRegularFile(target_);
        }
        if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
            ThrowLastError("write", target_);
        }
    }
    File file;
    for (int n = 1;; ++n) {
        const std::string name =
            target_ + ".new-" + std::to_string(InstanceNumber()) + "-" + std::to_string(n);
        if (File::CreateNew(name, file)) {
            break;
        }
    }
    temporary_ = TemporaryFile(std::move(file));
    const int fd = Fd(temporary_.Handle().NativeHandle());
    mode_t mode;
    if (exists) {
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
        ThrowLastError("set the permissions of", temporary_.Path());
    }
}

}  // namespace tarvil::platform
