#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/environment.h"
#include "platform/fault_injection.h"
#include "platform/file_io.h"
#include "platform/os_error.h"
#include "platform/win32/console_output.h"
#include "platform/win32/wide_text.h"

namespace tarvil::platform {

namespace {

// File keeps a handle as a number, as it keeps a POSIX descriptor.
HANDLE Handle(std::intptr_t h) {
    return reinterpret_cast<HANDLE>(h);  // NOLINT(performance-no-int-to-ptr)
}

std::intptr_t Number(HANDLE h) {
    return reinterpret_cast<std::intptr_t>(h);
}

// Every system call goes through here first, so tests can make it fail.
bool Injected(SysCall call) {
    if (auto code = FaultDue(call)) {
        SetLastError(static_cast<DWORD>(*code));
        return true;
    }
    return false;
}

enum class Kind { Missing, Folder, DiskFile, Other };

// What is at `path`. Devices (NUL, CON, COM1, and NUL.txt or C:\any\NUL as well) and pipes are
// opened by name like files and have attributes like files: only the type of an open handle
// tells them apart. The handle asks for no access, so it neither reads nor writes, and shares
// everything, so a file that another program holds is still told apart.
Kind KindOf(const std::string& path) {
    const std::wstring name = SystemPath(path);
    HANDLE h = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD attributes = GetFileAttributesW(name.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            return Kind::Missing;
        }
        // There, but not to be opened even so: the open that follows says why.
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Kind::Folder : Kind::DiskFile;
    }
    Kind kind = Kind::Other;
    if (GetFileType(h) == FILE_TYPE_DISK) {
        BY_HANDLE_FILE_INFORMATION info{};
        kind = GetFileInformationByHandle(h, &info) != 0 &&
                       (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                   ? Kind::Folder
                   : Kind::DiskFile;
    }
    CloseHandle(h);
    return kind;
}

}  // namespace

File File::OpenRegular(const std::string& path, bool forWriting) {
    if (Injected(SysCall::Open)) {
        ThrowLastError("open", path);
    }
    switch (KindOf(path)) {
        case Kind::Folder:
            throw OsError(ErrorCondition::IsAFolder, "open", path);
        case Kind::Other:
            throw NotRegularFile(path);
        case Kind::Missing:
        case Kind::DiskFile:
            break;
    }
    BetweenCheckAndOpen();
    HANDLE h = CreateFileW(
        SystemPath(path).c_str(), forWriting ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        ThrowLastError("open", path);
    }
    File file(Number(h), path, true);
    // In case the path was swapped for a device in between.
    if (GetFileType(h) != FILE_TYPE_DISK) {
        throw NotRegularFile(path);
    }
    return file;
}

// For reading and writing, sharing both: a file that another program holds without sharing
// writes, or one with the read-only attribute, fails here and is listed from its work copy.
File File::OpenExisting(const std::string& path) {
    return OpenRegular(path, true);
}

std::string_view ListingAccessText() noexcept {
    return "for writing";
}

bool File::CloseNative(std::intptr_t handle) noexcept {
    return CloseHandle(Handle(handle)) != 0;
}

std::optional<File> File::CreateNew(const std::string& path) {
    HANDLE h =
        Injected(SysCall::Create)
            ? INVALID_HANDLE_VALUE
            : CreateFileW(SystemPath(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                          nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) {
            return std::nullopt;
        }
        ThrowLastError("create", path);
    }
    // A device answers for names that are not there (NUL.TMP is the null device): the name is
    // taken.
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        return std::nullopt;
    }
    return File(Number(h), path, true);
}

File File::CreateOrTruncate(const std::string& path) {
    HANDLE h = Injected(SysCall::Create)
                   ? INVALID_HANDLE_VALUE
                   : CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        ThrowLastError("create", path);
    }
    return File(Number(h), path, true);
}

File File::StandardOutput(ConsoleTextDecoder* console) {
    HANDLE h = GetStdHandle(STD_OUTPUT_HANDLE);
    File file(Number(h), "standard output", false);
    if (console != nullptr && IsConsole(h)) {
        file.console_ = console;
    }
    return file;
}

File File::StandardInput() {
    return File(Number(GetStdHandle(STD_INPUT_HANDLE)), "standard input", false);
}

