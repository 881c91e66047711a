#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

// Opens `path` with `flags`; only a regular file is accepted. Returns the fd or -1 with errno.
int OpenRegular(const std::string& path, int flags) {
    if (Injected(SysCall::Open)) {
        return -1;
    }
    // O_NONBLOCK keeps a FIFO from stalling the open; it is refused just below anyway.
    int fd = OpenRetrying(path.c_str(), flags | O_NONBLOCK);
    if (fd < 0) {
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        int code = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = code;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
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
    int fd = OpenRegular(path, O_RDWR);
    if (fd < 0) {
        return errno;
    }
    out = File(fd, path, true);
    return 0;
}

File File::OpenExisting(const std::string& path) {
    File file;
    if (int code = TryOpenExisting(path, file); code != 0) {
        throw OsError(code, "open", path);
    }
    return file;
}

File File::OpenForReading(const std::string& path) {
    int fd = OpenRegular(path, O_RDONLY);
    if (fd < 0) {
        ThrowLastError("open", path);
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
                 : OpenRetrying(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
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
            if (errno == EINTR) {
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
    // terminals; a plain loop serves the rest.
    bool tryRange = true;
    bool trySendfile = true;
    for (;;) {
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
            if (errno == EINTR) {
                continue;
            }
            ThrowLastError("write", target.path_);
        }
        if (n == 0) {
            return;
        }
    }
}

void File::SetDefaultPermissions() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(Fd(handle_), 0666 & ~mask) != 0) {
        ThrowLastError("set the permissions of", path_);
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

bool CanWrite(const std::string& path) {
    return ::access(path.c_str(), W_OK) == 0;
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

bool TryLinkFile(const std::string& existing, const std::string& newName) {
    return !Injected(SysCall::Create) && ::link(existing.c_str(), newName.c_str()) == 0;
}

void RenameFile(const std::string& from, const std::string& to) {
    if (Injected(SysCall::Rename) || ::rename(from.c_str(), to.c_str()) != 0) {
        ThrowLastError("rename " + from + " to", to);
    }
}

}  // namespace tarvil::platform
