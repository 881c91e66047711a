#pragma once

#include <optional>
#include <span>
#include <string>

namespace tarvil {

class TempNames;

// The file chosen for listing and, when it cannot be opened in place, its temporary copy.
struct SourceFiles {
    std::string SourceFileName;  // as received; empty when no file is pending
    std::string WorkCopyName;    // empty when the file is listed in place
};

// Takes `path` as the file to list. The file is probed with the access the listing run uses;
// when that fails (a read-only or locked file) it is copied to a fresh temporary file, owner
// read/write, which the run then lists and deletes. A copy that fails is removed again, so the
// run opens the file itself and reports why it cannot be read.
void AcceptSourceFile(const std::string& path, SourceFiles& files, TempNames& tempNames);

// The start-up intake of the command line's arguments (the program's name not counted). Returns
// the warning to show, if any: more than one argument, or one that names no existing file.
[[nodiscard]] std::optional<std::string> TakeCommandLineFile(std::span<const std::string> arguments,
                                                             SourceFiles& files,
                                                             TempNames& tempNames);

inline constexpr const char* kTooManyParameters = "There is too many parameters.";
inline constexpr const char* kNotExistSuffix = " is not exist.";

}  // namespace tarvil
