#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarvil::platform {

// The folder separator of this system's paths.
[[nodiscard]] char PathSeparator() noexcept;
// Paths, arguments and values are byte strings: on POSIX the system's own bytes; on Windows UTF-8,
// converted from and to the system's UTF-16 at its calls.

// The program's arguments after its name: on POSIX `argv` as given; on Windows the command line
// in UTF-16 (GetCommandLineW), so that a name outside the ANSI code page arrives whole, and
// `argv` is not read.
[[nodiscard]] std::vector<std::string> CommandLineArguments(int argc, char** argv);
// A process environment variable; nullopt when it is not set.
[[nodiscard]] std::optional<std::string> EnvironmentValue(const char* name);
[[nodiscard]] std::string CurrentDirectory();
// A number fixed for the life of the process that differs between processes running at once.
[[nodiscard]] std::int32_t InstanceNumber() noexcept;
// The full path of the running program's file.
[[nodiscard]] std::string ProgramFilePath();

// The folder that holds the settings file, with a trailing separator: on POSIX
// $XDG_CONFIG_HOME/tarvil/ (default ~/.config/tarvil/); on Windows the program's folder.
[[nodiscard]] std::string SettingsFolder();

// The user's folder of shortcuts that the shell's "send to" / "open with" menus offer: on POSIX
// the applications folder of the desktop-entry standard, $XDG_DATA_HOME/applications (default
// ~/.local/share/applications); nullopt when it cannot be found.
[[nodiscard]] std::optional<std::string> SendToFolder();

// Where the temporary folder is taken from when TEMP is missing or empty: first `variable`'s
// value, when that is not empty either, then `lastResort`. POSIX: TMPDIR, then /tmp.
struct TempFolderFallback {
    std::optional<std::string> variable;
    std::string lastResort;
};
[[nodiscard]] TempFolderFallback TempFolderFallbacks();

}  // namespace tarvil::platform
