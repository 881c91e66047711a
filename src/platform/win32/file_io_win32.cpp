#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/environment.h"
#include "platform/fault_injection.h"
#include "platform/file_io.h"
#include "platform/os_error.h"

namespace tarvil::platform {

namespace {

HANDLE Handle(std::intptr_t h) {
    return reinterpret_cast<HANDLE>(h);
}

bool Injected(SysCall call) {
    int code = 0;
    if (FaultDue(call, code)) {
        SetLastError(static_cast<DWORD>(code));
        return true;
    }
    return false;
}

std::intptr_t Open(const std::string& path, DWORD access, DWORD share, DWORD disposition,
                   DWORD flags = FILE_ATTRIBUTE_NORMAL) {
    if (Injected(SysCall::Open)) {
        return -1;
    }
    HANDLE h = CreateFileA(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
    return h == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<std::intptr_t>(h);
}

// Devices (NUL, COM1, CON) and pipes are opened by name like files; only a disk file is kept.
std::intptr_t OpenRegular(const std::string& path, DWORD access, bool& notRegular) {
    notRegular = false;
    std::intptr_t h = Open(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    if (h != -1 && GetFileType(Handle(h)) != FILE_TYPE_DISK) {
        CloseHandle(Handle(h));
        SetLastError(ERROR_BAD_FILE_TYPE);
        notRegular = true;
        return -1;
    }
    return h;
}

}  // namespace

File::File(File&& other) noexcept
    : handle_(other.handle_), path_(std::move(other.path_)), owned_(other.owned_) {
    other.handle_ = kNoHandle;
}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        if (IsOpen() && owned_) {
            CloseHandle(Handle(handle_));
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
        CloseHandle(Handle(handle_));
    }
}

int File::TryOpenExisting(const std::string& path, File& out) {
    bool notRegular = false;
    std::intptr_t h = OpenRegular(path, GENERIC_READ | GENERIC_WRITE, notRegular);
    if (h == -1) {
        return static_cast<int>(GetLastError());
    }
    out = File(h, path, true);
    return 0;
}

File File::OpenExisting(const std::string& path) {
    bool notRegular = false;
    std::intptr_t h = OpenRegular(path, GENERIC_READ | GENERIC_WRITE, notRegular);
    if (h == -1) {
        if (notRegular) {
            throw NotRegularFile(path);
        }
        ThrowLastError("open", path);
    }
    return File(h, path, true);
}

File File::OpenForReading(const std::string& path) {
    bool notRegular = false;
    std::intptr_t h = OpenRegular(path, GENERIC_READ, notRegular);
    if (h == -1) {
        if (notRegular) {
            throw NotRegularFile(path);
        }
        ThrowLastError("open", path);
    }
    return File(h, path, true);
}

bool File::CreateNew(const std::string& path, File& out) {
    HANDLE h = Injected(SysCall::Create)
                   ? INVALID_HANDLE_VALUE
                   : CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                 nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS) {
            return false;
        }
        ThrowLastError("create", path);
    }
    out = File(reinterpret_cast<std::intptr_t>(h), path, true);
    return true;
}

File File::CreateOrTruncate(const std::string& path) {
    HANDLE h = Injected(SysCall::Create)
                   ? INVALID_HANDLE_VALUE
                   : CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        ThrowLastError("create", path);
    }
    return File(reinterpret_cast<std::intptr_t>(h), path, true);
}

File File::StandardOutput() {
    return File(reinterpret_cast<std::intptr_t>(GetStdHandle(STD_OUTPUT_HANDLE)), "standard output",
                false);
}

std::uint64_t File::Size() const {
    LARGE_INTEGER size{};
    if (Injected(SysCall::Stat) || !GetFileSizeEx(Handle(handle_), &size)) {
        ThrowLastError("get the size of", path_);
    }
    return static_cast<std::uint64_t>(size.QuadPart);
}

void File::Seek(std::uint64_t offset) {
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(Handle(handle_), to, nullptr, FILE_BEGIN)) {
        ThrowLastError("seek in", path_);
    }
}

std::size_t File::Read(void* buffer, std::size_t count) {
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        DWORD got = 0;
        DWORD ask = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
        if (Injected(SysCall::Read) || !ReadFile(Handle(handle_), out + done, ask, &got, nullptr)) {
            ThrowLastError("read", path_);
        }
        if (got == 0) {
            break;
        }
        done += got;
    }
    return done;
}

void File::WriteAll(const void* data, std::size_t count) {
    const auto* in = static_cast<const char*>(data);
    while (count > 0) {
        DWORD written = 0;
        DWORD ask = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
        if (Injected(SysCall::Write) || !WriteFile(Handle(handle_), in, ask, &written, nullptr)) {
            ThrowLastError("write", path_);
        }
        in += written;
        count -= written;
    }
}

void File::CopyRestTo(File& target) {
    if (Injected(SysCall::Copy)) {
        ThrowLastError("write", target.path_);
    }
    std::vector<char> buffer(1 << 20);
    for (;;) {
        std::size_t got = Read(buffer.data(), buffer.size());
        if (got == 0) {
            return;
        }
        target.WriteAll(buffer.data(), got);
    }
}

void File::Close() {
    if (!IsOpen()) {
        return;
    }
    HANDLE h = Handle(handle_);
    handle_ = kNoHandle;
    if (!owned_) {
        return;
    }
    if (Injected(SysCall::Close)) {
        CloseHandle(h);
        ThrowLastError("close", path_);
    }
    if (!CloseHandle(h)) {
        ThrowLastError("close", path_);
    }
}

bool PathExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool FileExists(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsRegularFile(const std::string& path) {
    return FileExists(path);
}

bool IsSpecialFile(const std::string&) {
    // Device names are not found by attribute queries here; the open refuses them.
    return false;
}

std::string FolderOf(const std::string& path) {
    const std::size_t cut = path.find_last_of("\\:");
    if (cut == std::string::npos) {
        return ".";
    }
    // The backslash stays only where a drive's root folder would lose it (C:\).
    if (path[cut] == '\\' && cut > 0 && (path[cut - 1] == ':' || path[cut - 1] == '\\')) {
        return path.substr(0, cut + 1);
    }
    return path.substr(0, path[cut] == ':' ? cut + 1 : cut);
}

void CreateFolders(const std::string& path) {
    if (path.empty() || GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
        return;
    }
    const std::string parent = FolderOf(path);
    if (parent != path) {
        CreateFolders(parent);
    }
    if (!CreateDirectoryA(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        ThrowLastError("create the folder", path);
    }
}

void DeleteFileQuietly(const std::string& path) noexcept {
    if (!path.empty()) {
        DeleteFileA(path.c_str());
    }
}

void RenameFile(const std::string& from, const std::string& to) {
    if (Injected(SysCall::Rename) ||
        !MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        ThrowLastError("rename " + QuotedPath(from) + " to", to);
    }
}

// Links are not followed here: the file at `path` is replaced. The replacement is made by this
// process and so carries no read-only attribute; an existing read-only file is refused.
FileReplacement::FileReplacement(const std::string& path) : target_(path) {
    DWORD attributes = GetFileAttributesA(target_.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            throw OsError(ERROR_DIRECTORY, "write", target_);
        }
        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            throw OsError(ERROR_ACCESS_DENIED, "write", target_);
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
}

}  // namespace tarvil::platform