namespace {

std::optional<FileIdentity> IdentityOfHandle(HANDLE h) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info)) {
        return std::nullopt;
    }
    return FileIdentity{info.dwVolumeSerialNumber,
                        (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

}  // namespace

std::optional<FileIdentity> File::Identity() const noexcept {
    return IsOpen() ? IdentityOfHandle(Handle(handle_)) : std::nullopt;
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    // No access asked, everything shared: a file another program holds is still told.
    HANDLE h = CreateFileW(SystemPath(path).c_str(), 0,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    std::optional<FileIdentity> identity = IdentityOfHandle(h);
    CloseHandle(h);
    return identity;
}

// A pipe's buffer is set when it is made (CreatePipe): nothing to ask for here.
void File::EnlargePipe(std::size_t) noexcept {}

void File::Truncate() {
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(Handle(handle_), start, nullptr, FILE_BEGIN) ||
        !SetEndOfFile(Handle(handle_))) {
        ThrowLastError("empty", path_);
    }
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
        const auto ask = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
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

// ReadFile with an offset on a handle opened for plain (synchronous) use reads there, and moves
// the handle's position too, which no caller of ReadAt relies on.
std::size_t File::ReadAt(void* buffer, std::size_t count, std::uint64_t offset) {
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        DWORD got = 0;
        const auto ask = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
        OVERLAPPED at{};
        const std::uint64_t from = offset + done;
        at.Offset = static_cast<DWORD>(from);
        at.OffsetHigh = static_cast<DWORD>(from >> 32);
        if (Injected(SysCall::Read) || !ReadFile(Handle(handle_), out + done, ask, &got, &at)) {
            if (GetLastError() == ERROR_HANDLE_EOF) {
                break;
            }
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
    if (console_ != nullptr) {
        std::u16string text;
        console_->Decode(std::string_view(in, count), text);
        const std::wstring_view wide(reinterpret_cast<const wchar_t*>(text.data()), text.size());
        if (Injected(SysCall::Write) || !WriteConsoleText(Handle(handle_), wide)) {
            ThrowLastError("write", path_);
        }
        return;
    }
    while (count > 0) {
        DWORD written = 0;
        const auto ask = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
        // Ctrl+C cancels a write that waits for a reader (console_win32.cpp): it fails here.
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
        if (InterruptRequested()) {
            throw OsError(ErrorCondition::Interrupted, "write", target.path_);
        }
        const std::size_t got = Read(buffer.data(), buffer.size());
        if (got == 0) {
            return;
        }
        target.WriteAll(buffer.data(), got);
    }
}

bool PathExists(const std::string& path) {
    return GetFileAttributesW(SystemPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsRegularFile(const std::string& path) {
    return KindOf(path) == Kind::DiskFile;
}

bool IsSpecialFile(const std::string& path) {
    return KindOf(path) == Kind::Other;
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
    if (path.empty()) {
        return;
    }
    const std::wstring name = SystemPath(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            throw OsError(ERROR_ALREADY_EXISTS, "create the folder", path);
        }
        return;
    }
    const std::string parent = FolderOf(path);
    if (parent != path) {
        CreateFolders(parent);
    }
    if (Injected(SysCall::Create) ||
        (!CreateDirectoryW(name.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)) {
        ThrowLastError("create the folder", path);
    }
}

void DeleteFileQuietly(const std::string& path) noexcept {
    if (!path.empty()) {
        try {
            DeleteFileW(SystemPath(path).c_str());
        } catch (...) {  // no memory for the name: ignored, as every failure here is
        }
    }
}

void RenameFile(const std::string& from, const std::string& to) {
    if (Injected(SysCall::Rename) ||
        !MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(), MOVEFILE_REPLACE_EXISTING)) {
        ThrowLastError("rename " + QuotedPath(from) + " to", to);
    }
}

// Links are not followed here: the file at `path` is replaced. A read-only file is refused, as
// opening it for writing would be.
std::string FileReplacement::CheckedTarget(const std::string& path) {
    switch (KindOf(path)) {
        case Kind::Folder:
            throw OsError(ErrorCondition::IsAFolder, "write", path);
        case Kind::Other:
            throw NotRegularFile(path);
        case Kind::DiskFile: {
            const DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES &&
                (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
                throw OsError(ErrorCondition::AccessDenied, "write", path);
            }
            break;
        }
        case Kind::Missing:
            break;
    }
    return path;
}

std::string FileReplacement::NewFileStem(const std::string& target) {
    const std::string suffix = ".new-" + std::to_string(InstanceNumber()) + "-";
    // A name (one part of a path) holds at most MAX_PATH - 5 = 255 characters; room is left
    // for a serial number of four digits.
    constexpr std::size_t kRoom = 255 - 4;
    const std::size_t cut = target.find_last_of("\\:/");
    const std::size_t nameStart = cut == std::string::npos ? 0 : cut + 1;
    std::string name = target.substr(nameStart);
    if (name.size() + suffix.size() > kRoom) {
        name.resize(kRoom > suffix.size() ? kRoom - suffix.size() : 0);
    }
    return target.substr(0, nameStart) + name + suffix;
}

// The new file takes the access of its folder, as the file it replaces did.
void FileReplacement::TakeOverAccess(File&, const std::string&) {}

}  // namespace tarvil::platform
