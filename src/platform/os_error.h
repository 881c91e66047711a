#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

// How the platform layer reports failure, in every header: a call that fails throws OsError (or,
// where a header says so, another PathError such as NotRegularFile). Only
// outcomes that are part of normal use come back as values: std::optional where something may
// not be there (a variable not set, a name already taken, a value the block does not hold),
// bool for a yes-or-no question, and in the version calls, which keep the Windows API's shape, a
// size of 0 for a file without version information. No failure comes back as an error code, a
// -1 or an out-parameter; a call marked noexcept that can fail says what it does instead
// (DeleteFileQuietly ignores the failure, WriteStandardError gives up).

namespace tarvil::platform {

// The failures that the project's own code raises, looks for or injects through the fault seam,
// named once for every system. SystemErrorCode gives this system's code of each.
enum class ErrorCondition {
    NameTaken,     // EEXIST; ERROR_FILE_EXISTS
    AccessDenied,  // EACCES; ERROR_ACCESS_DENIED
    NotFound,      // ENOENT; ERROR_FILE_NOT_FOUND
    IsAFolder,     // EISDIR; ERROR_DIRECTORY
    DiskFull,      // ENOSPC; ERROR_DISK_FULL
    InputOutput,   // EIO; ERROR_IO_DEVICE
    Interrupted,   // EINTR; ERROR_OPERATION_ABORTED
    BrokenPipe,    // EPIPE; ERROR_NO_DATA
    BadHandle,     // EBADF; ERROR_INVALID_HANDLE (a standard stream that is closed)
};

// This system's error code for `condition`.
[[nodiscard]] int SystemErrorCode(ErrorCondition condition) noexcept;

// Every error about one file, whichever layer raises it: what() is the whole message, Path()
// the file it concerns as the code that raised it named it. A front end that reports an error
// in the context of what it was doing asks Path() whether the message names the file already.
class PathError : public std::runtime_error {
public:
    PathError(std::string path, const std::string& message)
        : std::runtime_error(message), path_(std::move(path)) {}

    [[nodiscard]] const std::string& Path() const noexcept { return path_; }

private:
    std::string path_;
};

// A failed call of the operating system, carrying the system's own error code.
// what() names the operation, the path, the system's text and the code, e.g.
// "cannot open /tmp/a.bin: No such file or directory (error 2)"; Path() is the file it concerns.
class OsError : public PathError {
public:
    OsError(int code, std::string_view operation, std::string_view path);
    OsError(ErrorCondition condition, std::string_view operation, std::string_view path)
        : OsError(SystemErrorCode(condition), operation, path) {}

    // The system's error code, in the system's category.
    [[nodiscard]] const std::error_code& code() const noexcept { return code_; }
    [[nodiscard]] const std::string& Operation() const noexcept { return operation_; }

protected:
    // For errors that tell more than one call's failure: `message` is what() in full.
    OsError(int code, std::string_view operation, std::string_view path,
            const std::string& message);

private:
    std::error_code code_;
    std::string operation_;
};

// `path` as one-line messages show it: unchanged, unless it holds control characters (a newline,
// a tab, C1 controls, ...) or bytes that are no UTF-8; then it is quoted as the shell and
// coreutils quote such a name, $'a\nb', with such bytes in octal ($'caf\351'), so the message
// stays one line, the terminal shows it as it is, and it says exactly which name was meant.
[[nodiscard]] std::string QuotedPath(std::string_view path);

// The system's description of an error code.
[[nodiscard]] std::string ErrorText(int code);

// The error code left by the last failed system call of this thread.
[[nodiscard]] int LastErrorCode() noexcept;

// Throws OsError for the last failed system call: "cannot <operation> <path>: ...".
[[noreturn]] void ThrowLastError(std::string_view operation, std::string_view path);

}  // namespace tarvil::platform
