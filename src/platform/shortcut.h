#pragma once

#include <string>

namespace tarvil::platform {

// The fields of a shortcut to a program that the program sets; every other field keeps the
// system's default.
struct ShortcutFields {
    std::string targetPath;
    std::string arguments;
    std::string workingDirectory;
    std::string description;
};

// The file name of the program's shortcut in the Send To folder: "Tarvil.desktop" on Linux,
// "Tarvil.lnk" on Windows.
[[nodiscard]] const char* ShortcutFileName() noexcept;

// Writes the shortcut file at `path`, replacing one that is there. On Linux it is a desktop
// entry that offers the program for any file, written whole beside its place and renamed into
// it; on Windows the shell's link object writes it. Throws OsError (or std::runtime_error).
void WriteShortcutFile(const std::string& path, const ShortcutFields& fields);

}  // namespace tarvil::platform
