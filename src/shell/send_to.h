#pragma once

#include <string>

namespace tarvil {

// The shell special folder of the user's Send To shortcuts.
inline constexpr int kCsidlSendTo = 9;
inline constexpr const char* kShortcutDescription = "ShortCut to Tarvil.exe";

// The file-system path of a special folder (only kCsidlSendTo is known), without a trailing
// separator; empty when the lookup fails. No path is ever taken from a failed lookup.
[[nodiscard]] std::string GetSpecialFolderPath(int folder);

// The path of the program's shortcut in the Send To folder `sendToDir`.
[[nodiscard]] std::string SendToShortcutPath(const std::string& sendToDir);

// The folder of a program's path, as its shortcut's working directory.
[[nodiscard]] std::string WorkingDirectoryOf(const std::string& programPath);

// Writes a shortcut to the running program at `path`: its own path as target, no arguments, its
// folder as working directory, the description "ShortCut to Tarvil.exe". An existing file of
// that name is replaced. Throws when it cannot be written.
void CreateSendToShortcut(const std::string& path);

// Deletes the shortcut at `path`; one that is gone already counts as deleted. Throws when it
// stays (a folder the user may not write), so the failure is reported as a failed write is.
void RemoveSendToShortcut(const std::string& path);

}  // namespace tarvil
