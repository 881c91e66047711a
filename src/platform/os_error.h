#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace tarvil::platform {

// A failed call of the operating system, carrying the system's own error code.
// what() names the operation, the path, the system's text and the code, e.g.
// "cannot open /tmp/a.bin: No such file or directory (error 2)"; Path() is the file it concerns.
class OsError : public std::system_error {
public:
    OsError(int code, std::string_view operation, std::string_view path);

    [[nodiscard]] const char* what() const noexcept override { return message_.c_str(); }
    [[nodiscard]] const std::string& Operation() const noexcept { return operation_; }
    [[nodiscard]] const std::string& Path() const noexcept { return path_; }

protected:
    // For errors that tell more than one call's failure: `message` is what() in full.
    OsError(int code, std::string_view operation, std::string_view path, std::string message);

private:
    std::string operation_;
    std::string path_;
    std::string message_;
};

// `path` as one-line messages show it: unchanged, unless it holds control characters (a newline,
// a tab, ...); then it is quoted as the shell quotes such a name, $'a\nb', so the message stays one
// line and says exactly which name was meant.
[[nodiscard]] std::string QuotedPath(std::string_view path);

// The system's description of an error code.
[[nodiscard]] std::string ErrorText(int code);

// The error code left by the last failed system call of this thread.
[[nodiscard]] int LastErrorCode() noexcept;

// Throws OsError for the last failed system call: "cannot <operation> <path>: ...".
[[noreturn]] void ThrowLastError(std::string_view operation, std::string_view path);

}  // namespace tarvil::platform
