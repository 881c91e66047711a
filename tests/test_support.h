#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os_error.h"

namespace tarvil::test {

// A path from its text as the platform layer takes it, and back: the same bytes on POSIX, UTF-8
// on Windows (where std::filesystem would read a plain string in the ANSI code page).
[[nodiscard]] std::filesystem::path FsPath(std::string_view text);
[[nodiscard]] std::string PathText(const std::filesystem::path& path);

// A fresh, empty folder that is removed with everything in it at the end of the test.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& Path() const { return path_; }
    // The folder's path with a trailing separator, as TempDir holds it.
    [[nodiscard]] std::string WithSeparator() const {
        return PathText(path_) + static_cast<char>(std::filesystem::path::preferred_separator);
    }
    // Writes the file `name` (a name or a relative path, as PathText gives them) in the folder
    // and returns its path.
    [[nodiscard]] std::string Write(const std::string& name, const std::string& content) const;
    // The names in the folder, sorted, as PathText gives them.
    [[nodiscard]] std::vector<std::string> Entries() const;

private:
    std::filesystem::path path_;
};

[[nodiscard]] std::string ReadFile(const std::filesystem::path& path);

// How OsError's message gives the reason for `condition` on this system: the system's text and
// its code, "Permission denied (error 13)" on Linux, "Access is denied (error 5)" on Windows.
[[nodiscard]] std::string Reason(platform::ErrorCondition condition);
[[nodiscard]] std::string Reason(int code);

// The user and group id of "nobody", the ordinary user that tests run as where they check what
// such a user may not do.
inline constexpr unsigned kNobody = 65534;

// True when this process may become another user (it runs as root, as CI does). Never on
// Windows, where the tests run under Wine as an ordinary user already (scripts/wine-run.sh).
[[nodiscard]] bool CanBecomeNobody();

// Runs `body` as an ordinary user, so that a check of what such a user may not do also runs as
// root. As root, a child process becomes nobody, runs the body and sends each failed check back
// to this process, where it is recorded as a failure of the current test (an exception from the
// body counts as one). Otherwise the body runs here, as the ordinary user this process already
// is. Whatever the body touches must be reachable by nobody: see GiveToNobody.
void RunAsOrdinaryUser(const std::function<void()>& body);

// Makes nobody the owner of `path` and of everything below it, where this process may; the
// folders above it must let others pass (/tmp does). Nothing to do on Windows.
void GiveToNobody(const std::filesystem::path& path);

// Makes the file read-only for everyone (mode 0444; the read-only attribute on Windows).
void MakeReadOnly(const std::filesystem::path& path);
[[nodiscard]] std::string Bytes(const std::vector<std::uint8_t>& bytes);

}  // namespace tarvil::test
